#include "store/pass_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

constexpr mode_t kPrivateFile = 0600;

}  // namespace

PassLock PassLock::tryTake(const std::filesystem::path& databaseFile) {
    std::filesystem::path lockFile = databaseFile;
    lockFile += "-pass";
    const int descriptor =
        ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kPrivateFile);
    if (descriptor < 0) return unguarded();
    int locked = 0;
    do {
        locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) return PassLock(descriptor, true);
    const bool heldElsewhere = errno == EWOULDBLOCK;
    ::close(descriptor);
    return heldElsewhere ? PassLock(-1, false) : unguarded();
}

PassLock PassLock::unguarded() { return PassLock(-1, true); }

PassLock::PassLock(PassLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), taken_(other.taken_) {}

PassLock& PassLock::operator=(PassLock&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        taken_ = other.taken_;
    }
    return *this;
}

// Closing the only descriptor of the open file lets the lock go.
PassLock::~PassLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}
