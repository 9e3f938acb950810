#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <set>

#include "store/watch_folder.h"
#include "store/watch_store.h"
#include "store_test_support.h"

namespace fs = std::filesystem;

void PrintTo(const WatchFolder& watchFolder, std::ostream* out) {
    *out << "{" << watchFolder.folder << ", " << static_cast<int>(watchFolder.refusal) << ", "
         << watchFolder.refused << "}";
}

namespace {

// A user that is not the one running the tests; only root can give it a file.
constexpr uid_t kAnotherUser = 65534;

WatchFolder used(const fs::path& folder) { return {folder, FolderRefusal::None, {}}; }

WatchFolder refused(const fs::path& folder, FolderRefusal why) { return {{}, why, folder}; }

fs::perms permissionsOf(const fs::path& path) {
    return fs::symlink_status(path).permissions() & fs::perms::all;
}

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
        EXPECT_EQ(prepareWatchFolder(places(ownFolder, dataHome)), used(ownFolder));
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
// opens as a usable, empty watch list, and is the user's alone.
TEST_P(WatchFolderUserTest, TheSystemCopyMakesTheUsersFollowDbFromTheTemplate) {
    const UserFolderCase& c = GetParam();
    const std::string dataHome = c.dataHome.empty() || c.dataHome.front() != '/'
                                     ? c.dataHome
                                     : (machine.path() / c.dataHome.substr(1)).string();
    const fs::path expected = machine.path() / c.expected;

    ASSERT_EQ(prepareWatchFolder(places(systemFolder, dataHome)), used(expected));

    EXPECT_EQ(contents(expected / "follow.db"), contents(templateFile));
    EXPECT_EQ(permissionsOf(expected / "follow.db"),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(permissionsOf(expected), fs::perms::owner_all);
    EXPECT_EQ(files(), (std::set{expected / "follow.db", templateFile}));
    WatchStore store;
    EXPECT_EQ(store.open(expected).health, StoreHealth::Usable);
    EXPECT_FALSE(store.writeRefusal().failed());
    const auto rows = store.readWatchList();
    ASSERT_TRUE(rows.has_value());
    EXPECT_TRUE(rows->empty());
}

INSTANTIATE_TEST_SUITE_P(
    Store, WatchFolderUserTest,
    ::testing::Values(UserFolderCase{"DataHomeSet", "/xdg", "xdg/morvane-tracker"},
                      UserFolderCase{"DataHomeUnset", "", "home/li/.local/share/morvane-tracker"},
                      UserFolderCase{"DataHomeRelative", "xdg",
                                     "home/li/.local/share/morvane-tracker"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(WatchFolderTest, TheSystemCopyReachedThroughALinkedFolderIsTheSystemCopy) {
    fs::create_directory_symlink(systemFolder, machine.path() / "bin");
    EXPECT_EQ(prepareWatchFolder(places(machine.path() / "bin")),
              used(home / ".local" / "share" / "morvane-tracker"));
    EXPECT_TRUE(fs::exists(home / ".local" / "share" / "morvane-tracker" / "follow.db"));
}

TEST_F(WatchFolderTest, TheUsersOwnListIsNeverReplaced) {
    const fs::path folder = home / ".local" / "share" / "morvane-tracker";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all);
    write(folder / "follow.db", "the user's list");

    EXPECT_EQ(prepareWatchFolder(places(systemFolder)), used(folder));
    EXPECT_EQ(contents(folder / "follow.db"), "the user's list");
}

// Without a template, or where the folder cannot be made, no file is left
// behind and the store finds follow.db missing.
TEST_F(WatchFolderTest, WhenFollowDbCannotBeMadeTheStoreReportsItMissing) {
    fs::remove(templateFile);
    write(machine.path() / "blocked", "a file where a folder would go");
    const std::set<fs::path> before = files();
    for (const fs::path& dataHome : {machine.path() / "xdg", machine.path() / "blocked"}) {
        SCOPED_TRACE(dataHome);
        const WatchFolder prepared = prepareWatchFolder(places(systemFolder, dataHome.string()));
        EXPECT_EQ(prepared, used(dataHome / "morvane-tracker"));
        EXPECT_EQ(files(), before);
        WatchStore store;
        EXPECT_EQ(store.open(prepared.folder).health, StoreHealth::Missing);
    }
}

TEST_F(WatchFolderTest, WithoutAHomeTheSystemCopyUsesItsOwnFolder) {
    WatchFolderPlaces homeless = places(systemFolder, "xdg");
    homeless.home = "";
    EXPECT_EQ(prepareWatchFolder(homeless), used(systemFolder));
    homeless.home = "relative/home";
    EXPECT_EQ(prepareWatchFolder(homeless), used(systemFolder));
}

// The folder is used under the name it has without links, so the store,
// which opens no path that holds a link, still finds the list.
TEST_F(WatchFolderTest, ADataHomeReachedThroughALinkIsNamedWithoutIt) {
    const fs::path real = machine.path() / "disk" / "data";
    fs::create_directories(real);
    fs::create_directory_symlink(real, machine.path() / "xdg");

    EXPECT_EQ(prepareWatchFolder(places(systemFolder, (machine.path() / "xdg").string())),
              used(real / "morvane-tracker"));
    WatchStore store;
    EXPECT_EQ(store.open(real / "morvane-tracker").health, StoreHealth::Usable);
}

struct DataFolderCase {
    const char* name;
    fs::perms mode;
    bool anotherUsers;  // given to another user, with a follow.db of theirs inside
    bool link;          // a link to a private folder of the user's elsewhere
    FolderRefusal refusal;
};

void PrintTo(const DataFolderCase& c, std::ostream* out) { *out << c.name; }

class WatchFolderOwnerTest : public WatchFolderTest,
                             public ::testing::WithParamInterface<DataFolderCase> {};

// Only a folder that is the user's own and that no one else may write is
// used; any other is refused whole: nothing in it is read, made or changed.
TEST_P(WatchFolderOwnerTest, OnlyAFolderNoOneElseCanWriteIsUsed) {
    const DataFolderCase& c = GetParam();
    if (c.anotherUsers && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const fs::path folder = home / ".local" / "share" / "morvane-tracker";
    fs::create_directories(folder.parent_path());
    const fs::path real = c.link ? machine.path() / "elsewhere" : folder;
    fs::create_directory(real);
    if (c.link) fs::create_directory_symlink(real, folder);
    if (c.anotherUsers) {
        write(real / "follow.db", "their list");
        ASSERT_EQ(::chown((real / "follow.db").c_str(), kAnotherUser, kAnotherUser), 0);
        ASSERT_EQ(::chown(real.c_str(), kAnotherUser, kAnotherUser), 0);
    }
    fs::permissions(real, c.mode);
    const std::set<fs::path> before = files();

    const WatchFolder prepared = prepareWatchFolder(places(systemFolder));

    if (c.refusal != FolderRefusal::None) {
        EXPECT_EQ(prepared, refused(folder, c.refusal));
        EXPECT_EQ(files(), before);
        EXPECT_EQ(permissionsOf(real), c.mode);
        if (c.anotherUsers) {
            EXPECT_EQ(contents(real / "follow.db"), "their list");
        }
    } else {
        EXPECT_EQ(prepared, used(folder));
        EXPECT_EQ(contents(folder / "follow.db"), contents(templateFile));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Store, WatchFolderOwnerTest,
    ::testing::Values(
        DataFolderCase{"Private", fs::perms::owner_all, false, false, FolderRefusal::None},
        DataFolderCase{"ReadableByOthers",
                       fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec,
                       false, false, FolderRefusal::None},
        DataFolderCase{"OpenToAll", fs::perms::all, false, false, FolderRefusal::OthersWrite},
        DataFolderCase{"GroupWritable", fs::perms::owner_all | fs::perms::group_all, false, false,
                       FolderRefusal::OthersWrite},
        DataFolderCase{"OthersWritable", fs::perms::owner_all | fs::perms::others_write, false,
                       false, FolderRefusal::OthersWrite},
        DataFolderCase{"AnotherUsers", fs::perms::owner_all, true, false, FolderRefusal::NotOwned},
        DataFolderCase{"AnotherUsersOpenToAll", fs::perms::all, true, false,
                       FolderRefusal::NotOwned},
        DataFolderCase{"ALinkToAFolderOfTheUsers", fs::perms::owner_all, false, true,
                       FolderRefusal::Link}),
    [](const auto& tested) { return std::string(tested.param.name); });

struct ExistingListCase {
    const char* name;
    const char* content;  // of the file in follow.db's place
    bool anotherUsers;    // the file belongs to another user
    bool link;            // follow.db is a link to the file, which lies elsewhere
    bool replaced;        // by the template
};

void PrintTo(const ExistingListCase& c, std::ostream* out) { *out << c.name; }

class WatchFolderExistingListTest : public WatchFolderTest,
                                    public ::testing::WithParamInterface<ExistingListCase> {};

// An empty follow.db of the user's is what a first start cut short by a
// power loss leaves: it is made again from the template. Nothing else in
// its place is replaced or written through.
TEST_P(WatchFolderExistingListTest, OnlyAnEmptyListOfTheUsersIsMadeAgain) {
    const ExistingListCase& c = GetParam();
    if (c.anotherUsers && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const fs::path folder = home / ".local" / "share" / "morvane-tracker";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all);
    const fs::path list = folder / "follow.db";
    const fs::path file = c.link ? machine.path() / "elsewhere.db" : list;
    write(file, c.content);
    if (c.link) fs::create_symlink(file, list);
    if (c.anotherUsers) {
        ASSERT_EQ(::chown(file.c_str(), kAnotherUser, kAnotherUser), 0);
    }
    const std::set<fs::path> before = files();

    EXPECT_EQ(prepareWatchFolder(places(systemFolder)), used(folder));

    if (c.replaced) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(list)));
        EXPECT_EQ(contents(list), contents(templateFile));
        EXPECT_EQ(permissionsOf(list), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(files(), before);  // no staged copy left beside it
        WatchStore store;
        EXPECT_EQ(store.open(folder).health, StoreHealth::Usable);
    } else {
        EXPECT_EQ(fs::is_symlink(list), c.link);
        EXPECT_EQ(contents(file), c.content);
        EXPECT_EQ(files(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Store, WatchFolderExistingListTest,
    ::testing::Values(ExistingListCase{"Empty", "", false, false, true},
                      ExistingListCase{"OneByte", "x", false, false, false},
                      ExistingListCase{"EmptyOfAnotherUser", "", true, false, false},
                      ExistingListCase{"EmptyBehindALink", "", false, true, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A follow.db that is a link is not followed, even to a good list: the
// store finds no list it may open and says so.
TEST_F(WatchFolderTest, AFollowDbThatIsALinkIsNotOpened) {
    const fs::path folder = home / ".local" / "share" / "morvane-tracker";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all);
    const fs::path elsewhere = machine.path() / "someone" / "follow.db";
    fs::create_directories(elsewhere.parent_path());
    fs::copy_file(templateFile, elsewhere);
    fs::create_symlink(elsewhere, folder / "follow.db");

    ASSERT_EQ(prepareWatchFolder(places(systemFolder)), used(folder));
    WatchStore store;
    EXPECT_EQ(store.open(folder).health, StoreHealth::Missing);
    EXPECT_FALSE(store.readWatchList().has_value());
    EXPECT_EQ(contents(elsewhere), contents(templateFile));
}

// The copy is written through the descriptor that made it under a new
// name: links planted under names a copier might pick lead nowhere.
TEST_F(WatchFolderTest, TheTemplateIsWrittenOnlyThroughItsOwnDescriptor) {
    const fs::path folder = home / ".local" / "share" / "morvane-tracker";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all);
    const fs::path victim = home / ".bashrc";
    write(victim, "the user's shell settings");
    for (const char* name : {".follow.db.XXXXXX", ".follow.db", "follow.db.tmp", "follow.db~",
                             ".follow.db.tmp", "follow.db.new"})
        fs::create_symlink(victim, folder / name);
    std::set<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.insert(entry.path());

    ASSERT_EQ(prepareWatchFolder(places(systemFolder)), used(folder));

    EXPECT_EQ(contents(victim), "the user's shell settings");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "follow.db")));
    EXPECT_EQ(contents(folder / "follow.db"), contents(templateFile));
    entries.insert(folder / "follow.db");
    std::set<fs::path> after;
    for (const auto& entry : fs::directory_iterator(folder)) after.insert(entry.path());
    EXPECT_EQ(after, entries);
}
