// Table 时效 of follow.db: the signed parcels the program has seen, which
// the arrival estimates learn from. One row per waybill (exp, the key), its
// company (home, as in 关注), origin, the time of its earliest step
// (shipped) and of its signing (signed), times as "yyyy-MM-dd HH:mm:ss" so
// that they sort as they read. A waybill seen signed again keeps the newer
// signing; at most kKeptTransits rows stay, the oldest signed going first.
//
// The table is made on the first write, never at open. A 时效 of another
// shape (other columns, a view, one with triggers) belongs to someone else:
// it is neither read nor written. Texts are GBK.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "store/sqlite_database.h"

inline constexpr std::size_t kKeptTransits = 200000;

struct TransitRecord {
    std::string waybill;
    std::string company;
    std::string origin;  // empty when its earliest step names none
    std::string shipped;
    std::string signedAt;

    bool operator==(const TransitRecord&) const = default;
};

// Returns true when follow.db holds no 时效 yet or the one this program
// makes.
bool transitTableFits(SqliteDatabase& database);

// Returns the kept records, oldest signed first; none when there is no
// table, a foreign one or it cannot be read.
std::vector<TransitRecord> readTransitRecords(SqliteDatabase& database);

// Makes the table when there is none; returns false with the database's
// words in `error` (UTF-8) when that failed.
bool makeTransitTable(SqliteDatabase& database, std::string& error);

// Returns the statements that keep `records` and drop the oldest past
// `kept` rows, prepared on `database` (whose table fits and exists) to be
// stepped in a write transaction beside others; `ok` is false when one
// could not be prepared.
std::vector<SqliteStatement> transitWrites(SqliteDatabase& database,
                                           const std::vector<TransitRecord>& records, bool& ok,
                                           std::size_t kept = kKeptTransits);
