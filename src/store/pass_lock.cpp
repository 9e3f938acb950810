/*
 * Takes a non-blocking exclusive flock on a lock file beside the database and sorts the outcome
 * into taken, held elsewhere or refused. A PassLock owns the open descriptor, and the lock lasts
 * as long as that descriptor stays open.
 */
#include "store/pass_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

namespace {

constexpr mode_t kPrivateFile = 0600;

}  // namespace

PassLock PassLock::tryTake(const std::filesystem::path& databaseFile, uid_t owner) {
    std::filesystem::path lockFile = databaseFile;
    // Appends to the file name itself, so follow.db gives follow.db-pass.
    lockFile += "-pass";
    const int descriptor = ::open(
        lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kPrivateFile);
    if (descriptor < 0) return unguarded();
    struct stat opened {};
    // The check runs on the opened descriptor, so the file tested is the one that would be locked.
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != owner) {
        ::close(descriptor);
        return PassLock(-1, State::Refused, std::move(lockFile));
    }
    int locked = 0;
    do {
        locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) return PassLock(descriptor, State::Taken, std::move(lockFile));
    // Only EWOULDBLOCK means another holder; any other flock failure guards nothing.
    const bool heldElsewhere = errno == EWOULDBLOCK;
    ::close(descriptor);
    return heldElsewhere ? PassLock(-1, State::Held, std::move(lockFile)) : unguarded();
}

PassLock PassLock::unguarded() { return PassLock(-1, State::Taken, {}); }

PassLock::PassLock(PassLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      state_(other.state_),
      file_(std::move(other.file_)) {}

PassLock& PassLock::operator=(PassLock&& other) noexcept {
    if (this != &other) {
        // The lock this object held is let go before it takes the other's.
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        state_ = other.state_;
        file_ = std::move(other.file_);
    }
    return *this;
}

// Closing the only descriptor of the open file lets the lock go.
PassLock::~PassLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}
