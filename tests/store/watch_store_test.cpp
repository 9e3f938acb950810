#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "store/parcel_names.h"
#include "store/watch_database.h"
#include "store/watch_store.h"
#include "store/watch_toggle.h"
#include "store_test_support.h"
#include "text/charset.h"
#include "text/date_time_format.h"

namespace fs = std::filesystem;

namespace {

std::string oneStepHistory(std::string_view time, std::string_view context) {
    return gbk(std::string("{\"r\":[{\"time\":\"") + std::string(time) + "\",\"context\":\"" +
               std::string(context) + "\"}]}");
}

}  // namespace

// The clock reads 2024-01-05 13:45:10; the stored time has two blanks between
// date and time, and the hour follows the locale's clock.
class WatchStoreClockTest : public WatchStoreTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        WatchStoreTest::SetUp();
        bool uses24Hour = GetParam();
        setDateTimeSources(
            {[] { return DateTime{2024, 1, 5, 13, 45, 10}; }, [uses24Hour] { return uses24Hour; }});
    }
    void TearDown() override { setDateTimeSources({}); }
};

TEST_P(WatchStoreClockTest, AddStoresTimeCompanyNumberAndHistory) {
    std::string history = oneStepHistory("2024-01-05 13:45:10", "已签收");
    addWatch(gbk("中通"), "YT1001", history, presenter);

    EXPECT_EQ(presenter.shown, std::vector{kSaved});
    std::vector<TableRow> rows = tableRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], GetParam() ? "2024-01-05  13:45:10" : "2024-01-05  01:45:10");
    EXPECT_EQ(rows[0][1], gbk("中通"));
    EXPECT_EQ(rows[0][2], "YT1001");
    EXPECT_EQ(rows[0][3], history);
    EXPECT_EQ(isWatched("YT1001"), 1);
}

INSTANTIATE_TEST_SUITE_P(Store, WatchStoreClockTest, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "Clock24Hour" : "Clock12Hour");
                         });

TEST_F(WatchStoreTest, SecondAddOfTheSameNumberIsRefusedAndLeavesTheTableAsItWas) {
    addWatch(gbk("中通"), "YT1001", "{}", presenter);
    std::vector<TableRow> before = tableRows();

    addWatch(gbk("圆通"), "YT1001", oneStepHistory("t", "c"), presenter);

    EXPECT_EQ(presenter.shown, (std::vector{kSaved, kDuplicate}));
    EXPECT_EQ(tableRows(), before);
}

TEST_F(WatchStoreTest, NumbersCompareByExactText) {
    addWatch("", " 123", "{}", presenter);
    EXPECT_EQ(isWatched(" 123"), 1);
    EXPECT_EQ(isWatched("123"), 0);
    EXPECT_EQ(isWatched("123 "), 0);

    addWatch("", "123", "{}", presenter);
    addWatch("", "abc", "{}", presenter);
    EXPECT_EQ(isWatched("ABC"), 0);
    EXPECT_EQ(presenter.shown, (std::vector{kSaved, kSaved, kSaved}));
    EXPECT_EQ(tableRows().size(), 3u);
}

TEST_F(WatchStoreTest, RemovingANumberThatIsNotStoredReportsSuccessAndDeletesNothing) {
    addWatch("", "KEEP", "{}", presenter);
    presenter.shown.clear();

    removeWatch("MISSING", presenter);
    removeWatch("KEEP ", presenter);

    EXPECT_EQ(presenter.shown, (std::vector{kDeleted, kDeleted}));
    EXPECT_EQ(isWatched("KEEP"), 1);
}

TEST_F(WatchStoreTest, RemoveDeletesOnlyThatRow) {
    for (const char* number : {"A", "B", "C"}) addWatch("", number, "{}", presenter);
    presenter.shown.clear();

    removeWatch("B", presenter);

    EXPECT_EQ(presenter.shown, std::vector{kDeleted});
    EXPECT_EQ(isWatched("A"), 1);
    EXPECT_EQ(isWatched("B"), 0);
    EXPECT_EQ(isWatched("C"), 1);
}

