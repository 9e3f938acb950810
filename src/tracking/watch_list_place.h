// Where a program keeps its follow.db, worked out once for the window and
// the command line: beside a copy in a folder of its own, or, for the copy
// the package installs, in the user's own data folder made from the
// package's empty follow.db (store/watch_folder.h has the rules).
#pragma once

#include <QString>
#include <filesystem>
#include <optional>
#include <string_view>

#include "tracking/watch_messages.h"

// Where a program lies, and where its package puts it and its empty
// follow.db.
struct ProgramPlaces {
    QString programFolder;
    QString systemProgramFolder;
    QString watchTemplate;
};

struct WatchListPlace {
    std::filesystem::path folder;        // whose follow.db is opened; empty when refused
    std::optional<UserMessage> refusal;  // why no folder may hold it, worded
};

// Returns the places of the running program (QCoreApplication's folder).
ProgramPlaces runningProgramPlaces(const QString& systemProgramFolder,
                                   const QString& watchTemplate);

// Returns the folder of `places`' follow.db, made ready as the store needs
// it ($XDG_DATA_HOME and $HOME read from the environment), or why none may
// hold it. With `templateBytes` (the template a program carries) a missing
// follow.db is made from them, also beside a copy in a folder of its own,
// when the installed template is not there; the folder must then pass the
// rules of the user's data folder.
WatchListPlace locateWatchList(const ProgramPlaces& places, std::string_view templateBytes = {});

// Makes the list file `file` that the user named from `templateBytes` when
// it does not exist yet (store/watch_folder.h, prepareWatchFile); returns
// why its folder may not hold one, when it may not.
std::optional<UserMessage> prepareListFile(const QString& file, std::string_view templateBytes);
