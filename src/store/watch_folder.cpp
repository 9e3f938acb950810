#include "store/watch_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>

#include "files/staged_file.h"

namespace fs = std::filesystem;

namespace {

constexpr char kListName[] = "follow.db";
constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;
constexpr int kStagedNameTries = 100;

bool isSystemCopy(const WatchFolderPlaces& places) {
    std::error_code error;
    return fs::equivalent(places.programFolder, places.systemProgramFolder, error);
}

fs::path userDataHome(const WatchFolderPlaces& places) {
    if (fs::path(places.dataHome).is_absolute()) return places.dataHome;
    if (fs::path(places.home).is_absolute()) return fs::path(places.home) / ".local" / "share";
    return {};
}

// Returns `path` named without links, or as given where it cannot be
// resolved: SQLite is asked to follow none.
fs::path withoutLinks(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::canonical(path, error);
    return error ? path : resolved;
}

bool sameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Why the data folder is not used, None when it may be: anyone else who
// can write in it could put a list of theirs there or swap a file for a
// link while the program writes.
FolderRefusal refusalOf(const struct stat& status) {
    if (S_ISLNK(status.st_mode)) return FolderRefusal::Link;
    if (status.st_uid != ::getuid()) return FolderRefusal::NotOwned;
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return FolderRefusal::OthersWrite;
    return FolderRefusal::None;
}

// Makes `folder` private and its parents as usual. A folder made here is
// flushed into its parent, so that the list linked into it later survives
// a power loss with it.
void makeFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder.parent_path(), error);
    if (::mkdir(folder.c_str(), kPrivateFolder) == 0) flushFolderOf(folder);
}

enum class ExistingList { Missing, Empty, Kept };

// An empty regular file of the user's is what a first start cut short by a
// power loss leaves; anything else in the list's place is left alone.
ExistingList existingList(int folder, const char* name) {
    struct stat status {};
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? ExistingList::Missing : ExistingList::Kept;
    if (S_ISREG(status.st_mode) && status.st_uid == ::getuid() && status.st_size == 0)
        return ExistingList::Empty;
    return ExistingList::Kept;
}

// Creates a new file, readable by the user alone, under an unused random
// name in `folder`, as mkstemp does, but relative to the folder already
// checked instead of through its path again. Sets `name` to its name.
Descriptor createStaged(int folder, std::string& name) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t kLetterCount = sizeof kLetters - 1;
    for (int attempt = 0; attempt < kStagedNameTries; ++attempt) {
        unsigned char random[8];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            return Descriptor();
        name = ".follow.db.";
        for (const unsigned char byte : random)
            name += kLetters[static_cast<std::size_t>(byte) % kLetterCount];
        const int descriptor =
            ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     kPrivateFile);
        if (descriptor >= 0 || errno != EEXIST) return Descriptor(descriptor);
    }
    return Descriptor();
}

// Returns a descriptor to read the template from: the file, else (when it
// cannot be opened) the bytes carried by the program; invalid with neither.
Descriptor templateSource(const fs::path& templateFile, std::string_view templateBytes) {
    Descriptor file(templateFile.empty() ? -1 : ::open(templateFile.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.valid() || templateBytes.empty()) return file;
    Descriptor bytes(::memfd_create("follow.db", MFD_CLOEXEC));
    if (!bytes.valid()) return bytes;
    for (std::size_t done = 0; done < templateBytes.size();) {
        const ssize_t put =
            ::write(bytes.get(), templateBytes.data() + done, templateBytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return Descriptor();
        done += static_cast<std::size_t>(put);
    }
    if (::lseek(bytes.get(), 0, SEEK_SET) != 0) return Descriptor();
    return bytes;
}

// Copies the template under a name of its own, through the descriptor that
// created it, and flushes it before it takes the list's name `name`, so the
// list is either absent or complete after a crash. A missing list is
// linked, so a list that appeared meanwhile is never replaced; an empty one
// is replaced in one rename.
void copyTemplate(int folder, const char* name, const Descriptor& source) {
    const ExistingList existing = existingList(folder, name);
    if (existing == ExistingList::Kept || !source.valid()) return;
    std::string staged;
    Descriptor copy = createStaged(folder, staged);
    if (!copy.valid()) return;
    // An empty template is no list.
    const std::optional<std::uintmax_t> copied = writeStagedCopy(source.get(), copy, kPrivateFile);
    const bool complete = copied && *copied > 0;
    const bool placed = complete && (existing == ExistingList::Missing
                                         ? ::linkat(folder, staged.c_str(), folder, name, 0) == 0
                                         : ::renameat(folder, staged.c_str(), folder, name) == 0);
    if (existing == ExistingList::Missing || !placed) ::unlinkat(folder, staged.c_str(), 0);
    ::fsync(folder);
}

}  // namespace

WatchFolder prepareWatchFolder(const WatchFolderPlaces& places) {
    if (!isSystemCopy(places)) return {withoutLinks(places.programFolder), FolderRefusal::None, {}};
    const fs::path dataHome = userDataHome(places);
    if (dataHome.empty()) return {withoutLinks(places.programFolder), FolderRefusal::None, {}};
    const fs::path folder = dataHome / "morvane-tracker";
    makeFolder(folder);

    // Checked and used through one descriptor, so the folder checked is the
    // folder written.
    struct stat status {};
    Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.valid() || ::fstat(opened.get(), &status) != 0) {
        if (::lstat(folder.c_str(), &status) == 0)
            if (const FolderRefusal refusal = refusalOf(status); refusal != FolderRefusal::None)
                return {{}, refusal, folder};
        // Not made: the store finds no list and says so.
        return {folder, FolderRefusal::None, {}};
    }
    if (const FolderRefusal refusal = refusalOf(status); refusal != FolderRefusal::None)
        return {{}, refusal, folder};
    // Two first starts at once take turns, so neither replaces the list
    // the other has just made.
    ::flock(opened.get(), LOCK_EX);
    copyTemplate(opened.get(), kListName,
                 templateSource(places.templateFile, places.templateBytes));

    const fs::path resolved = withoutLinks(folder);
    struct stat named {};
    if (::stat(resolved.c_str(), &named) != 0 || !sameFile(named, status))
        return {{}, FolderRefusal::Replaced, folder};
    return {resolved, FolderRefusal::None, {}};
}

WatchFolder prepareWatchFile(const fs::path& file, std::string_view templateBytes) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string name = file.filename().string();
    struct stat status {};
    Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.valid() || ::fstat(opened.get(), &status) != 0) {
        if (::lstat(folder.c_str(), &status) == 0)
            if (const FolderRefusal refusal = refusalOf(status); refusal != FolderRefusal::None)
                return {{}, refusal, folder};
        return {folder, FolderRefusal::None, {}};
    }
    if (existingList(opened.get(), name.c_str()) == ExistingList::Kept)
        return {folder, FolderRefusal::None, {}};
    if (const FolderRefusal refusal = refusalOf(status); refusal != FolderRefusal::None)
        return {{}, refusal, folder};
    ::flock(opened.get(), LOCK_EX);
    copyTemplate(opened.get(), name.c_str(), templateSource({}, templateBytes));
    return {folder, FolderRefusal::None, {}};
}
