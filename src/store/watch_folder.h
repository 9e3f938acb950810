// Where follow.db lives. A copy of the program in a folder of its own keeps
// it beside itself. The copy installed in the system's program folder is
// shared by every user of the machine, so there each user keeps a list of
// their own in $XDG_DATA_HOME/morvane-tracker/ (~/.local/share when unset),
// made from the installed, empty template on the first start.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct WatchFolderPlaces {
    std::filesystem::path programFolder;        // where the running program lies
    std::filesystem::path systemProgramFolder;  // where the package puts it
    std::filesystem::path templateFile;         // the shipped, empty follow.db
    std::string dataHome;                       // $XDG_DATA_HOME; empty when unset
    std::string home;                           // $HOME; empty when unset
    // The template carried by the program, for when the file is not
    // there; empty: none.
    std::string_view templateBytes = {};
};

// Why the user's data folder is not used.
enum class FolderRefusal {
    None,
    Link,         // it is a symbolic link
    NotOwned,     // another user owns it
    OthersWrite,  // group or others may write in it
    Replaced,     // it was moved or replaced after it was checked
};

struct WatchFolder {
    std::filesystem::path folder;  // whose follow.db the store opens; empty when refused
    FolderRefusal refusal = FolderRefusal::None;
    std::filesystem::path refused;  // the folder refused; empty when none is
    bool operator==(const WatchFolder&) const = default;
};

// Returns the folder whose follow.db the watch store opens, named without
// symbolic links where it exists (the store opens no path that holds one).
//
// For the system's copy the user's folder is made 0700 (its parents as
// usual) and must be a folder, not a link, that the user owns and that
// neither group nor others may write; any other is refused: `folder` is
// then empty, `refusal` says why, `refused` names it, and nothing in it is
// read or written.
// follow.db is copied from the template when it is not there yet or is an
// empty file of the user's (a first start cut short by a power loss); the
// copy is flushed before it takes the name, so it is complete or absent.
// An existing list is never replaced, and when the copy cannot be made no
// file is left, so the store reports it missing; so it does when the
// folder cannot be made.
//
// Relative values of $XDG_DATA_HOME and $HOME are ignored, as the XDG base
// directory rules ask; with neither, the program folder is used.
WatchFolder prepareWatchFolder(const WatchFolderPlaces& places);

// Makes the list file `file` (named by the user) from `templateBytes` when
// it does not exist yet or is an empty file of the user's, as
// prepareWatchFolder makes follow.db: mode 0600, flushed, linked so that a
// list that appeared meanwhile is never replaced. Its folder is not made,
// and must pass the rules of the user's data folder before anything is
// made in it: `folder` is then empty and `refusal` says why. An existing
// file is left alone whatever its folder.
WatchFolder prepareWatchFile(const std::filesystem::path& file, std::string_view templateBytes);