// A statement refused by the database for a reason of its own: the add and
// the remove report the general failure, and only the exact-case library
// message counts as a duplicate.
TEST_F(WatchStoreTest, FailedStatementsShowTheGeneralFailureBoxes) {
    addWatch("", "KEEP", "{}", presenter);
    ASSERT_EQ(execute(gbk("create trigger refuse_insert before insert on 关注 begin "
                          "select raise(abort, 'unique constraint failed: lower case'); end")),
              101);
    ASSERT_EQ(execute(gbk("create trigger refuse_delete before delete on 关注 begin "
                          "select raise(abort, 'refused'); end")),
              101);
    presenter.shown.clear();

    addWatch("", "NEW", "{}", presenter);
    removeWatch("KEEP", presenter);

    EXPECT_EQ(presenter.shown, (std::vector{kSaveFailed, kDeleteFailed}));
    EXPECT_EQ(isWatched("NEW"), 0);
    EXPECT_EQ(isWatched("KEEP"), 1);
}

// Each history is stored by the update and read back byte for byte; the
// neighbours keep theirs. Several of these would rewrite other rows, or the
// statement itself, if the values were pasted into the SQL text.
TEST_F(WatchStoreTest, UpdateStoresAnyHistoryExactlyAndTouchesOnlyItsRow) {
    const std::string histories[] = {
        gbk(R"({"r":[{"time":"2024-01-05 13:45:10","context":"【杭州】快件已签收，签收人：门卫"}]})"),
        R"({"r":[{"time":"t","context":"O'Brien's parcel"}]})",
        R"(x' where exp like '%)",
        gbk(R"(x'; delete from 关注; --)"),
        R"({"r":[{"time":"t","context":"quote \" backslash \\ slash \/ tab \t"}]})",
        "\\\\'\\'\"\"",
        gbk("多行\r\n文本\t结束"),
        "",
        "{}",
    };
    addWatch("", "BEFORE", "before", presenter);
    addWatch("", "TARGET", "target", presenter);
    addWatch("", "AFTER", "after", presenter);
    for (const std::string& history : histories) {
        SCOPED_TRACE(history);
        EXPECT_TRUE(updateStoredHistory("TARGET", history).stored);
        EXPECT_EQ(readStoredHistory("TARGET"), history);
        EXPECT_EQ(readStoredHistory("BEFORE"), "before");
        EXPECT_EQ(readStoredHistory("AFTER"), "after");
        EXPECT_EQ(tableRows().size(), 3u);
    }
    EXPECT_EQ(presenter.shown, (std::vector{kSaved, kSaved, kSaved}));
}

TEST_F(WatchStoreTest, UpdateOfANumberThatIsNotStoredChangesNothing) {
    addWatch("", "A", "old", presenter);
    std::vector<TableRow> before = tableRows();
    updateStoredHistory("a", "new");
    updateStoredHistory("A ", "new");
    EXPECT_EQ(tableRows(), before);
}

TEST_F(WatchStoreTest, StoredHistoryIsEmptyForNullMissingRowsAndReadsBackOtherwise) {
    ASSERT_EQ(execute(gbk("insert into 关注 (exp) values ('NULLMSG')")), 101);
    addWatch("", "FULL", oneStepHistory("t", "中文"), presenter);

    EXPECT_EQ(readStoredHistory("NULLMSG"), "");
    EXPECT_EQ(readStoredHistory("NOTSTORED"), "");
    EXPECT_EQ(readStoredHistory("FULL"), oneStepHistory("t", "中文"));
}

TEST_F(WatchStoreTest, WatchListShowsRowsInTableOrderWithTheirLatestStep) {
    addWatch(gbk("中通"), "Z1", oneStepHistory("2024-01-05 13:45:10", "派件中"), presenter);
    addWatch(gbk("圆通"), "Y2", "{}", presenter);
    ASSERT_EQ(execute(gbk("insert into 关注 (time,home,exp) values ('t3','h3','N3')")), 101);
    addWatch("", "B4", "not json", presenter);
    std::vector<TableRow> table = tableRows();

    std::optional<std::vector<WatchListRow>> rows = readWatchList();

    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 4u);
    const std::string expectedLatest[] = {gbk("2024-01-05 13:45:10 派件中"), " ", " ", " "};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*rows)[i].serialNumber, std::to_string(i + 1));
        EXPECT_EQ((*rows)[i].time, table[i][0]);
        EXPECT_EQ((*rows)[i].company, table[i][1]);
        EXPECT_EQ((*rows)[i].waybill, table[i][2]);
        EXPECT_EQ((*rows)[i].latestStep, expectedLatest[i]);
    }

    removeWatch("Z1", presenter);
    rows = readWatchList();
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0].serialNumber, "1");
    EXPECT_EQ((*rows)[0].waybill, "Y2");
}

