#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "sqlite_write_lock.h"
#include "store/watch_store.h"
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

// Added at 2024-01-05 13:45:10; the stored time has two blanks between date
// and time, and the hour follows the clock the store was given.
class WatchStoreClockTest : public WatchStoreTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WatchStoreClockTest, AddStoresTimeCompanyNumberAndHistory) {
    WatchStore clocked({}, GetParam());
    ASSERT_EQ(clocked.open(runDirectory.path()).health, StoreHealth::Usable);
    std::string history = oneStepHistory("2024-01-05 13:45:10", "已签收");
    const WatchChangeOutcome outcome =
        clocked.addWatch(gbk("中通"), "YT1001", history, DateTime{2024, 1, 5, 13, 45, 10});

    EXPECT_EQ(outcome.kind, WatchChange::Done);
    EXPECT_FALSE(outcome.failure.failed());
    std::vector<TableRow> rows = tableRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], GetParam() ? "2024-01-05  13:45:10" : "2024-01-05  01:45:10");
    EXPECT_EQ(rows[0][1], gbk("中通"));
    EXPECT_EQ(rows[0][2], "YT1001");
    EXPECT_EQ(rows[0][3], history);
    EXPECT_TRUE(store.isWatched("YT1001"));
}

INSTANTIATE_TEST_SUITE_P(Store, WatchStoreClockTest, ::testing::Values(true, false),
                         [](const auto& tested) {
                             return std::string(tested.param ? "Clock24Hour" : "Clock12Hour");
                         });

TEST_F(WatchStoreTest, SecondAddOfTheSameNumberIsRefusedAndLeavesTheTableAsItWas) {
    watch("YT1001", "{}", gbk("中通"));
    std::vector<TableRow> before = tableRows();

    const WatchChangeOutcome again =
        store.addWatch(gbk("圆通"), "YT1001", oneStepHistory("t", "c"));

    EXPECT_EQ(again.kind, WatchChange::Duplicate);
    EXPECT_EQ(again.failure.fault, WriteFault::Database);
    EXPECT_NE(again.failure.reason.find("UNIQUE constraint failed"), std::string::npos)
        << again.failure.reason;
    EXPECT_EQ(tableRows(), before);
}

// Numbers are stored as typed, a blank one too, and compared by exact text.
TEST_F(WatchStoreTest, NumbersCompareByExactText) {
    watch(" 123");
    EXPECT_TRUE(store.isWatched(" 123"));
    EXPECT_FALSE(store.isWatched("123"));
    EXPECT_FALSE(store.isWatched("123 "));

    watch("123");
    watch("abc");
    EXPECT_FALSE(store.isWatched("ABC"));
    watch(" ");
    EXPECT_TRUE(store.isWatched(" "));
    EXPECT_FALSE(store.isWatched(""));
    const std::vector<TableRow> rows = tableRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3][2], " ");
}

TEST_F(WatchStoreTest, RemovingANumberThatIsNotStoredReportsSuccessAndDeletesNothing) {
    watch("KEEP");

    for (const char* missing : {"MISSING", "KEEP "}) {
        const WatchChangeOutcome outcome = store.removeWatch(missing);
        EXPECT_EQ(outcome.kind, WatchChange::Done) << missing;
        EXPECT_FALSE(outcome.failure.failed()) << missing;
    }
    EXPECT_TRUE(store.isWatched("KEEP"));
}

TEST_F(WatchStoreTest, RemoveDeletesOnlyThatRow) {
    for (const char* number : {"A", "B", "C"}) watch(number);

    EXPECT_EQ(store.removeWatch("B").kind, WatchChange::Done);

    EXPECT_TRUE(store.isWatched("A"));
    EXPECT_FALSE(store.isWatched("B"));
    EXPECT_TRUE(store.isWatched("C"));
}

