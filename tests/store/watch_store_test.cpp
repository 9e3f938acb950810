#include <gtest/gtest.h>

#include <sqlite3.h>

#include "store/watch_database.h"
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
        updateStoredHistory("TARGET", history);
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

struct UnusableStore {
    const char* name;
    bool fileExists;
};

void PrintTo(const UnusableStore& store, std::ostream* out) { *out << store.name; }

class UnusableWatchStore : public ::testing::TestWithParam<UnusableStore> {};

// Without a usable table every operation does nothing and shows nothing; only
// a missing file is reported, once, when the store opens, and no file ever
// appears.
TEST_P(UnusableWatchStore, EveryOperationDoesNothingAndShowsNothing) {
    TemporaryDirectory runDirectory;
    if (GetParam().fileExists) {
        SqliteDatabase creator;
        ASSERT_TRUE(
            creator.open(runDirectory.path() / "follow.db", kOpenReadWrite | SQLITE_OPEN_CREATE));
        bool ok = false;
        SqliteStatement statement = creator.prepare("create table other (exp text)", ok);
        ASSERT_EQ(statement.step(), 101);
    }
    std::vector<fs::path> before(fs::directory_iterator(runDirectory.path()), {});
    RecordingPresenter presenter;

    openWatchStore(runDirectory.path(), presenter);
    std::vector<ShownMessage> shownAtOpen = presenter.shown;
    addWatch("", "A", "{}", presenter);
    removeWatch("A", presenter);
    updateStoredHistory("A", "{}");

    EXPECT_EQ(shownAtOpen,
              GetParam().fileExists ? std::vector<ShownMessage>{} : std::vector{kNoDatabase});
    EXPECT_EQ(presenter.shown, shownAtOpen);
    EXPECT_EQ(isWatched("A"), 0);
    EXPECT_EQ(readStoredHistory("A"), "");
    EXPECT_FALSE(readWatchList().has_value());
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(runDirectory.path()), {}), before);
}

INSTANTIATE_TEST_SUITE_P(Store, UnusableWatchStore,
                         ::testing::Values(UnusableStore{"MissingFile", false},
                                           UnusableStore{"NoWatchTable", true}),
                         [](const auto& info) { return std::string(info.param.name); });
