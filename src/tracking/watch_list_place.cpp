/*
 * Turns the Qt paths of a program's places into native filesystem paths and passes them, with
 * $XDG_DATA_HOME and $HOME, to the store's folder rules. Any refusal is worded as a user message.
 * locateWatchList prepares the folder first, and prepares its follow.db only when given template
 * bytes. prepareListFile prepares a single file the user named.
 */
#include "tracking/watch_list_place.h"

#include <QCoreApplication>
#include <QFile>

#include "store/watch_folder.h"

namespace {

std::filesystem::path nativePath(const QString& path) {
    // QFile::encodeName gives the name in the local 8-bit file name encoding, the bytes the
    // filesystem expects.
    return QFile::encodeName(path).toStdString();
}

// An unset variable gives an empty string.
std::string environmentValue(const char* name) { return qgetenv(name).toStdString(); }

}  // namespace

ProgramPlaces runningProgramPlaces(const QString& systemProgramFolder,
                                   const QString& watchTemplate) {
    return {QCoreApplication::applicationDirPath(), systemProgramFolder, watchTemplate};
}

WatchListPlace locateWatchList(const ProgramPlaces& places, std::string_view templateBytes) {
    const WatchFolder folder = prepareWatchFolder(
        {nativePath(places.programFolder), nativePath(places.systemProgramFolder),
         nativePath(places.watchTemplate), environmentValue("XDG_DATA_HOME"),
         environmentValue("HOME"), templateBytes});
    if (folder.refusal != FolderRefusal::None)
        return {{}, folderRefusalMessage(folderRefusalText(folder))};
    // Without template bytes no follow.db is made here, so only the folder is checked.
    if (!templateBytes.empty()) {
        const WatchFolder beside = prepareWatchFile(folder.folder / "follow.db", templateBytes);
        if (beside.refusal != FolderRefusal::None)
            return {{}, folderRefusalMessage(folderRefusalText(beside))};
    }
    return {folder.folder, std::nullopt};
}

std::optional<UserMessage> prepareListFile(const QString& file, std::string_view templateBytes) {
    const WatchFolder folder = prepareWatchFile(nativePath(file), templateBytes);
    if (folder.refusal == FolderRefusal::None) return std::nullopt;
    return folderRefusalMessage(folderRefusalText(folder));
}
