// A follow.db made by someone else (the command line's --database names
// any file) is input, not code: a file whose 关注, 备注 or 提醒 is not a
// plain table, or that carries a trigger or a view on one of them, is
// refused when opened, before any statement of ours could run what it
// declares; names are read only for the parcels listed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "store/watch_store.h"
#include "store_test_support.h"
#include "text/charset.h"

namespace {

// Runs `utf8Sql` (statements separated by ";") on `file` through a plain
// connection, as the file's maker would.
void craft(const std::filesystem::path& file, const std::string& utf8Sql) {
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &connection), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(connection, utf8Sql.c_str(), nullptr, nullptr, &error);
    const std::string reason = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(connection);
    ASSERT_EQ(rc, SQLITE_OK) << reason;
}

struct CraftedCase {
    const char* name;
    const char* sql;
    WatchFileFault fault;  // None: the file is fit for use
    const char* table;     // the table the refusal names
};

class HostileDatabaseTest : public ::testing::TestWithParam<CraftedCase> {};

TEST_P(HostileDatabaseTest, IsRefusedWhenOpenedOrUsedAsItIs) {
    const CraftedCase& c = GetParam();
    TemporaryDirectory directory;
    copyShippedDatabase(directory.path());
    craft(directory.path() / "follow.db",
          "insert into 关注 values ('t', 'h', 'KEEP', '{}');"
          "create table 备注 (exp text primary key, name text not null);" +
              std::string(c.sql));
    WatchStore store;
    const StoreOpening opening = store.open(directory.path());
    if (c.fault == WatchFileFault::None) {
        EXPECT_EQ(opening.health, StoreHealth::Usable) << gbkToUtf8(opening.problem.reason);
        EXPECT_EQ(store.removeWatch("KEEP").kind, WatchChange::Done);
        EXPECT_FALSE(store.isWatched("KEEP"));
        return;
    }
    EXPECT_EQ(opening.health, StoreHealth::Unusable);
    EXPECT_EQ(opening.problem, (WatchFileProblem{c.fault, gbk(c.table)}));
    // Nothing of ours runs on it: no list, no change.
    EXPECT_FALSE(store.readWatchList().has_value());
    EXPECT_EQ(store.addWatch("", "NEW", "{}").kind, WatchChange::NotRun);
    EXPECT_EQ(store.removeWatch("KEEP").kind, WatchChange::NotRun);
}

INSTANTIATE_TEST_SUITE_P(
    Store, HostileDatabaseTest,
    ::testing::Values(
        CraftedCase{"RecursiveView",
                    "alter table 关注 rename to old;"
                    "create view 关注 (time, home, exp, msg) as with recursive r(n) as "
                    "(select 1 union all select n + 1 from r) select n, n, n, n from r",
                    WatchFileFault::NotAPlainTable, "关注"},
        CraftedCase{"ReinsertingTrigger",
                    "create trigger keep after delete on 关注 begin insert into 关注 "
                    "values (old.time, old.home, old.exp, old.msg); end",
                    WatchFileFault::TriggerOrView, "关注"},
        CraftedCase{"RandomblobTrigger",
                    "create table ballast (x); create trigger fill after insert on 关注 "
                    "begin insert into ballast select randomblob(1000000) from "
                    "(with recursive r(n) as (select 1 union all select n + 1 from r "
                    "where n < 3000) select n from r); end",
                    WatchFileFault::TriggerOrView, "关注"},
        CraftedCase{"TriggerOnTheNames",
                    "create trigger rename after insert on 备注 begin "
                    "update 关注 set msg = 'x'; end",
                    WatchFileFault::TriggerOrView, "备注"},
        CraftedCase{"ViewOverTheNames", "create view everyone as select * from 备注",
                    WatchFileFault::TriggerOrView, "备注"},
        CraftedCase{"NoticesAsAView", "create view 提醒 (exp, step) as select 'KEEP', 'told'",
                    WatchFileFault::NotAPlainTable, "提醒"},
        CraftedCase{"IndexAndForeignTrigger",
                    "create index by_time on 关注 (time); create table other (x);"
                    "create trigger theirs after insert on other begin select 1; end",
                    WatchFileFault::None, ""}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A 备注 far longer than the list: the list reads the names of its own
// parcels, and nothing of the rest.
TEST_F(WatchStoreTest, NamesAreReadForTheListedParcelsOnly) {
    watch("A1");
    watch("B2");
    craft(file(),
          "create table 备注 (exp text primary key, name text not null);"
          "create table 提醒 (exp text primary key, step text not null);"
          "insert into 备注 select 'X' || n, 'stranger' from (with recursive r(n) as "
          "(select 1 union all select n + 1 from r where n < 200000) select n from r);"
          "insert into 备注 values ('B2', '书');"
          "insert into 提醒 select 'X' || n, 'step' from (with recursive r(n) as "
          "(select 1 union all select n + 1 from r where n < 1000) select n from r);"
          "insert into 提醒 values ('A1', 'told');");
    const auto rows = store.readWatchList();
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(rows->at(0).name, "");
    EXPECT_EQ(rows->at(1).name, "书");
    EXPECT_EQ(store.readNoticedSteps(), (std::map<std::string, std::string>{{"A1", "told"}}));
}

}  // namespace