// 取件信息 comes from all the steps: the newest code with its place, none
// once a newer step says the parcel was taken out.
TEST_F(WatchStoreTest, WatchListRowsCarryThePickupInformationOfTheirSteps) {
    const std::string waiting =
        "{\"r\":[{\"time\":\"t2\",\"context\":\"请凭取件码 8-2-3015 取件\"},"
        "{\"time\":\"t1\",\"context\":\"快件已存放至【菜鸟驿站（幸福里店）】\"}]}";
    const std::string takenOut =
        "{\"r\":[{\"time\":\"t3\",\"context\":\"您的快件已取出\"}," + waiting.substr(6);
    addWatch("", "W1", gbk(waiting), presenter);
    addWatch("", "T2", gbk(takenOut), presenter);
    addWatch("", "E3", "not json", presenter);

    const auto rows = readWatchList();
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ(gbkToUtf8(rows->at(0).pickup), "8-2-3015 · 菜鸟驿站（幸福里店）");
    EXPECT_EQ(rows->at(0).latestStep, gbk("t2 请凭取件码 8-2-3015 取件"));
    EXPECT_EQ(rows->at(1).pickup, "");
    EXPECT_EQ(rows->at(2).pickup, "");
}

// Names live in a table of their own, made on the first name: table 关注
// keeps exactly its four columns, the list shows each name with its number,
// exactly as written (characters without a GBK form included), an empty
// name removes it and removing the number removes its name. Changed: names
// are UTF-8 in and out.
TEST_F(WatchStoreTest, NamesAreKeptBesideTheWatchTable) {
    addWatch("", "A1", "{}", presenter);
    addWatch("", "B2", "{}", presenter);
    addWatch("", "C3", "{}", presenter);
    std::string reason;
    ASSERT_EQ(setParcelName("A1", "妈妈的药", reason), NameSaving::Saved) << reason;
    ASSERT_EQ(setParcelName("B2", "x'; drop table 关注; --", reason), NameSaving::Saved) << reason;
    ASSERT_EQ(setParcelName("B2", "书", reason), NameSaving::Saved) << reason;
    const std::string outsideGbk = "\xF0\x9F\x93\xA6 𠮷野家 Ω";  // 📦 and a rare character
    ASSERT_EQ(setParcelName("C3", outsideGbk, reason), NameSaving::Saved) << reason;

    auto rows = readWatchList();
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ(rows->at(0).name, "妈妈的药");
    EXPECT_EQ(rows->at(1).name, "书");
    EXPECT_EQ(rows->at(2).name, outsideGbk);
    bool ok = false;
    SqliteStatement stored = watchDatabase.prepare(gbk("select name from 备注 where exp='C3'"), ok);
    ASSERT_TRUE(stored.stepHasRow());
    EXPECT_EQ(stored.columnUtf8(0), outsideGbk);
    stored.finalize();
    SqliteStatement columns = watchDatabase.prepare(gbk("PRAGMA table_info(\"关注\")"), ok);
    std::vector<std::string> names;
    while (columns.stepHasRow()) names.push_back(columns.columnText(1));
    columns.finalize();
    EXPECT_EQ(names, (std::vector<std::string>{"time", "home", "exp", "msg"}));

    ASSERT_EQ(setParcelName("B2", "", reason), NameSaving::Saved);
    ASSERT_EQ(setParcelName("C3", "", reason), NameSaving::Saved);
    removeWatch("A1", presenter);
    EXPECT_TRUE(readParcelNames().empty());
    addWatch("", "A1", "{}", presenter);
    EXPECT_EQ(readWatchList()->at(2).name, "");
}

