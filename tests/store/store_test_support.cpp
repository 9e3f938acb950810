#include "store_test_support.h"

#include <cstdlib>
#include <stdexcept>

#include "store/watch_database.h"
#include "store/watch_store.h"
#include "text/charset.h"

namespace fs = std::filesystem;

ShownMessage box(std::string_view text, std::string_view title, MessageIcon icon) {
    return {gbk(text), gbk(title), icon};
}

TemporaryDirectory::TemporaryDirectory(std::string_view leaf) {
    std::string pattern = (fs::temp_directory_path() / "store-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    path_ = root_;
    if (!leaf.empty()) {
        path_ /= fs::path(std::u8string(leaf.begin(), leaf.end()));
        fs::create_directory(path_);
    }
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void copyShippedDatabase(const fs::path& directory) {
    fs::copy_file(FOLLOW_DB_PATH, directory / "follow.db");
}

std::vector<TableRow> tableRows() {
    bool ok = false;
    SqliteStatement statement =
        watchDatabase.prepare(gbk("select time,home,exp,msg from 关注 order by rowid"), ok);
    EXPECT_TRUE(ok);
    std::vector<TableRow> rows;
    while (statement.stepHasRow())
        rows.push_back({statement.columnText(0), statement.columnText(1), statement.columnText(2),
                        statement.columnText(3)});
    statement.finalize();
    return rows;
}

int execute(const std::string& gbkSql) {
    bool ok = false;
    SqliteStatement statement = watchDatabase.prepare(gbkSql, ok);
    int rc = statement.step();
    statement.finalize();
    return rc;
}

std::string integrityCheck() {
    bool ok = false;
    SqliteStatement statement = watchDatabase.prepare("PRAGMA integrity_check", ok);
    std::string result = statement.stepHasRow() ? statement.columnText(0) : "no result";
    statement.finalize();
    return result;
}

void WatchStoreTest::SetUp() {
    copyShippedDatabase(runDirectory.path());
    openWatchStore(runDirectory.path(), presenter);
    ASSERT_TRUE(presenter.shown.empty());
}
