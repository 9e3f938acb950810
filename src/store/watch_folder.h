// Where follow.db lives. A copy of the program in a folder of its own keeps
// it beside itself. The copy installed in the system's program folder is
// shared by every user of the machine, so there each user keeps a list of
// their own in $XDG_DATA_HOME/morvane-tracker/ (~/.local/share when unset),
// made from the installed, empty template on the first start.
#pragma once

#include <filesystem>
#include <string>

struct WatchFolderPlaces {
    std::filesystem::path programFolder;        // where the running program lies
    std::filesystem::path systemProgramFolder;  // where the package puts it
    std::filesystem::path templateFile;         // the shipped, empty follow.db
    std::string dataHome;                       // $XDG_DATA_HOME; empty when unset
    std::string home;                           // $HOME; empty when unset
};

// Returns the folder whose follow.db the watch store opens. For the
// system's copy it makes the user's folder and copies the template into it
// when follow.db is not there yet; an existing file is never replaced, and
// when the copy cannot be made no file is left, so the store reports it
// missing. Relative values of $XDG_DATA_HOME and $HOME are ignored, as the
// XDG base directory rules ask; with neither, the program folder is used.
std::filesystem::path prepareWatchFolder(const WatchFolderPlaces& places);
