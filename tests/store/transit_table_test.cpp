// Table 时效: kept across a restart, one row per waybill with the newer
// signing, the oldest signed dropped past the limit, written in a pass's own
// history transaction, 关注 left with its four columns, and a 时效 of
// another shape never read or written.
#include "store/transit_table.h"

#include <gtest/gtest.h>

#include "store_test_support.h"
#include "text/charset.h"

namespace {

// Every record has company 中通 and the same shipping time, so records differ only by waybill,
// signing time and origin. Texts are GBK, as the store takes them.
TransitRecord record(const char* waybill, const char* signedAt, const char* origin = "杭州") {
    return {waybill, gbk("中通"), gbk(origin), "2024-03-01 08:00:00", signedAt};
}

// The watch-store fixture under a suite name of its own.
class TransitTableTest : public WatchStoreTest {};

TEST_F(TransitTableTest, KeptAcrossARestart) {
    WriteFailure failure;
    // A2's origin is empty and is still kept.
    ASSERT_EQ(store.keepTransits(
                  {record("A1", "2024-03-03 10:00:00"), record("A2", "2024-03-02 10:00:00", "")},
                  failure),
              NameSaving::Saved)
        << gbkToUtf8(failure.reason);

    // A second store on the same directory sees only what the file holds.
    WatchStore restarted;
    ASSERT_EQ(restarted.open(runDirectory.path()).health, StoreHealth::Usable);
    // Read back with the earliest signing first: A2 (03-02) before A1 (03-03), not in the order
    // they were kept.
    EXPECT_EQ(restarted.readTransits(),
              (std::vector<TransitRecord>{record("A2", "2024-03-02 10:00:00", ""),
                                          record("A1", "2024-03-03 10:00:00")}));
    // Keeping transits added no column to 关注.
    EXPECT_EQ(firstColumn(gbk("select name from pragma_table_info('关注')")),
              (std::vector<std::string>{"time", "home", "exp", "msg"}));
}

TEST_F(TransitTableTest, OneRowPerWaybillWithTheNewerSigning) {
    WriteFailure failure;
    ASSERT_EQ(store.keepTransits({record("A1", "2024-03-03 10:00:00")}, failure),
              NameSaving::Saved);
    // 03-05 is newer than the kept 03-03, so this row, with 广州, replaces it.
    ASSERT_EQ(store.keepTransits({record("A1", "2024-03-05 10:00:00", "广州")}, failure),
              NameSaving::Saved);
    // 03-04 is older than the kept 03-05, so 义乌 is not stored and the 03-05 row stays.
    ASSERT_EQ(store.keepTransits({record("A1", "2024-03-04 10:00:00", "义乌")}, failure),
              NameSaving::Saved);
    EXPECT_EQ(store.readTransits(),
              (std::vector<TransitRecord>{record("A1", "2024-03-05 10:00:00", "广州")}));
}

TEST_F(TransitTableTest, OldestSignedDroppedPastTheLimit) {
    SqliteDatabase database;
    ASSERT_TRUE(database.open(file()));
    std::string error;
    // Uses the table's own functions, so the limit, the last argument of transitWrites, can be set
    // to 2.
    ASSERT_TRUE(makeTransitTable(database, error)) << error;
    bool ok = false;
    std::vector<SqliteStatement> writes =
        transitWrites(database,
                      {record("A1", "2024-03-05 10:00:00"), record("A2", "2024-03-01 10:00:00"),
                       record("A3", "2024-03-04 10:00:00"), record("A4", "2024-03-02 10:00:00")},
                      ok, 2);
    ASSERT_TRUE(ok);
    // Each prepared write finishes with 101, SQLite's done code.
    for (SqliteStatement& write : writes) EXPECT_EQ(write.step(), 101);
    writes.clear();
    // With room for two, the newest signings stay: A1 (03-05) and A3 (03-04). A2 (03-01) and A4
    // (03-02) are dropped, and the rows read back earliest first.
    EXPECT_EQ(readTransitRecords(database),
              (std::vector<TransitRecord>{record("A3", "2024-03-04 10:00:00"),
                                          record("A1", "2024-03-05 10:00:00")}));
}

TEST_F(TransitTableTest, PassWritesItInTheHistoryTransaction) {
    watch("A1");
    WatchStore::HistoryWriter writer = store.historyWriter();
    // The third argument carries the transit records that this history write stores.
    const HistoryWrite write =
        writer.updateStoredHistory("A1", R"({"r":[{"time":"2024-03-03 10:00:00","context":"x"}]})",
                                   {record("A1", "2024-03-03 10:00:00")});
    ASSERT_TRUE(write.stored) << gbkToUtf8(write.failure.reason);
    EXPECT_EQ(store.readTransits(),
              (std::vector<TransitRecord>{record("A1", "2024-03-03 10:00:00")}));
}

TEST(TransitTable, ForeignTableLeftAlone) {
    TemporaryDirectory runDirectory;
    copyShippedDatabase(runDirectory.path());
    const std::filesystem::path file = runDirectory.path() / "follow.db";
    // A 时效 of another shape, made before the store opens.
    ASSERT_EQ(execute(file, gbk("create table 时效 (exp text primary key, days integer)")), 101);
    WatchStore store;
    // The store still opens as usable; only the transit table is left aside.
    ASSERT_EQ(store.open(runDirectory.path()).health, StoreHealth::Usable);
    ASSERT_EQ(store.addWatch("", "A9", "{}").kind, WatchChange::Done);
    WriteFailure failure;
    // Keeping reports ForeignTable and writes nothing into the foreign table.
    EXPECT_EQ(store.keepTransits({record("A1", "2024-03-03 10:00:00")}, failure),
              NameSaving::ForeignTable);
    EXPECT_TRUE(store.readTransits().empty());
    WatchStore::HistoryWriter writer = store.historyWriter();
    // A history write that carries a record for the foreign 时效 still succeeds.
    EXPECT_TRUE(
        writer.updateStoredHistory("A9", "{}", {record("A9", "2024-03-03 10:00:00")}).stored);
    // 关注 holds just the A9 watch.
    EXPECT_EQ(tableRows(file).size(), 1u);
}

// A 时效 that would run its maker's statements (a view, a trigger) is not
// left alone: the file is refused, as for the other tables.
TEST(TransitTable, AViewOrTriggerOnItRefusesTheFile) {
    // Two cases: a view over 关注, and a table of the expected shape with a trigger that would empty
    // 关注 on insert.
    const std::vector<std::vector<std::string>> hostile = {
        {"create view 时效 as select exp, home, exp as origin, time as shipped, time as signed "
         "from 关注"},
        {"create table 时效 (exp text primary key, home text not null, origin text not null, "
         "shipped text not null, signed text not null)",
         "create trigger 记下 after insert on 时效 begin delete from 关注; end"}};
    for (const std::vector<std::string>& schema : hostile) {
        // Labels each failure with the case's last statement.
        SCOPED_TRACE(schema.back());
        // Each schema gets a fresh copy in a directory of its own.
        TemporaryDirectory runDirectory;
        copyShippedDatabase(runDirectory.path());
        const std::filesystem::path file = runDirectory.path() / "follow.db";
        for (const std::string& statement : schema) ASSERT_EQ(execute(file, gbk(statement)), 101);
        WatchStore store;
        const StoreOpening opening = store.open(runDirectory.path());
        // The file is refused with a fault, unlike the plain foreign table, which is left aside
        // while the store stays usable.
        EXPECT_EQ(opening.health, StoreHealth::Unusable);
        EXPECT_NE(opening.problem.fault, WatchFileFault::None);
        // Nothing is read through the view or the table.
        EXPECT_TRUE(store.readTransits().empty());
    }
}

}  // namespace
