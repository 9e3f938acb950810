// How the .xlsx export replaces a file: the mode it leaves, and what a
// failed export leaves behind (the file as it was, no scratch anywhere).
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

#include "sheets/xlsx_reader.h"
#include "sheets/xlsx_writer.h"
#include "sparse_rows.h"

namespace fs = std::filesystem;

namespace {

const XlsxTable kTable{"关注", {"序号", "单号"}, {{"1", "0073100000010001"}, {"2", "YT70001"}}};

std::string bytesOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::set<fs::path> entriesOf(const fs::path& folder) {
    std::set<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.insert(entry.path());
    return entries;
}

// A workbook of some tens of kilobytes.
XlsxTable bigTable() {
    XlsxTable big{"关注", {"单号"}, {}};
    for (int i = 0; i < 20000; ++i) big.rows.push_back({"7310000001" + std::to_string(i * 7919)});
    return big;
}

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
}

}  // namespace

// Every export writes its scratch into a temporary folder of the test's
// own, which must be empty again afterwards.
class XlsxWriter : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "xlsx-writer-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        folder = name;
        output = folder / "out";
        scratch = folder / "tmp";
        fs::create_directory(scratch);
        if (const char* old = std::getenv("TMPDIR")) oldTemporary = old;
        ::setenv("TMPDIR", scratch.c_str(), 1);
    }
    void TearDown() override {
        if (oldTemporary)
            ::setenv("TMPDIR", oldTemporary->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        fs::remove_all(folder);
    }

    fs::path folder;
    fs::path output;   // where the workbooks go
    fs::path scratch;  // $TMPDIR during the test
    std::optional<std::string> oldTemporary;
};

