#include "store/watch_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <system_error>

namespace fs = std::filesystem;

namespace {

bool isSystemCopy(const WatchFolderPlaces& places) {
    std::error_code error;
    return fs::equivalent(places.programFolder, places.systemProgramFolder, error);
}

fs::path userDataHome(const WatchFolderPlaces& places) {
    if (fs::path(places.dataHome).is_absolute()) return places.dataHome;
    if (fs::path(places.home).is_absolute()) return fs::path(places.home) / ".local" / "share";
    return {};
}

// Copies the template under a name of its own and links it in place, so a
// second start at the same moment never sees half a file and never replaces
// the one the first made.
void copyTemplate(const fs::path& templateFile, const fs::path& file) {
    std::string staged = (file.parent_path() / ".follow.db.XXXXXX").string();
    const int descriptor = mkstemp(staged.data());
    if (descriptor < 0) return;
    close(descriptor);
    std::error_code error;
    if (fs::copy_file(templateFile, staged, fs::copy_options::overwrite_existing, error)) {
        fs::permissions(staged, fs::perms::owner_read | fs::perms::owner_write, error);
        if (!error) link(staged.c_str(), file.c_str());
    }
    unlink(staged.c_str());
}

}  // namespace

fs::path prepareWatchFolder(const WatchFolderPlaces& places) {
    if (!isSystemCopy(places)) return places.programFolder;
    const fs::path dataHome = userDataHome(places);
    if (dataHome.empty()) return places.programFolder;
    const fs::path folder = dataHome / "morvane-tracker";
    const fs::path file = folder / "follow.db";
    std::error_code error;
    if (fs::exists(fs::symlink_status(file, error))) return folder;
    fs::create_directories(folder, error);
    if (!error) copyTemplate(places.templateFile, file);
    return folder;
}
