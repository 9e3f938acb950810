// Where a program keeps its follow.db, worked out once for the window and
// the command line: beside a copy in a folder of its own, or, for the copy
// the package installs, in the user's own data folder made from the
// package's empty follow.db (store/watch_folder.h has the rules).
#pragma once

#include <QString>
#include <filesystem>
#include <optional>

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
// hold it.
WatchListPlace locateWatchList(const ProgramPlaces& places);
