// The writes the crash helper makes, one after another, and the tables they
// leave behind; the crash test replays them to know which tables a killed
// helper may leave.
#pragma once

#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "text/charset.h"

inline const char* const kCrashWaybills[] = {"CRASH-A", "CRASH-B", "CRASH-C"};
inline constexpr long kCrashWaybillCount = std::size(kCrashWaybills);

// Returns the history text that `generation` writes for `waybill`: long
// enough to span several database pages, so a row written halfway would
// match no generation.
inline std::string generatedHistory(const std::string& waybill, long generation) {
    const std::string number = std::to_string(generation);
    const std::string filler = gbk("：快件已签收，'引号' \\\" ");
    std::string context;
    for (int step = 0; step < 1000; ++step)
        context += waybill + "/" + number + "/" + std::to_string(step) + filler;
    return "{\"r\":[{\"time\":\"" + number + "\",\"context\":\"" + context + "\"}]}";
}

// Returns the name (UTF-8) that `generation` gives `waybill`.
inline std::string generatedName(const std::string& waybill, long generation) {
    return waybill + " 的包裹 " + std::to_string(generation);
}

// Delete removes the row and its name; Name gives a waybill its name.
enum class CrashWrite { Update, Delete, Insert, Name };

struct CrashOperation {
    CrashWrite write;
    std::string waybill;
    long generation;  // of the history an update or an insert stores, of a name
};

// Returns write `index` (from 0). Generation g updates every waybill to g,
// then deletes one of them, inserts it again, at g, at the table's end, and
// names it.
inline CrashOperation crashOperation(long index) {
    constexpr long kPerGeneration = kCrashWaybillCount + 3;
    const long generation = index / kPerGeneration + 1;
    const long step = index % kPerGeneration;
    if (step < kCrashWaybillCount) return {CrashWrite::Update, kCrashWaybills[step], generation};
    static constexpr CrashWrite kLast[] = {CrashWrite::Delete, CrashWrite::Insert,
                                           CrashWrite::Name};
    return {kLast[step - kCrashWaybillCount], kCrashWaybills[generation % kCrashWaybillCount],
            generation};
}

// (waybill, generation) of every row in table order, and the generation of
// each waybill's name.
struct CrashTable {
    std::vector<std::pair<std::string, long>> rows;
    std::map<std::string, long> names;
};

// Returns the tables after the first `count` writes, starting from every
// waybill at generation 0, named at generation 0, in the order of
// kCrashWaybills.
inline CrashTable crashTableAfter(long count) {
    CrashTable table;
    for (const char* waybill : kCrashWaybills) {
        table.rows.emplace_back(waybill, 0);
        table.names[waybill] = 0;
    }
    for (long index = 0; index < count; ++index) {
        const CrashOperation operation = crashOperation(index);
        auto row = table.rows.begin();
        while (row != table.rows.end() && row->first != operation.waybill) ++row;
        switch (operation.write) {
            case CrashWrite::Update:
                if (row != table.rows.end()) row->second = operation.generation;
                break;
            case CrashWrite::Delete:
                if (row != table.rows.end()) table.rows.erase(row);
                table.names.erase(operation.waybill);
                break;
            case CrashWrite::Insert:
                table.rows.emplace_back(operation.waybill, operation.generation);
                break;
            case CrashWrite::Name:
                table.names[operation.waybill] = operation.generation;
                break;
        }
    }
    return table;
}