// A statement refused by the database for a reason of its own: the add and
// the remove fail with the database's reason, and only the exact-case
// library message counts as a duplicate.
TEST_F(WatchStoreTest, FailedStatementsFailWithTheDatabasesReason) {
    watch("KEEP");
    ASSERT_EQ(execute(gbk("create trigger refuse_insert before insert on 关注 begin "
                          "select raise(abort, 'unique constraint failed: lower case'); end")),
              101);
    ASSERT_EQ(execute(gbk("create trigger refuse_delete before delete on 关注 begin "
                          "select raise(abort, 'refused'); end")),
              101);

    const WatchChangeOutcome added = store.addWatch("", "NEW", "{}");
    const WatchChangeOutcome removed = store.removeWatch("KEEP");

    EXPECT_EQ(added.kind, WatchChange::Failed);
    EXPECT_EQ(added.failure,
              (WriteFailure{WriteFault::Database, {}, {}, "unique constraint failed: lower case"}));
    EXPECT_EQ(removed.kind, WatchChange::Failed);
    EXPECT_EQ(removed.failure, (WriteFailure{WriteFault::Database, {}, {}, "refused"}));
    EXPECT_FALSE(store.isWatched("NEW"));
    EXPECT_TRUE(store.isWatched("KEEP"));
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
    watch("BEFORE", "before");
    watch("TARGET", "target");
    watch("AFTER", "after");
    WatchStore::HistoryWriter writer = store.historyWriter();
    for (const std::string& history : histories) {
        SCOPED_TRACE(history);
        const HistoryWrite write = writer.updateStoredHistory("TARGET", history);
        EXPECT_TRUE(write.stored);
        EXPECT_FALSE(write.failure.failed());
        EXPECT_EQ(store.readStoredHistory("TARGET"), history);
        EXPECT_EQ(store.readStoredHistory("BEFORE"), "before");
        EXPECT_EQ(store.readStoredHistory("AFTER"), "after");
        EXPECT_EQ(tableRows().size(), 3u);
    }
}

// A number no longer stored counts as stored: there is nothing to keep.
TEST_F(WatchStoreTest, UpdateOfANumberThatIsNotStoredChangesNothing) {
    watch("A", "old");
    std::vector<TableRow> before = tableRows();
    WatchStore::HistoryWriter writer = store.historyWriter();
    EXPECT_TRUE(writer.updateStoredHistory("a", "new").stored);
    EXPECT_TRUE(writer.updateStoredHistory("A ", "new").stored);
    EXPECT_EQ(tableRows(), before);
}

TEST_F(WatchStoreTest, StoredHistoryIsEmptyForNullMissingRowsAndReadsBackOtherwise) {
    ASSERT_EQ(execute(gbk("insert into 关注 (exp) values ('NULLMSG')")), 101);
    watch("FULL", oneStepHistory("t", "中文"));

    EXPECT_EQ(store.readStoredHistory("NULLMSG"), "");
    EXPECT_EQ(store.readStoredHistory("NOTSTORED"), "");
    EXPECT_EQ(store.readStoredHistory("FULL"), oneStepHistory("t", "中文"));
}

TEST_F(WatchStoreTest, WatchListGivesTheRowsInTableOrderWithTheirStoredHistories) {
    watch("Z1", oneStepHistory("2024-01-05 13:45:10", "派件中"), gbk("中通"));
    watch("Y2", "{}", gbk("圆通"));
    ASSERT_EQ(execute(gbk("insert into 关注 (time,home,exp) values ('t3','h3','N3')")), 101);
    watch("B4", "not json");
    std::vector<TableRow> table = tableRows();

    std::optional<std::vector<StoredWatch>> rows = store.readWatchList();

    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*rows)[i].time, table[i][0]);
        EXPECT_EQ((*rows)[i].company, table[i][1]);
        EXPECT_EQ((*rows)[i].waybill, table[i][2]);
        EXPECT_EQ((*rows)[i].history, table[i][3]);
    }
    EXPECT_EQ((*rows)[2].history, "");

    ASSERT_EQ(store.removeWatch("Z1").kind, WatchChange::Done);
    rows = store.readWatchList();
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0].waybill, "Y2");
}

