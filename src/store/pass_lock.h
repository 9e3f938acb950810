// The lock of tracking passes on one watch list, so that passes of several
// programs on the same follow.db (the window, the command line, a second
// copy) take turns, as two passes in one window do. A pass takes it before
// its first query and holds it to its end.
//
// It is an flock(2) on a file of its own beside the list (follow.db-pass,
// like SQLite's follow.db-journal), never on follow.db itself, whose locks
// are SQLite's. The kernel lets it go when its holder ends, however it ends.
#pragma once

#include <filesystem>

class PassLock {
  public:
    // Returns the lock of the list `databaseFile`, taken when no other pass
    // holds it. A lock file that cannot be made or opened (a folder nobody
    // may write, where no history can be stored either) guards nothing: the
    // lock counts as taken.
    static PassLock tryTake(const std::filesystem::path& databaseFile);
    // Returns a lock that guards nothing and counts as taken.
    static PassLock unguarded();

    PassLock(PassLock&& other) noexcept;
    PassLock& operator=(PassLock&& other) noexcept;
    PassLock(const PassLock&) = delete;
    PassLock& operator=(const PassLock&) = delete;
    ~PassLock();

    // False while another pass holds the lock.
    bool taken() const { return taken_; }

  private:
    PassLock(int descriptor, bool taken) : descriptor_(descriptor), taken_(taken) {}

    int descriptor_ = -1;
    bool taken_ = false;
};
