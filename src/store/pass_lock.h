// The lock of tracking passes on one watch list, so that passes of several
// programs on the same follow.db (the window, the command line, a second
// copy) take turns, as two passes in one window do. A pass takes it before
// its first query and holds it to its end.
//
// It is an flock(2) on a file of its own beside the list (follow.db-pass,
// like SQLite's follow.db-journal), never on follow.db itself, whose locks
// are SQLite's. The kernel lets it go when its holder ends, however it ends.
// A lock file that is not the user's own (made by another user in a shared
// folder, who could hold it for ever) is refused, as the data folder is.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>

class PassLock {
  public:
    // Returns the lock of the list `databaseFile`, taken when no other pass
    // holds it. A lock file that cannot be made or opened (a folder nobody
    // may write, where no history can be stored either) guards nothing: the
    // lock counts as taken. One that is no plain file of the user `owner`
    // (the user running the program; tests pass another) is refused.
    static PassLock tryTake(const std::filesystem::path& databaseFile, uid_t owner = ::geteuid());
    // Returns a lock that guards nothing and counts as taken.
    static PassLock unguarded();

    PassLock(PassLock&& other) noexcept;
    PassLock& operator=(PassLock&& other) noexcept;
    PassLock(const PassLock&) = delete;
    PassLock& operator=(const PassLock&) = delete;
    ~PassLock();

    // False while another pass holds the lock, and when it was refused.
    bool taken() const { return state_ == State::Taken; }
    // The lock file is not the user's own: no pass may run on it.
    bool refused() const { return state_ == State::Refused; }
    // The lock file; empty for a lock that guards nothing.
    const std::filesystem::path& file() const { return file_; }

  private:
    enum class State { Taken, Held, Refused };
    PassLock(int descriptor, State state, std::filesystem::path file)
        : descriptor_(descriptor), state_(state), file_(std::move(file)) {}

    int descriptor_ = -1;
    State state_ = State::Held;
    std::filesystem::path file_;
};
