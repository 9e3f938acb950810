#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "store/watch_folder.h"
#include "store/watch_store.h"
#include "store_test_support.h"

namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

// A machine in a temporary folder: the system's program folder with the
// installed program, the template beside it under share/, a home, and a
// copy of the program in a folder of its own.
class WatchFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(systemFolder);
        fs::create_directories(ownFolder);
        fs::create_directories(home);
        fs::create_directories(templateFile.parent_path());
        fs::copy_file(FOLLOW_DB_PATH, templateFile);
    }

    WatchFolderPlaces places(const fs::path& programFolder, std::string dataHome = "") const {
        return {programFolder, systemFolder, templateFile, std::move(dataHome), home.string()};
    }

    // Every file below the temporary folder, so a test sees what was made.
    std::set<fs::path> files() const {
        std::set<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(machine.path()))
            if (!entry.is_directory()) found.insert(entry.path());
        return found;
    }

    TemporaryDirectory machine;
    const fs::path systemFolder = machine.path() / "usr" / "bin";
    const fs::path templateFile =
        machine.path() / "usr" / "share" / "morvane-tracker" / "follow.db";
    const fs::path ownFolder = machine.path() / "opt" / "tracker";
    const fs::path home = machine.path() / "home" / "li";
};

TEST_F(WatchFolderTest, ACopyInAFolderOfItsOwnKeepsFollowDbBesideItselfAndMakesNothing) {
    const std::set<fs::path> before = files();
    for (const std::string& dataHome : {std::string(), (machine.path() / "xdg").string()}) {
        EXPECT_EQ(prepareWatchFolder(places(ownFolder, dataHome)), ownFolder);
        EXPECT_EQ(files(), before);
    }
}

struct UserFolderCase {
    const char* name;
    std::string dataHome;  // below the machine's folder, or relative as given
    std::string expected;  // below the machine's folder
};

class WatchFolderUserTest : public WatchFolderTest,
                            public ::testing::WithParamInterface<UserFolderCase> {};

// The system's copy makes the user's follow.db from the template; the copy
// opens as an empty watch list without a box, and is the user's alone.
TEST_P(WatchFolderUserTest, TheSystemCopyMakesTheUsersFollowDbFromTheTemplate) {
    const UserFolderCase& c = GetParam();
    const std::string dataHome = c.dataHome.empty() || c.dataHome.front() != '/'
                                     ? c.dataHome
                                     : (machine.path() / c.dataHome.substr(1)).string();
    const fs::path expected = machine.path() / c.expected;

    ASSERT_EQ(prepareWatchFolder(places(systemFolder, dataHome)), expected);

    EXPECT_EQ(contents(expected / "follow.db"), contents(templateFile));
    EXPECT_EQ(fs::status(expected / "follow.db").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(files(), (std::set{expected / "follow.db", templateFile}));
    RecordingPresenter presenter;
    openWatchStore(expected, presenter);
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_EQ(watchStoreWriteRefusal(), "");
    const auto rows = readWatchList();
    ASSERT_TRUE(rows.has_value());
    EXPECT_TRUE(rows->empty());
}

INSTANTIATE_TEST_SUITE_P(
    Store, WatchFolderUserTest,
    ::testing::Values(UserFolderCase{"DataHomeSet", "/xdg", "xdg/morvane-tracker"},
                      UserFolderCase{"DataHomeUnset", "", "home/li/.local/share/morvane-tracker"},
                      UserFolderCase{"DataHomeRelative", "xdg",
                                     "home/li/.local/share/morvane-tracker"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WatchFolderTest, TheSystemCopyReachedThroughALinkedFolderIsTheSystemCopy) {
    fs::create_directory_symlink(systemFolder, machine.path() / "bin");
    EXPECT_EQ(prepareWatchFolder(places(machine.path() / "bin")),
              home / ".local" / "share" / "morvane-tracker");
    EXPECT_TRUE(fs::exists(home / ".local" / "share" / "morvane-tracker" / "follow.db"));
}

TEST_F(WatchFolderTest, TheUsersOwnListIsNeverReplaced) {
    const fs::path folder = home / ".local" / "share" / "morvane-tracker";
    fs::create_directories(folder);
    write(folder / "follow.db", "the user's list");

    EXPECT_EQ(prepareWatchFolder(places(systemFolder)), folder);
    EXPECT_EQ(contents(folder / "follow.db"), "the user's list");
}

// Without a template, or where the folder cannot be made, no file is left
// behind and the store shows the missing-database box.
TEST_F(WatchFolderTest, WhenFollowDbCannotBeMadeTheStoreReportsItMissing) {
    fs::remove(templateFile);
    write(machine.path() / "blocked", "a file where a folder would go");
    const std::set<fs::path> before = files();
    for (const fs::path& dataHome : {machine.path() / "xdg", machine.path() / "blocked"}) {
        SCOPED_TRACE(dataHome);
        const fs::path folder = prepareWatchFolder(places(systemFolder, dataHome.string()));
        EXPECT_EQ(folder, dataHome / "morvane-tracker");
        EXPECT_EQ(files(), before);
        RecordingPresenter presenter;
        openWatchStore(folder, presenter);
        EXPECT_EQ(presenter.shown, std::vector{kNoDatabase});
    }
}

TEST_F(WatchFolderTest, WithoutAHomeTheSystemCopyUsesItsOwnFolder) {
    WatchFolderPlaces homeless = places(systemFolder, "xdg");
    homeless.home = "";
    EXPECT_EQ(prepareWatchFolder(homeless), systemFolder);
    homeless.home = "relative/home";
    EXPECT_EQ(prepareWatchFolder(homeless), systemFolder);
}