// Names live in a table of their own, made on the first name: table 关注
// keeps exactly its four columns, the list shows each name with its number,
// exactly as written (characters without a GBK form included), an empty
// name removes it and removing the number removes its name. Changed: names
// are UTF-8 in and out.
TEST_F(WatchStoreTest, NamesAreKeptBesideTheWatchTable) {
    for (const char* number : {"A1", "B2", "C3"}) watch(number);
    WriteFailure failure;
    ASSERT_EQ(store.setParcelName("A1", "妈妈的药", failure), NameSaving::Saved) << failure.reason;
    ASSERT_EQ(store.setParcelName("B2", "x'; drop table 关注; --", failure), NameSaving::Saved)
        << failure.reason;
    ASSERT_EQ(store.setParcelName("B2", "书", failure), NameSaving::Saved) << failure.reason;
    const std::string outsideGbk = "\xF0\x9F\x93\xA6 𠮷野家 Ω";  // 📦 and a rare character
    ASSERT_EQ(store.setParcelName("C3", outsideGbk, failure), NameSaving::Saved) << failure.reason;

    auto rows = store.readWatchList();
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ(rows->at(0).name, "妈妈的药");
    EXPECT_EQ(rows->at(1).name, "书");
    EXPECT_EQ(rows->at(2).name, outsideGbk);
    EXPECT_EQ(firstColumn(gbk("select name from 备注 where exp='C3'")),
              std::vector<std::string>{outsideGbk});
    EXPECT_EQ(firstColumn(gbk("select name from pragma_table_info('关注') order by cid")),
              (std::vector<std::string>{"time", "home", "exp", "msg"}));
    EXPECT_EQ(store.readParcelNames(), (std::map<std::string, std::string>{
                                           {"A1", "妈妈的药"}, {"B2", "书"}, {"C3", outsideGbk}}));

    ASSERT_EQ(store.setParcelName("B2", "", failure), NameSaving::Saved);
    ASSERT_EQ(store.setParcelName("C3", "", failure), NameSaving::Saved);
    ASSERT_EQ(store.removeWatch("A1").kind, WatchChange::Done);
    EXPECT_TRUE(store.readParcelNames().empty());
    watch("A1");
    EXPECT_EQ(store.readWatchList()->at(2).name, "");
}

// A 备注 that someone else made (other columns, or a view) turns names off
// for that file: naming says so, nothing is read from it, and neither
// naming nor removing a number touches it.
TEST_F(WatchStoreTest, AForeignNamesTableIsLeftAlone) {
    watch("A1");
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
        WriteFailure failure;
        EXPECT_EQ(store.setParcelName("A1", "妈妈的药", failure), NameSaving::ForeignTable);
        EXPECT_TRUE(store.readParcelNames().empty());
        EXPECT_EQ(store.readWatchList()->at(0).name, "");
        EXPECT_EQ(store.removeWatch("A1").kind, WatchChange::Done);
        EXPECT_FALSE(store.isWatched("A1"));
        watch("A1");
        if (shape.holdsTheirs) {
            EXPECT_EQ(firstColumn(gbk("select name from 备注 where exp='A1'")),
                      std::vector<std::string>{"theirs"});
        }
        ASSERT_EQ(execute(gbk(shape.drop)), 101);
    }
    WriteFailure failure;
    EXPECT_EQ(store.setParcelName("A1", "妈妈的药", failure), NameSaving::Saved) << failure.reason;
}

TEST_F(WatchStoreTest, EmptyTableGivesAnEmptyList) {
    std::optional<std::vector<StoredWatch>> rows = store.readWatchList();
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
        WatchStore store;

        const StoreOpening opening = store.open(runDirectory.path());
        const WatchChangeOutcome added = store.addWatch(gbk("顺丰"), "SF1", "{}");

        EXPECT_EQ(opening.health, StoreHealth::Usable);
        EXPECT_EQ(added.kind, WatchChange::Done);
        EXPECT_TRUE(store.isWatched("SF1"));
        EXPECT_TRUE(store.historyWriter().updateStoredHistory("SF1", "new").stored);
        EXPECT_EQ(store.readStoredHistory("SF1"), "new");
        EXPECT_EQ(integrityCheck(runDirectory.path() / "follow.db"), "ok");
    }
}

// How a broken follow.db is made: from nothing, or from a copy of the
// shipped one.
enum class Making { Missing, NotADatabase, OtherTable, OtherColumns, Damaged };

