/*
 * Checks the SQLite connection wrapper on a fresh copy of the shipped follow.db. It covers opening
 * only existing files, how a statement that failed to prepare answers, that one prepare runs one
 * statement, the conversion of texts between GBK and UTF-8, named binding, NULL reads, error
 * messages and reopening. The fixture copies the file and opens it before each test. run and
 * column each prepare, step and finalize in one call, so a test can write with one and read back
 * with the other.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "store/sqlite_database.h"
#include "store_test_support.h"
#include "text/charset.h"

namespace fs = std::filesystem;

namespace {

// A private copy of the shipped follow.db on its own connection.
class SqliteWrapperTest : public ::testing::Test {
  protected:
    // The copy must exist before open, because open fails on a missing file rather than creating
    // one (see the first open test).
    void SetUp() override {
        copyShippedDatabase(directory.path());
        ASSERT_TRUE(database.open(directory.path() / "follow.db"));
    }

    // Returns the step result of `sql` (GBK) run on its own.
    int run(const std::string& sql) {
        bool ok = false;
        SqliteStatement statement = database.prepare(sql, ok);
        // EXPECT rather than ASSERT: after a failed prepare the step still runs and returns the
        // unprepared statement's failure value, 1, which the caller then sees.
        EXPECT_TRUE(ok) << sql;
        int rc = statement.step();
        statement.finalize();
        return rc;
    }

    // Returns the first column of every row `sql` gives.
    std::vector<std::string> column(const std::string& sql) {
        // ok goes unchecked: a statement that failed to prepare has no row, so a bad query gives
        // an empty vector.
        bool ok = false;
        SqliteStatement statement = database.prepare(sql, ok);
        std::vector<std::string> values;
        while (statement.stepHasRow()) values.push_back(statement.columnText(0));
        statement.finalize();
        return values;
    }

    // Declared before database, so the connection object is destroyed first and the directory is
    // removed after it.
    TemporaryDirectory directory;
    SqliteDatabase database;
};

}  // namespace

TEST(SqliteDatabaseOpen, MissingFileFailsAndIsNotCreated) {
    TemporaryDirectory directory;
    SqliteDatabase database;
    fs::path path = directory.path() / "follow.db";

    EXPECT_FALSE(database.open(path));
    EXPECT_FALSE(fs::exists(path));

    // ok starts true, so the check proves that prepare wrote false rather than leaving it as it
    // was.
    bool ok = true;
    SqliteStatement statement = database.prepare("select 1", ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(statement.isPrepared());
}

TEST(SqliteDatabaseOpen, NeverOpenedConnectionPreparesNothing) {
    SqliteDatabase database;
    bool ok = true;
    SqliteStatement statement = database.prepare("select 1", ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(statement.isPrepared());
}

TEST_F(SqliteWrapperTest, StatementThatDidNotPrepareAnswersEveryCallWithItsFailureValue) {
    bool ok = true;
    SqliteStatement statement = database.prepare("select * from no_such_table", ok);

    EXPECT_FALSE(ok);
    EXPECT_FALSE(statement.isPrepared());
    EXPECT_FALSE(statement.bindText("@exp", "x"));
    // The 1 is SQLite's generic error code, not the 101 of a finished statement.
    EXPECT_EQ(statement.step(), 1);
    EXPECT_FALSE(statement.stepHasRow());
    EXPECT_EQ(statement.columnCount(), 0);
    EXPECT_EQ(statement.columnText(0), "");
    EXPECT_EQ(statement.finalize(), 0);
    // The prepare failure's message is still readable after every call above.
    EXPECT_EQ(database.lastErrorMessage(), "no such table: no_such_table");
}

TEST_F(SqliteWrapperTest, OnlyTheFirstOfTwoStatementsRuns) {
    // 101 is SQLite's done code: the first insert finished and the text after the semicolon was
    // never prepared, so only 'first' is stored.
    EXPECT_EQ(run(gbk("insert into 关注 (exp) values ('first'); "
                      "insert into 关注 (exp) values ('second')")),
              101);
    EXPECT_EQ(column(gbk("select exp from 关注")), std::vector<std::string>{"first"});
}

// Texts cross the library boundary as UTF-8 both ways: what is stored inside
// the file is UTF-8 whatever the program holds, and reads come back as GBK.
TEST_F(SqliteWrapperTest, TextsAreUtf8InsideTheFileAndGbkOutside) {
    bool ok = false;
    SqliteStatement insert =
        database.prepare(gbk("insert into 关注 (home,exp) values (@home,'快递')"), ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(insert.bindText("@home", gbk("中通")));
    EXPECT_EQ(insert.step(), 101);
    insert.finalize();

    // hex() shows the bytes stored in the file, so this checks their encoding rather than what a
    // read converts them to; the 快递 quoted in the SQL was converted too.
    EXPECT_EQ(column(gbk("select hex(home) || ' ' || hex(exp) from 关注")),
              std::vector<std::string>{"E4B8ADE9809A E5BFABE98092"});
    // The GBK literal in the where clause matches the stored UTF-8 value because the SQL is
    // converted before it reaches the library.
    EXPECT_EQ(column(gbk("select home from 关注 where exp='快递'")),
              std::vector<std::string>{gbk("中通")});
}

TEST_F(SqliteWrapperTest, BindingANameTheStatementLacksFails) {
    bool ok = false;
    SqliteStatement statement = database.prepare(gbk("select * from 关注 where exp=@exp"), ok);
    ASSERT_TRUE(ok);
    // Names are matched with their @ prefix: 'exp' without it fails, and so does a name absent
    // from the SQL.
    EXPECT_TRUE(statement.bindText("@exp", "x"));
    EXPECT_FALSE(statement.bindText("@msg", "x"));
    EXPECT_FALSE(statement.bindText("exp", "x"));
}

TEST_F(SqliteWrapperTest, NullColumnReadsEmpty) {
    ASSERT_EQ(run(gbk("insert into 关注 (exp) values ('a')")), 101);
    bool ok = false;
    SqliteStatement statement = database.prepare(gbk("select * from 关注"), ok);
    ASSERT_TRUE(statement.stepHasRow());
    // Four columns: time, home, exp and msg in table order. Only exp was given, so time at 0 and
    // msg at 3 are NULL and read as empty strings.
    ASSERT_EQ(statement.columnCount(), 4);
    EXPECT_EQ(statement.columnText(0), "");
    EXPECT_EQ(statement.columnText(2), "a");
    EXPECT_EQ(statement.columnText(3), "");
    EXPECT_FALSE(statement.stepHasRow());
}

// The message of a failed step survives the finalize, unconverted: the table
// name in it stays UTF-8.
TEST_F(SqliteWrapperTest, UniqueViolationMessageIsReadableAfterFinalize) {
    ASSERT_EQ(run(gbk("insert into 关注 (exp) values ('a')")), 101);
    // exp is unique, so the repeat fails with 19, SQLite's constraint code.
    EXPECT_EQ(run(gbk("insert into 关注 (exp) values ('a')")), 19);
    // The expected text is a plain literal, not passed through gbk, because the message is not
    // converted.
    EXPECT_EQ(database.lastErrorMessage(), "UNIQUE constraint failed: 关注.exp");
}

TEST_F(SqliteWrapperTest, ReopeningSwitchesToTheNewFile) {
    ASSERT_EQ(run(gbk("insert into 关注 (exp) values ('old file')")), 101);
    TemporaryDirectory other;
    copyShippedDatabase(other.path());

    // open on a connection that is already open moves it to the new file.
    ASSERT_TRUE(database.open(other.path() / "follow.db"));

    // The fresh copy's 关注 is empty, so the row written to the old file is not seen.
    EXPECT_TRUE(column(gbk("select exp from 关注")).empty());
}
