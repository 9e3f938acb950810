// Exports and the command line's -o never write through a link someone
// else could have planted: another user's link, or any link in a folder
// others may write (a sticky shared folder such as /tmp), is refused before
// anything is written, for CSV, .xlsx and the JSON lines alike; the user's
// own links in the user's own folders are followed as before.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/output_file.h"
#include "tracking/batch_list_model.h"
#include "tracking/export_messages.h"
#include "tracking/list_export.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

QString nameOf(const fs::path& path) { return QFile::decodeName(path.c_str()); }

class OutputLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        root = QFile::encodeName(folder.path()).toStdString();
        home = root / "home";
        shared = root / "shared";
        fs::create_directory(home);
        fs::create_directory(shared);
        ::chmod(home.c_str(), 0700);
        ::chmod(shared.c_str(), 01777);
        victim = home / ".bashrc";
        std::ofstream(victim) << "victim's own";
        list.appendRows({"N1", "N2"});
    }

    // Makes `link` point at `target`, owned by another user: chowned to
    // nobody where the tests run as root, else left the user's own while
    // the writer is told it runs as someone else.
    uid_t foreignLink(const fs::path& target, const fs::path& link) {
        fs::create_symlink(target, link);
        if (::geteuid() != 0) return ::geteuid() + 1;
        EXPECT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);
        return ::geteuid();
    }

    QTemporaryDir folder;
    fs::path root, home, shared, victim;
    BatchListModel list;
};

// Each planted link leads into the user's private folder; none is written
// through, whichever way the file is written, and nothing new appears there.
TEST_F(OutputLinkTest, APlantedLinkIsRefusedBeforeAnythingIsWritten) {
    const struct {
        const char* name;
        bool foreign;
        fs::path target;
        OutputLink refusal;
    } cases[] = {
        {"own link to a file", false, victim, OutputLink::InShared},
        {"own link to a missing name", false, home / "new.csv", OutputLink::InShared},
        {"foreign link to a file", true, victim, OutputLink::Foreign},
        {"foreign link to a missing name", true, home / "new.csv", OutputLink::Foreign},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path planted = shared / "report.csv";
        const uid_t user = c.foreign ? foreignLink(c.target, planted)
                                     : (fs::create_symlink(c.target, planted), ::geteuid());
        EXPECT_EQ(findOutputPlace(planted, user).link, c.refusal);
        EXPECT_EQ(outputRefusal(nameOf(planted), user),
                  plantedLinkText(nameOf(planted), c.refusal));
        if (user == ::geteuid()) {
            const QString words = plantedLinkText(nameOf(planted), c.refusal);
            EXPECT_EQ(exportListFile(list, -1, ListFileFormat::Csv, nameOf(planted)), words);
            EXPECT_EQ(exportListFile(list, -1, ListFileFormat::Xlsx, nameOf(planted)), words);
            EXPECT_EQ(
                writeOutputFile(nameOf(planted), [](const PieceSink& put) { return put("{}\n"); }),
                words);
        }
        EXPECT_EQ(contentOf(victim), "victim's own");
        EXPECT_FALSE(fs::exists(home / "new.csv"));
        EXPECT_TRUE(fs::is_symlink(planted));
        fs::remove(planted);
        EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 0);
    }
}

// A folder on the way counts as much as the final name.
TEST_F(OutputLinkTest, APlantedFolderLinkIsRefusedToo) {
    fs::create_directory_symlink(home, shared / "reports");
    EXPECT_EQ(findOutputPlace(shared / "reports" / "report.csv", ::geteuid()).link,
              OutputLink::InShared);
    EXPECT_FALSE(
        exportListFile(list, -1, ListFileFormat::Csv, nameOf(shared / "reports" / "report.csv"))
            .isEmpty());
    EXPECT_FALSE(fs::exists(home / "report.csv"));
}

// The user's own link in the user's own folder leads where it points, as it
// always did: the file it names gets the export, the link stays.
TEST_F(OutputLinkTest, TheUsersOwnLinkInTheirOwnFolderIsFollowed) {
    fs::create_directory(home / "exports");
    fs::create_symlink("exports/latest.csv", home / "latest.csv");
    ASSERT_EQ(exportListFile(list, -1, ListFileFormat::Csv, nameOf(home / "latest.csv")),
              QString());
    EXPECT_TRUE(fs::is_symlink(home / "latest.csv"));
    EXPECT_EQ(contentOf(home / "exports" / "latest.csv"), listCsvText(list));
    ASSERT_EQ(exportListFile(list, -1, ListFileFormat::Xlsx, nameOf(home / "latest.csv")),
              QString());
    EXPECT_EQ(contentOf(home / "exports" / "latest.csv").substr(0, 2), "PK");
}

// A plain file in a shared folder is the user's to write: written whole,
// keeping the permission bits of the file it replaces, nothing left beside.
TEST_F(OutputLinkTest, APlainFileIsReplacedWholeWithItsMode) {
    const fs::path report = shared / "report.csv";
    std::ofstream(report) << "old";
    ::chmod(report.c_str(), 0640);
    ASSERT_EQ(exportListFile(list, -1, ListFileFormat::Csv, nameOf(report)), QString());
    EXPECT_EQ(contentOf(report), listCsvText(list));
    struct stat written {};
    ASSERT_EQ(::stat(report.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);

    // A fill that fails leaves the old file and nothing beside it.
    EXPECT_FALSE(writeOutputFile(nameOf(report), [](const PieceSink&) { return false; }).isEmpty());
    EXPECT_EQ(contentOf(report), listCsvText(list));
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);
}

// A loop of links ends with a failure, not a hang.
TEST_F(OutputLinkTest, ALoopOfLinksFails) {
    fs::create_symlink("b", home / "a");
    fs::create_symlink("a", home / "b");
    const OutputPlace place = findOutputPlace(home / "a", ::geteuid());
    EXPECT_FALSE(place.found());
    EXPECT_EQ(place.error, ELOOP);
    EXPECT_FALSE(exportListFile(list, -1, ListFileFormat::Csv, nameOf(home / "a")).isEmpty());
}

}  // namespace