struct UnusableStore {
    const char* name;
    Making making;
    WatchFileFault fault;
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

// A follow.db that is no usable watch list is found out once, when the
// store opens, with the file's name and what is wrong; from then on every
// operation does nothing (no statement runs, so nothing is worth telling),
// and the file is left byte for byte as it was, no file appearing beside it.
TEST_P(UnusableWatchStore, IsReportedAtOpenAndThenActsAsMissing) {
    TemporaryDirectory runDirectory;
    const fs::path file = runDirectory.path() / "follow.db";
    ASSERT_NO_FATAL_FAILURE(makeStore(GetParam().making, file));
    const std::string bytesBefore = fileBytes(file);
    std::vector<fs::path> before(fs::directory_iterator(runDirectory.path()), {});
    WatchStore store;

    const StoreOpening opening = store.open(runDirectory.path());
    const WatchChangeOutcome added = store.addWatch("", "A", "{}");
    const WatchChangeOutcome removed = store.removeWatch("A");
    const HistoryWrite write = store.historyWriter().updateStoredHistory("A", "{}");
    std::string failure = "untouched";

    EXPECT_EQ(opening.file, file.string());
    if (GetParam().making == Making::Missing) {
        EXPECT_EQ(opening.health, StoreHealth::Missing);
    } else {
        EXPECT_EQ(opening.health, StoreHealth::Unusable);
    }
    EXPECT_EQ(opening.problem.fault, GetParam().fault) << gbkToUtf8(opening.problem.reason);
    EXPECT_FALSE(store.writeRefusal().failed());
    EXPECT_EQ(added.kind, WatchChange::NotRun);
    EXPECT_EQ(removed.kind, WatchChange::NotRun);
    EXPECT_FALSE(write.stored);
    EXPECT_EQ(write.failure.fault, WriteFault::NoStore);
    EXPECT_FALSE(store.isWatched("A"));
    EXPECT_EQ(store.readStoredHistory("A"), "");
    EXPECT_TRUE(store.readParcelNames().empty());
    EXPECT_FALSE(store.readWatchList(&failure).has_value());
    EXPECT_EQ(failure, "untouched");
    EXPECT_EQ(fileBytes(file), bytesBefore);
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(runDirectory.path()), {}), before);
}

