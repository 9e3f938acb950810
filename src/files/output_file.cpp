/*
 * Resolves an output path one part at a time through O_PATH folder descriptors, following each
 * symbolic link by hand and refusing one owned by a user other than `user` or root, or one lying
 * in a folder writable by group or others. OutputFile takes the folder and final name it finds and
 * creates a randomly named staged file beside that name. Callers append with write or copyFrom,
 * then commit sets the permission bits, flushes, closes and renames the staged file over the final
 * name. The destructor removes the staged file unless commit renamed it, so a failed or abandoned
 * output leaves the final name untouched.
 */
#include "files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <fstream>
#include <random>

namespace {

// As the kernel allows, so a loop of links ends.
constexpr int kMostLinks = 40;
constexpr uid_t kRoot = 0;
// Write permission for group or for others; either bit on the folder that holds a link makes the
// link refused.
constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;
constexpr mode_t kPermissionBits = 0777;
// Until commit gives the final bits, only the owner can read or write the staged file.
constexpr mode_t kStagedMode = 0600;
constexpr int kStagedTries = 100;
// Staged names end in a number below this, e.g. "out.txt.483920".
constexpr unsigned kStagedNames = 1000000;
constexpr std::size_t kCopyChunk = 1 << 16;

// Splits on '/' and drops empty parts from leading, repeated or trailing slashes: "/a//b/" gives
// ["a", "b"]. "." and ".." are kept for the caller to handle.
std::deque<std::string> partsOf(const std::string& path) {
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) parts.emplace_back(path, start, end - start);
        start = end + 1;
    }
    return parts;
}

// O_DIRECTORY and O_NOFOLLOW make the open fail when the part is not a folder or is a link, so
// walking never passes a link unchecked. The O_PATH descriptor serves only as a base for the *at
// calls and fstat.
Descriptor openFolder(int at, const char* name) {
    return Descriptor(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Both helpers leave the folder invalid, so found() is false; failed carries an errno, refused
// carries a link reason with error 0.
OutputPlace failed(int error) {
    OutputPlace place;
    place.error = error;
    return place;
}

OutputPlace refused(OutputLink link) {
    OutputPlace place;
    place.link = link;
    return place;
}

// Returns why the link `entry` in the folder `holder` may not be followed;
// Safe when it may.
OutputLink linkRefusal(const struct stat& entry, const struct stat& holder, uid_t user) {
    // The owner is checked first, so a foreign link in a shared folder reports Foreign.
    if (entry.st_uid != user && entry.st_uid != kRoot) return OutputLink::Foreign;
    if ((holder.st_mode & kOthersWrite) != 0) return OutputLink::InShared;
    return OutputLink::Safe;
}

// The buffer is one byte longer than the size lstat gave, so a target that grew since then fills
// it and is rejected as empty rather than returned cut short.
std::string readLink(int folder, const std::string& name, std::size_t length) {
    std::string target(length + 1, '\0');
    const ssize_t got = ::readlinkat(folder, name.c_str(), target.data(), target.size());
    if (got < 0 || static_cast<std::size_t>(got) > length) return {};
    target.resize(static_cast<std::size_t>(got));
    return target;
}

}  // namespace

// Walks a queue of parts, replacing each link with its target's parts, so links inside link
// targets get the same checks. Example: "/home/u/l" with l -> "../d/f" leaves the queue [.., d, f]
// in /home/u; the walk then opens "..", then d, and returns that folder with the name "f".
OutputPlace findOutputPlace(const std::filesystem::path& path, uid_t user) {
    const std::string text = path.string();
    if (text.empty()) return failed(ENOENT);
    std::deque<std::string> rest = partsOf(text);
    // A relative path starts from the working folder; text is non-empty here, so front() is valid.
    Descriptor folder = openFolder(AT_FDCWD, text.front() == '/' ? "/" : ".");
    int links = 0;
    while (folder.valid() && !rest.empty()) {
        const std::string part = std::move(rest.front());
        rest.pop_front();
        if (part == ".") continue;
        const bool last = rest.empty();
        struct stat entry {};
        if (::fstatat(folder.get(), part.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            // Only a missing last part is allowed: it names a file still to be made. A missing
            // folder on the way, or any other lstat error, fails.
            if (errno != ENOENT || !last) return failed(errno);
            return {std::move(folder), part, OutputLink::Safe, 0};
        }
        if (S_ISLNK(entry.st_mode)) {
            struct stat holder {};
            // The holder's mode is needed to tell whether the link lies in a folder others may
            // write.
            if (::fstat(folder.get(), &holder) != 0) return failed(errno);
            if (const OutputLink link = linkRefusal(entry, holder, user); link != OutputLink::Safe)
                return refused(link);
            // Links are counted only after they pass the checks; the 41st link fails with ELOOP,
            // which ends cycles such as a link pointing at itself.
            if (++links > kMostLinks) return failed(ELOOP);
            const std::string target =
                readLink(folder.get(), part, static_cast<std::size_t>(entry.st_size));
            if (target.empty()) return failed(errno != 0 ? errno : EINVAL);
            std::deque<std::string> parts = partsOf(target);
            // The target's parts go in front of what was left, and a relative target is resolved
            // from the link's own folder.
            rest.insert(rest.begin(), parts.begin(), parts.end());
            if (target.front() == '/') folder = openFolder(AT_FDCWD, "/");
            continue;
        }
        if (last) {
            // A trailing ".." names a folder, not a file to replace.
            if (part == "..") return failed(EISDIR);
            return {std::move(folder), part, OutputLink::Safe, 0};
        }
        // Moving to the next folder closes the previous descriptor; a failed open leaves folder
        // invalid and ends the loop.
        folder = openFolder(folder.get(), part.c_str());
    }
    // The loop ends here when the parts run out before a last name (for "/", a trailing "." or a
    // link to "/"), giving EISDIR. It also ends here when a folder failed to open, and then the
    // errno of that openat is reported.
    return failed(folder.valid() ? EISDIR : errno);
}

// Reading the umask from /proc leaves the process umask untouched, where umask() would have to
// change it in order to read it.
mode_t newFileMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("Umask:"))
            return 0666 & ~static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 0644;
}

