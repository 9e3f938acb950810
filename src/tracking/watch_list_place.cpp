#include "tracking/watch_list_place.h"

#include <QCoreApplication>
#include <QFile>

#include "store/watch_folder.h"

namespace {

std::filesystem::path nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

std::string environmentValue(const char* name) { return qgetenv(name).toStdString(); }

}  // namespace

ProgramPlaces runningProgramPlaces(const QString& systemProgramFolder,
                                   const QString& watchTemplate) {
    return {QCoreApplication::applicationDirPath(), systemProgramFolder, watchTemplate};
}

WatchListPlace locateWatchList(const ProgramPlaces& places) {
    const WatchFolder folder = prepareWatchFolder(
        {nativePath(places.programFolder), nativePath(places.systemProgramFolder),
         nativePath(places.watchTemplate), environmentValue("XDG_DATA_HOME"),
         environmentValue("HOME")});
    if (folder.refusal != FolderRefusal::None)
        return {{}, folderRefusalMessage(folderRefusalText(folder))};
    return {folder.folder, std::nullopt};
}
