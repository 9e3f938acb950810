// Shared pieces of the store tests: a private run directory holding a copy of
// the shipped follow.db, a watch store opened on it, and readers of the raw
// tables through a connection of their own.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "store/watch_store.h"

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the test. `leaf` (UTF-8) names a
// subdirectory to use instead of the top one, e.g. one with Chinese text.
class TemporaryDirectory {
  public:
    explicit TemporaryDirectory(std::string_view leaf = "");
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path root_;
    std::filesystem::path path_;
};

// Copies the follow.db that the build ships into `directory`.
void copyShippedDatabase(const std::filesystem::path& directory);

// (time, home, exp, msg) of every row of 关注 in table order, read from the
// database file `file` on a connection opened for the read alone.
using TableRow = std::array<std::string, 4>;
std::vector<TableRow> tableRows(const std::filesystem::path& file);

// Runs one statement (GBK) on `file` through a connection of its own and
// returns its step result.
int execute(const std::filesystem::path& file, const std::string& gbkSql);

// Returns the first column (UTF-8) of every row `gbkSql` gives on `file`.
std::vector<std::string> firstColumn(const std::filesystem::path& file, const std::string& gbkSql);

// Returns the single text that PRAGMA integrity_check gives on `file`.
std::string integrityCheck(const std::filesystem::path& file);

// A run directory with a copy of the shipped follow.db, opened as the watch
// store, which must find it usable. The raw readers above are at hand for
// its file.
class WatchStoreTest : public ::testing::Test {
  protected:
    void SetUp() override;

    std::filesystem::path file() const { return runDirectory.path() / "follow.db"; }
    std::vector<TableRow> tableRows() const { return ::tableRows(file()); }
    int execute(const std::string& gbkSql) const { return ::execute(file(), gbkSql); }
    std::vector<std::string> firstColumn(const std::string& gbkSql) const {
        return ::firstColumn(file(), gbkSql);
    }
    std::string integrityCheck() const { return ::integrityCheck(file()); }

    // Adds the waybill and expects it stored.
    void watch(const std::string& waybill, const std::string& history = "{}",
               const std::string& company = "");

    TemporaryDirectory runDirectory;
    WatchStore store;
};

// Readable names in failure messages.
void PrintTo(WatchChange kind, std::ostream* out);
void PrintTo(StoreHealth health, std::ostream* out);
void PrintTo(NameSaving saving, std::ostream* out);