// A 备注 that someone else made (other columns, or a view) turns names off
// for that file: naming says so, nothing is read from it, and neither
// naming nor removing a number touches it.
TEST_F(WatchStoreTest, AForeignNamesTableIsLeftAlone) {
    addWatch("", "A1", "{}", presenter);
    const struct {
        const char* make;
        const char* drop;
        bool holdsTheirs;
    } shapes[] = {
        {"create table 备注 (exp text, name text, note text)", "drop table 备注", true},
        {"create table 备注 (name text, exp text primary key)", "drop table 备注", true},
        {"create view 备注 as select exp, msg as name from 关注", "drop view 备注", false},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.make);
        ASSERT_EQ(execute(gbk(shape.make)), 101);
        if (shape.holdsTheirs) {
            ASSERT_EQ(execute(gbk("insert into 备注 (exp,name) values ('A1','theirs')")), 101);
        }
        std::string reason;
        EXPECT_EQ(setParcelName("A1", "妈妈的药", reason), NameSaving::ForeignTable);
        EXPECT_TRUE(readParcelNames().empty());
        EXPECT_EQ(readWatchList()->at(0).name, "");
        removeWatch("A1", presenter);
        addWatch("", "A1", "{}", presenter);
        if (shape.holdsTheirs) {
            bool ok = false;
            SqliteStatement theirs =
                watchDatabase.prepare(gbk("select name from 备注 where exp='A1'"), ok);
            ASSERT_TRUE(theirs.stepHasRow());
            EXPECT_EQ(theirs.columnText(0), "theirs");
            theirs.finalize();
        }
        ASSERT_EQ(execute(gbk(shape.drop)), 101);
    }
    std::string reason;
    EXPECT_EQ(setParcelName("A1", "妈妈的药", reason), NameSaving::Saved) << reason;
}

TEST_F(WatchStoreTest, EmptyTableGivesAnEmptyList) {
    std::optional<std::vector<WatchListRow>> rows = readWatchList();
    ASSERT_TRUE(rows.has_value());
    EXPECT_TRUE(rows->empty());
}

// The run directory is opened by its native name, whatever characters it
// holds, those without a GBK form included.
TEST(WatchStoreOpen, RunDirectoryOfAnyNameOpensAndStores) {
    for (const char* name : {"特别关注 目录", "björn", "한국", "Ελλάδα ½"}) {
        SCOPED_TRACE(name);
        TemporaryDirectory runDirectory(name);
        copyShippedDatabase(runDirectory.path());
        RecordingPresenter presenter;

        openWatchStore(runDirectory.path(), presenter);
        addWatch(gbk("顺丰"), "SF1", "{}", presenter);

        EXPECT_EQ(presenter.shown, std::vector{kSaved});
        EXPECT_EQ(isWatched("SF1"), 1);
        EXPECT_EQ(integrityCheck(), "ok");
    }
}

// How a broken follow.db is made: from nothing, or from a copy of the
// shipped one.
enum class Making { Missing, NotADatabase, OtherTable, OtherColumns, Damaged };

struct UnusableStore {
    const char* name;
    Making making;
    const char* fault;  // UTF-8, in the box after the file's name
};

void PrintTo(const UnusableStore& store, std::ostream* out) { *out << store.name; }

// Makes a database file whose table 关注 is spread over many pages, then
// overwrites one of its later pages with bytes that are no page at all.
void makeDamagedDatabase(const fs::path& file) {
    fs::copy_file(FOLLOW_DB_PATH, file);
    SqliteDatabase filler;
    ASSERT_TRUE(filler.open(file));
    for (int i = 0; i < 40; ++i) {
        bool ok = false;
        SqliteStatement insert = filler.prepare(
            gbk("insert into 关注 (time,home,exp,msg) values ('t','h',@exp,@msg)"), ok);
        insert.bindText("@exp", "N" + std::to_string(i));
        insert.bindText("@msg", std::string(3000, 'x'));
        ASSERT_EQ(insert.step(), 101);
        insert.finalize();
    }
    filler.close();
    const auto size = fs::file_size(file);
    std::FILE* out = std::fopen(file.c_str(), "r+b");
    ASSERT_NE(out, nullptr);
    std::fseek(out, static_cast<long>(size / 2), SEEK_SET);
    const std::string garbage(4096, '\x5A');
    std::fwrite(garbage.data(), 1, garbage.size(), out);
    std::fclose(out);
}