struct ModeCase {
    const char* name;
    std::optional<mode_t> before;  // of the file replaced; none when there is none
    mode_t after;
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class XlsxWriterMode : public XlsxWriter, public ::testing::WithParamInterface<ModeCase> {};

// The workbook takes the place of the file with its permission bits only;
// a new file gets those of any new file, here under umask 027.
TEST_P(XlsxWriterMode, TheNewFileKeepsOnlyThePermissionBits) {
    const ModeCase& c = GetParam();
    fs::create_directory(output);
    const fs::path path = output / "list.xlsx";
    if (c.before) {
        std::ofstream(path) << "the old list";
        ASSERT_EQ(::chmod(path.c_str(), *c.before), 0);
        if (modeOf(path) != *c.before)
            GTEST_SKIP() << "this user cannot give a file mode " << std::oct << *c.before;
    }
    const mode_t oldMask = ::umask(027);
    const std::string error = writeXlsx(path.string(), kTable);
    ::umask(oldMask);

    ASSERT_EQ(error, "");
    EXPECT_EQ(modeOf(path), c.after) << std::oct << modeOf(path);
    const XlsxSheet sheet = readFirstSheet(bytesOf(path));
    ASSERT_EQ(sheet.fault, XlsxFault::None);
    std::vector<std::vector<std::string>> expected{kTable.titles};
    expected.insert(expected.end(), kTable.rows.begin(), kTable.rows.end());
    EXPECT_EQ(sheet.rows, sparse(expected));
    EXPECT_EQ(entriesOf(output), std::set{path});
    EXPECT_TRUE(fs::is_empty(scratch));
}

INSTANTIATE_TEST_SUITE_P(Sheets, XlsxWriterMode,
                         ::testing::Values(ModeCase{"ReadableByAll", 0644, 0644},
                                           ModeCase{"Private", 0600, 0600},
                                           ModeCase{"GroupWritable", 0664, 0664},
                                           ModeCase{"SetUserAndGroupId", 06755, 0755},
                                           ModeCase{"Sticky", 01644, 0644},
                                           ModeCase{"NewFile", std::nullopt, 0640}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A failed export leaves what was at the chosen name as it was, and no
// copy beside it or scratch elsewhere: whether the library refused the
// workbook or the copy could not take the name.
TEST_F(XlsxWriter, AFailedExportLeavesWhatWasThere) {
    struct Case {
        const char* name;
        XlsxTable table;
        bool targetIsAFolder;
    };
    for (const Case& c : {Case{"SheetNameRefused", {"bad[name]", {"单号"}, {{"7310"}}}, false},
                          Case{"TargetIsAFolder", kTable, true}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(output);
        fs::create_directory(output);
        const fs::path path = output / "list.xlsx";
        if (c.targetIsAFolder) {
            fs::create_directory(path);
            std::ofstream(path / "inside") << "kept";
        } else {
            std::ofstream(path, std::ios::binary) << "the old list";
        }
        const std::set<fs::path> before = entriesOf(output);
        const std::string oldBytes = c.targetIsAFolder ? bytesOf(path / "inside") : bytesOf(path);

        EXPECT_NE(writeXlsx(path.string(), c.table), "");

        EXPECT_EQ(entriesOf(output), before);
        EXPECT_EQ(c.targetIsAFolder ? bytesOf(path / "inside") : bytesOf(path), oldBytes);
        EXPECT_TRUE(fs::is_empty(scratch));
    }
}

// A write that fails part way (here: a file size limit the process is
// held to, so the library fails) also leaves the old file whole and
// nothing beside it.
TEST_F(XlsxWriter, AWriteThatFailsPartWayLeavesTheOldFile) {
    fs::create_directory(output);
    const fs::path path = output / "list.xlsx";
    const std::string old = "the old list";
    std::ofstream(path) << old;

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        ::_exit(writeXlsx(path.string(), bigTable()).empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);  // the failure is reported

    EXPECT_EQ(bytesOf(path), old);
    EXPECT_EQ(entriesOf(output), std::set{path});
    EXPECT_TRUE(fs::is_empty(scratch));
}

namespace {

// What the child of the full-disk test found.
enum FullDiskOutcome : int {
    kAsExpected = 0,
    kExportSucceeded = 1,
    kOldFileChanged = 2,
    kLeftBehind = 3,
    kNoNamespace = 10,  // no mount namespace of its own could be made
};

bool writeText(const char* file, const std::string& text) {
    std::ofstream out(file);
    out << text;
    return static_cast<bool>(out.flush());
}

// Runs in a child: in a mount namespace of its own, checked to be new
// before anything is mounted, puts a 16 KiB file system on `folder`, the
// old file in it, and exports a larger workbook there. The library's
// scratch lies elsewhere, so only the copy beside the target runs out of
// room.
FullDiskOutcome exportOntoAFullDisk(const fs::path& folder) {
    struct stat before {};
    if (::stat("/proc/self/ns/mnt", &before) != 0) return kNoNamespace;
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) return kNoNamespace;
    if (uid != 0 && !(writeText("/proc/self/setgroups", "deny") &&
                      writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
                      writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")))
        return kNoNamespace;
    struct stat after {};
    if (::stat("/proc/self/ns/mnt", &after) != 0 || after.st_ino == before.st_ino)
        return kNoNamespace;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") != 0)
        return kNoNamespace;

    const fs::path path = folder / "list.xlsx";
    const std::string old = "the old list";
    std::ofstream(path) << old;
    if (writeXlsx(path.string(), bigTable()).empty()) return kExportSucceeded;
    if (bytesOf(path) != old) return kOldFileChanged;
    if (entriesOf(folder) != std::set{path}) return kLeftBehind;
    return kAsExpected;
}

}  // namespace

// The copy beside the target fails for want of room: the old file stays,
// the half copy goes, and the failure is reported.
TEST_F(XlsxWriter, ACopyThatRunsOutOfRoomLeavesTheOldFile) {
    fs::create_directory(output);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(exportOntoAFullDisk(output));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoNamespace)
        GTEST_SKIP() << "no mount namespace of the test's own could be made";
    EXPECT_EQ(WEXITSTATUS(status), kAsExpected);
    EXPECT_TRUE(fs::is_empty(output));  // nothing reached the real folder
    EXPECT_TRUE(fs::is_empty(scratch));
}
