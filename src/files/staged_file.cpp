/*
 * Provides Descriptor, a move-only owner of a file descriptor that closes it on destruction, and
 * two helpers for writing a file whole. writeStagedCopy fills an already created staged file, sets
 * its mode, fsyncs and closes it. After the caller renames it into place, flushFolderOf fsyncs the
 * containing folder.
 */
#include "files/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

// Copies all of `source` to `target`; nullopt when reading or writing
// failed.
std::optional<std::uintmax_t> copyAll(int source, int target) {
    char buffer[1 << 16];
    std::uintmax_t copied = 0;
    for (;;) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got == 0) return copied;
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        // An inner loop finishes partial writes; a write returning 0 counts as failure so it
        // cannot spin.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put =
                ::write(target, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return std::nullopt;
            done += put;
        }
        copied += static_cast<std::uintmax_t>(got);
    }
}

}  // namespace

Descriptor::Descriptor(Descriptor&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    // The check keeps a self-move from closing the descriptor it would then take back.
    if (this != &other) {
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

bool Descriptor::close() {
    // The descriptor is cleared before closing, so it is -1 even when close fails; closing an
    // empty one returns true.
    const int descriptor = std::exchange(descriptor_, -1);
    return descriptor < 0 || ::close(descriptor) == 0;
}

std::optional<std::uintmax_t> writeStagedCopy(int source, Descriptor& staged, mode_t mode) {
    std::optional<std::uintmax_t> copied = copyAll(source, staged.get());
    const bool flushed = copied && ::fchmod(staged.get(), mode) == 0 && ::fsync(staged.get()) == 0;
    // Closing reports a write that failed late, so it counts too.
    if (!staged.close() || !flushed) return std::nullopt;
    return copied;
}

void flushFolderOf(const std::filesystem::path& path) {
    const std::filesystem::path parent = path.parent_path();
    const Descriptor folder(
        ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) ::fsync(folder.get());
}