void makeStore(Making making, const fs::path& file) {
    const auto create = [&file](const char* sql) {
        SqliteDatabase creator;
        ASSERT_TRUE(creator.open(file, kOpenReadWrite | SQLITE_OPEN_CREATE));
        bool ok = false;
        SqliteStatement statement = creator.prepare(gbk(sql), ok);
        ASSERT_EQ(statement.step(), 101);
        statement.finalize();
    };
    switch (making) {
        case Making::Missing:
            break;
        case Making::NotADatabase: {
            std::FILE* out = std::fopen(file.c_str(), "wb");
            std::fputs("73100000010001\r\n73100000010002\r\n", out);
            std::fclose(out);
            break;
        }
        case Making::OtherTable:
            create("create table other (exp text)");
            break;
        case Making::OtherColumns:
            create("create table 关注 (time text, exp text unique, home text, msg text)");
            break;
        case Making::Damaged:
            makeDamagedDatabase(file);
            break;
    }
}

std::string fileBytes(const fs::path& file) {
    std::string bytes;
    if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            bytes.append(buffer, n);
        std::fclose(in);
    }
    return bytes;
}

class UnusableWatchStore : public ::testing::TestWithParam<UnusableStore> {};

// A follow.db that is no usable watch list is reported once, when the store
// opens, with the file's name and what is wrong; from then on every
// operation does nothing and shows nothing, and the file is left byte for
// byte as it was, no file appearing beside it.
TEST_P(UnusableWatchStore, IsReportedOnceAndThenActsAsMissing) {
    TemporaryDirectory runDirectory;
    const fs::path file = runDirectory.path() / "follow.db";
    ASSERT_NO_FATAL_FAILURE(makeStore(GetParam().making, file));
    const std::string bytesBefore = fileBytes(file);
    std::vector<fs::path> before(fs::directory_iterator(runDirectory.path()), {});
    RecordingPresenter presenter;

    openWatchStore(runDirectory.path(), presenter);
    std::vector<ShownMessage> shownAtOpen = presenter.shown;
    addWatch("", "A", "{}", presenter);
    removeWatch("A", presenter);
    const HistoryWrite write = updateStoredHistory("A", "{}");
    std::string failure = "untouched";

    ASSERT_EQ(shownAtOpen.size(), 1u);
    if (GetParam().making == Making::Missing) {
        EXPECT_EQ(shownAtOpen[0], kNoDatabase);
    } else {
        EXPECT_EQ(shownAtOpen[0].title, gbk("特别关注"));
        EXPECT_EQ(shownAtOpen[0].icon, MessageIcon::Error);
        const std::string& text = shownAtOpen[0].text;
        EXPECT_NE(text.find(file.string() + gbk(" 无法使用：") + gbk(GetParam().fault)),
                  std::string::npos)
            << gbkToUtf8(text);
        EXPECT_NE(text.find(gbk("您将无法进行保存关注记录！")), std::string::npos);
    }
    EXPECT_EQ(presenter.shown, shownAtOpen);
    EXPECT_FALSE(write.stored);
    EXPECT_EQ(isWatched("A"), 0);
    EXPECT_EQ(readStoredHistory("A"), "");
    EXPECT_FALSE(readWatchList(&failure).has_value());
    EXPECT_EQ(failure, "untouched");
    EXPECT_EQ(fileBytes(file), bytesBefore);
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(runDirectory.path()), {}), before);
}