OutputFile::OutputFile(const std::filesystem::path& path, uid_t user)
    : place_(findOutputPlace(path, user)) {
    // For a refused link, error_ stays 0 and link() tells why.
    if (!place_.found()) {
        error_ = place_.error;
        return;
    }
    std::random_device seed;
    std::mt19937 draw(seed());
    // O_EXCL with O_NOFOLLOW makes creation fail on any existing entry, including a planted link,
    // so an existing file is never opened. A name that is taken (EEXIST) leads to another draw, up
    // to 100 tries.
    for (int attempt = 0; attempt < kStagedTries; ++attempt) {
        std::string staged = place_.name + '.' + std::to_string(draw() % kStagedNames);
        file_ =
            Descriptor(::openat(place_.folder.get(), staged.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kStagedMode));
        if (file_.valid()) {
            staged_ = std::move(staged);
            return;
        }
        // Any error other than a taken name will not go away with another name, so the loop stops.
        if (errno != EEXIST) break;
    }
    // Reached after a non-EEXIST failure or after 100 taken names, and errno still holds the last
    // openat's error.
    error_ = errno;
}

OutputFile::~OutputFile() {
    // The descriptor is closed before the name is removed, so nothing stays open on an unlinked
    // file.
    file_.close();
    if (!staged_.empty() && !committed_) ::unlinkat(place_.folder.get(), staged_.c_str(), 0);
}

// The loop repeats after a partial write until all bytes are out. EINTR is retried, and a write
// that returns 0 is reported as EIO so the loop cannot spin.
bool OutputFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(file_.get(), bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            error_ = put < 0 ? errno : EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// Reads 64 KiB at a time until read returns 0 at end of input; each chunk goes through write,
// which records its own error.
bool OutputFile::copyFrom(int source) {
    std::string buffer(kCopyChunk, '\0');
    for (;;) {
        const ssize_t got = ::read(source, buffer.data(), buffer.size());
        if (got == 0) return true;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error_ = errno;
            return false;
        }
        if (!write({buffer.data(), static_cast<std::size_t>(got)})) return false;
    }
}

// Must follow the writes: a failed write or copyFrom has already set error_, and that error makes
// commit refuse at the check below.
bool OutputFile::commit() {
    if (!opened()) return false;
    struct stat replaced {};
    // The existing final name is read with lstat, not followed. Its bits are masked with 0777, so
    // 04755 becomes 0755. A missing name takes the umask mode.
    const mode_t mode =
        ::fstatat(place_.folder.get(), place_.name.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0
            ? (replaced.st_mode & kPermissionBits)
            : newFileMode();
    const bool flushed = ::fchmod(file_.get(), mode) == 0 && ::fsync(file_.get()) == 0;
    if (!flushed) error_ = errno;
    // Closing reports a write that failed late, so it counts too.
    if (!file_.close() && flushed) error_ = errno;
    if (error_ != 0) return false;
    // The rename is within one folder descriptor, so it replaces the final name's entry in one
    // step and never writes through a link there.
    if (::renameat(place_.folder.get(), staged_.c_str(), place_.folder.get(),
                   place_.name.c_str()) != 0) {
        error_ = errno;
        return false;
    }
    // From here on the destructor leaves the staged name alone, since it now is the final name.
    committed_ = true;
    // The O_PATH folder descriptor cannot be fsynced, so "." is opened for reading relative to it.
    // A failed folder flush does not undo the rename, so commit still returns true.
    const Descriptor flushable(
        ::openat(place_.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (flushable.valid()) ::fsync(flushable.get());
    return true;
}