INSTANTIATE_TEST_SUITE_P(
    Store, UnusableWatchStore,
    ::testing::Values(
        UnusableStore{"MissingFile", Making::Missing, WatchFileFault::None},
        UnusableStore{"NotADatabase", Making::NotADatabase, WatchFileFault::NotADatabase},
        UnusableStore{"NoWatchTable", Making::OtherTable, WatchFileFault::NoWatchTable},
        UnusableStore{"ColumnsInAnotherOrder", Making::OtherColumns, WatchFileFault::NoWatchTable},
        UnusableStore{"DamagedPage", Making::Damaged, WatchFileFault::Damaged}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Another program holds an exclusive lock: the read fails after the window
// thread's short wait and says why; the store stays usable.
TEST_F(WatchStoreTest, AListReadThatFailsSaysWhyAndReturnsNoRows) {
    watch("A");
    WatchStore briefWait({std::chrono::milliseconds(50), std::chrono::milliseconds(50)});
    ASSERT_EQ(briefWait.open(runDirectory.path()).health, StoreHealth::Usable);
    auto lock = std::make_unique<SqliteWriteLock>(file(), true);
    ASSERT_TRUE(lock->locked());

    std::string failure;
    EXPECT_FALSE(briefWait.readWatchList(&failure).has_value());
    EXPECT_EQ(failure, "database is locked");

    lock.reset();
    failure.clear();
    const auto rows = briefWait.readWatchList(&failure);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->size(), 1u);
    EXPECT_EQ(failure, "");
}

struct UnremovableCase {
    const char* name;
    const char* refusal;  // a trigger that refuses a delete; nullptr: a lock held elsewhere
    const char* reason;   // the database's
};

void PrintTo(const UnremovableCase& c, std::ostream* out) { *out << c.name; }

class WatchStoreRemovalTest : public WatchStoreTest,
                              public ::testing::WithParamInterface<UnremovableCase> {};

// A removal deletes the row and its name in one transaction: when any part
// of it cannot be done, neither is, and the number keeps its name, also
// once the cause is gone. Had the name gone in a write of its own after
// the row, a failure between them would have kept one without the other.
TEST_P(WatchStoreRemovalTest, ARemovalThatFailsKeepsBothTheRowAndItsName) {
    const UnremovableCase& c = GetParam();
    WatchStore briefWait({std::chrono::milliseconds(50), std::chrono::milliseconds(50)});
    ASSERT_EQ(briefWait.open(runDirectory.path()).health, StoreHealth::Usable);
    watch("N1");
    watch("OTHER");
    WriteFailure failure;
    ASSERT_EQ(store.setParcelName("N1", "妈妈的药", failure), NameSaving::Saved) << failure.reason;
    ASSERT_EQ(store.setParcelName("OTHER", "书", failure), NameSaving::Saved) << failure.reason;
    const std::vector<TableRow> rowsBefore = tableRows();
    std::unique_ptr<SqliteWriteLock> lock;
    if (c.refusal) {
        ASSERT_EQ(execute(gbk(c.refusal)), 101);
    } else {
        lock = std::make_unique<SqliteWriteLock>(file());
        ASSERT_TRUE(lock->locked());
    }

    const WatchChangeOutcome removed = briefWait.removeWatch("N1");

    EXPECT_EQ(removed.kind, WatchChange::Failed);
    EXPECT_EQ(removed.failure, (WriteFailure{WriteFault::Database, {}, {}, c.reason}));
    lock.reset();
    EXPECT_EQ(tableRows(), rowsBefore);
    EXPECT_EQ(briefWait.readParcelNames(),
              (std::map<std::string, std::string>{{"N1", "妈妈的药"}, {"OTHER", "书"}}));
    EXPECT_EQ(firstColumn(gbk("select name from 备注 order by exp")),
              (std::vector<std::string>{"妈妈的药", "书"}));
    EXPECT_EQ(integrityCheck(), "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Store, WatchStoreRemovalTest,
    ::testing::Values(UnremovableCase{"RowRefused",
                                      "create trigger keep_row before delete on 关注 begin "
                                      "select raise(abort, 'row kept'); end",
                                      "row kept"},
                      UnremovableCase{"NameRefused",
                                      "create trigger keep_name before delete on 备注 begin "
                                      "select raise(abort, 'name kept'); end",
                                      "name kept"},
                      UnremovableCase{"WriteLockHeldElsewhere", nullptr, "database is locked"}),
    [](const auto& tested) { return std::string(tested.param.name); });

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
    WatchFileFault fault;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.name; }

class ReadOnlyWatchStore : public ::testing::TestWithParam<ReadOnlyCase> {};

// A follow.db that cannot be written, or whose folder cannot (the journal is
// made there): found out at open, naming the file and the fault; the list
// is read; every change is refused with the reason that names them, and
// the file stays as it was.
TEST_P(ReadOnlyWatchStore, ShowsTheListAndRefusesEveryChange) {
    TemporaryDirectory top;
    const fs::path folder = top.path() / "program";
    fs::create_directory(folder);
    copyShippedDatabase(folder);
    const fs::path file = folder / "follow.db";
    {
        WatchStore store;
        ASSERT_EQ(store.open(folder).health, StoreHealth::Usable);
        ASSERT_EQ(store.addWatch(gbk("中通"), "R1", "{}").kind, WatchChange::Done);
    }
    fs::permissions(top.path(), fs::perms::all);
    fs::permissions(file, GetParam().file);
    fs::permissions(folder, GetParam().folder);
    const std::string bytesBefore = fileBytes(file);

    asUnprivilegedUser([&] {
        WatchStore store;
        const StoreOpening opening = store.open(folder);
        EXPECT_EQ(opening.health, StoreHealth::ReadOnly);
        EXPECT_EQ(opening.file, file.string());
        EXPECT_EQ(opening.problem.fault, GetParam().fault) << gbkToUtf8(opening.problem.reason);

        const auto rows = store.readWatchList();
        ASSERT_TRUE(rows.has_value());
        ASSERT_EQ(rows->size(), 1u);
        EXPECT_EQ(rows->at(0).waybill, "R1");

        const WriteFailure refusal = store.writeRefusal();
        EXPECT_EQ(refusal,
                  (WriteFailure{WriteFault::ReadOnly, file.string(), opening.problem, {}}));
        for (const WatchChangeOutcome& change :
             {store.addWatch("", "R2", "{}"), store.removeWatch("R1")}) {
            EXPECT_EQ(change.kind, WatchChange::Refused);
            EXPECT_EQ(change.failure, refusal);
        }
        WriteFailure failure;
        EXPECT_EQ(store.setParcelName("R1", "书", failure), NameSaving::Failed);
        EXPECT_EQ(failure, refusal);
        const HistoryWrite write = store.historyWriter().updateStoredHistory("R1", "new");
        EXPECT_FALSE(write.stored);
        EXPECT_EQ(write.failure, refusal);
        EXPECT_TRUE(store.isWatched("R1"));
        EXPECT_FALSE(store.isWatched("R2"));
        EXPECT_EQ(store.readStoredHistory("R1"), "{}");
    });
    EXPECT_EQ(fileBytes(file), bytesBefore);
    fs::permissions(folder, fs::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(
    Store, ReadOnlyWatchStore,
    ::testing::Values(
        ReadOnlyCase{"ReadOnlyFile",
                     fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                     fs::perms::all, WatchFileFault::ReadOnlyFile},
        ReadOnlyCase{"ReadOnlyFolder", fs::perms::all,
                     fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                     WatchFileFault::FolderNotWritable}),
    [](const auto& tested) { return std::string(tested.param.name); });
