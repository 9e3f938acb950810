/*
 * Implements the shared helpers of the store tests. They include a temporary directory that
 * removes itself and a copier of the shipped follow.db. Raw readers and a one-statement runner
 * each open their own connection on a file. The file also holds the watch-store fixture's setup
 * and add step, and printers that name enum values in gtest messages.
 */
#include "store_test_support.h"

#include <cstdlib>
#include <stdexcept>

#include "store/sqlite_database.h"
#include "text/charset.h"

namespace fs = std::filesystem;

TemporaryDirectory::TemporaryDirectory(std::string_view leaf) {
    // mkdtemp replaces the six X's in place, so the buffer then names the directory it made.
    std::string pattern = (fs::temp_directory_path() / "store-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    path_ = root_;
    if (!leaf.empty()) {
        // Built from a u8string so the leaf's bytes are taken as UTF-8 whatever the locale.
        path_ /= fs::path(std::u8string(leaf.begin(), leaf.end()));
        fs::create_directory(path_);
    }
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    // root_ is removed rather than path_, so the leaf goes with it; the error code keeps a failed
    // removal from throwing inside a destructor.
    fs::remove_all(root_, ignored);
}

void copyShippedDatabase(const fs::path& directory) {
    // copy_file with default options throws if the target exists, so each directory can take only
    // one copy.
    fs::copy_file(FOLLOW_DB_PATH, directory / "follow.db");
}

std::vector<TableRow> tableRows(const fs::path& file) {
    SqliteDatabase database;
    // EXPECT, not ASSERT: after a failed open the prepare fails, the unprepared statement has no
    // rows, and the result is empty.
    EXPECT_TRUE(database.open(file));
    bool ok = false;
    SqliteStatement statement =
        database.prepare(gbk("select time,home,exp,msg from 关注 order by rowid"), ok);
    EXPECT_TRUE(ok) << database.lastErrorMessage();
    std::vector<TableRow> rows;
    while (statement.stepHasRow())
        rows.push_back({statement.columnText(0), statement.columnText(1), statement.columnText(2),
                        statement.columnText(3)});
    statement.finalize();
    return rows;
}

int execute(const fs::path& file, const std::string& gbkSql) {
    SqliteDatabase database;
    EXPECT_TRUE(database.open(file));
    bool ok = false;
    // ok goes unchecked; an unprepared statement's step returns 1, which the caller sees.
    SqliteStatement statement = database.prepare(gbkSql, ok);
    const int rc = statement.step();
    statement.finalize();
    return rc;
}

std::vector<std::string> firstColumn(const fs::path& file, const std::string& gbkSql) {
    SqliteDatabase database;
    EXPECT_TRUE(database.open(file));
    bool ok = false;
    SqliteStatement statement = database.prepare(gbkSql, ok);
    EXPECT_TRUE(ok) << database.lastErrorMessage();
    std::vector<std::string> values;
    while (statement.stepHasRow()) values.push_back(statement.columnUtf8(0));
    statement.finalize();
    return values;
}

std::string integrityCheck(const fs::path& file) {
    const std::vector<std::string> verdict = firstColumn(file, "PRAGMA integrity_check");
    // Zero or several rows collapse into one placeholder text, so a comparison with the expected
    // verdict fails.
    return verdict.size() == 1 ? verdict.front() : "no single result";
}

void WatchStoreTest::SetUp() {
    copyShippedDatabase(runDirectory.path());
    const StoreOpening opening = store.open(runDirectory.path());
    // The reason is GBK; it is converted so the failure message is readable.
    ASSERT_EQ(opening.health, StoreHealth::Usable) << gbkToUtf8(opening.problem.reason);
    EXPECT_EQ(opening.problem, WatchFileProblem{});
    EXPECT_FALSE(store.writeRefusal().failed());
}

void WatchStoreTest::watch(const std::string& waybill, const std::string& history,
                           const std::string& company) {
    const WatchChangeOutcome outcome = store.addWatch(company, waybill, history);
    // An ASSERT inside a helper ends only the helper, so the calling test keeps running after a
    // failed add.
    ASSERT_EQ(outcome.kind, WatchChange::Done)
        << waybill << ": " << gbkToUtf8(outcome.failure.reason);
}

void PrintTo(WatchChange kind, std::ostream* out) {
    // Indexed by the enumerator's value, so the names must stay in the enum's declaration order;
    // the same holds for the two printers below.
    static const char* const names[] = {"Done", "Duplicate", "Refused", "Failed", "NotRun"};
    *out << names[static_cast<int>(kind)];
}

void PrintTo(StoreHealth health, std::ostream* out) {
    static const char* const names[] = {"Usable", "Missing", "Unusable", "ReadOnly"};
    *out << names[static_cast<int>(health)];
}

void PrintTo(NameSaving saving, std::ostream* out) {
    static const char* const names[] = {"Saved", "Failed", "ForeignTable", "NotWatched"};
    *out << names[static_cast<int>(saving)];
}