INSTANTIATE_TEST_SUITE_P(
    Store, UnusableWatchStore,
    ::testing::Values(UnusableStore{"MissingFile", Making::Missing, ""},
                      UnusableStore{"NotADatabase", Making::NotADatabase, "不是 SQLite 数据库文件"},
                      UnusableStore{"NoWatchTable", Making::OtherTable, "缺少表“关注”"},
                      UnusableStore{"ColumnsInAnotherOrder", Making::OtherColumns, "缺少表“关注”"},
                      UnusableStore{"DamagedPage", Making::Damaged, "文件已损坏"}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program holds an exclusive lock: the read fails after the window
// thread's short wait and says why; the store stays usable.
TEST_F(WatchStoreTest, AListReadThatFailsSaysWhyAndReturnsNoRows) {
    addWatch("", "A", "{}", presenter);
    setWatchStoreWaits({std::chrono::milliseconds(50), std::chrono::milliseconds(50)});
    openWatchStore(runDirectory.path(), presenter);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2((runDirectory.path() / "follow.db").c_str(), &other,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    std::string failure;
    EXPECT_FALSE(readWatchList(&failure).has_value());
    EXPECT_EQ(failure, "database is locked");

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    setWatchStoreWaits({});
    failure.clear();
    ASSERT_TRUE(readWatchList(&failure).has_value());
    EXPECT_EQ(failure, "");
}

// Runs `body` as a user who may write only what is open to all: as root
// (whom file modes do not stop) in a child process under the nobody user.
void asUnprivilegedUser(const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        body();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

struct ReadOnlyCase {
    const char* name;
    fs::perms file;
    fs::perms folder;
    const char* fault;  // UTF-8
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.name; }

class ReadOnlyWatchStore : public ::testing::TestWithParam<ReadOnlyCase> {};

// A follow.db that cannot be written, or whose folder cannot (the journal is
// made there): one warning at open naming the file and the fault; the list
// is read; every change is refused with that reason, the indicator keeps
// describing the number, and the file stays as it was.
TEST_P(ReadOnlyWatchStore, ShowsTheListAndRefusesEveryChange) {
    TemporaryDirectory top;
    const fs::path folder = top.path() / "program";
    fs::create_directory(folder);
    copyShippedDatabase(folder);
    const fs::path file = folder / "follow.db";
    {
        RecordingPresenter presenter;
        openWatchStore(folder, presenter);
        addWatch(gbk("中通"), "R1", "{}", presenter);
        ASSERT_EQ(presenter.shown, std::vector{kSaved});
    }
    fs::permissions(top.path(), fs::perms::all);
    fs::permissions(file, GetParam().file);
    fs::permissions(folder, GetParam().folder);
    const std::string bytesBefore = fileBytes(file);

    asUnprivilegedUser([&] {
        RecordingPresenter presenter;
        openWatchStore(folder, presenter);
        ASSERT_EQ(presenter.shown.size(), 1u);
        EXPECT_EQ(presenter.shown[0].icon, MessageIcon::Warning);
        EXPECT_NE(presenter.shown[0].text.find(file.string() + gbk(" 不能写入：") +
                                               gbk(GetParam().fault)),
                  std::string::npos)
            << gbkToUtf8(presenter.shown[0].text);
        presenter.shown.clear();

        const auto rows = readWatchList();
        ASSERT_TRUE(rows.has_value());
        ASSERT_EQ(rows->size(), 1u);
        EXPECT_EQ(rows->at(0).waybill, "R1");

        const std::string refusal = watchStoreWriteRefusal();
        EXPECT_NE(refusal.find(gbk(GetParam().fault)), std::string::npos);
        addWatch("", "R2", "{}", presenter);
        removeWatch("R1", presenter);
        bool indicatorSet = false;
        ::toggleWatch(
            "R2", kNotWatchedColour, "", "{}",
            [&indicatorSet](const WatchIndicator&) { indicatorSet = true; }, presenter);
        EXPECT_FALSE(indicatorSet);
        EXPECT_EQ(presenter.shown,
                  (std::vector<ShownMessage>{{refusal, gbk("增加关注"), MessageIcon::Error},
                                             {refusal, gbk("删除关注"), MessageIcon::Error},
                                             {refusal, gbk("增加关注"), MessageIcon::Error}}));
        const HistoryWrite write = updateStoredHistory("R1", "new");
        EXPECT_FALSE(write.stored);
        EXPECT_EQ(write.reason, refusal);
        EXPECT_EQ(isWatched("R1"), 1);
        EXPECT_EQ(isWatched("R2"), 0);
    });
    EXPECT_EQ(fileBytes(file), bytesBefore);
    fs::permissions(folder, fs::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(
    Store, ReadOnlyWatchStore,
    ::testing::Values(
        ReadOnlyCase{"ReadOnlyFile",
                     fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                     fs::perms::all, "文件只读"},
        ReadOnlyCase{"ReadOnlyFolder", fs::perms::all,
                     fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                     "所在文件夹不能写入"}),
    [](const auto& info) { return std::string(info.param.name); });
