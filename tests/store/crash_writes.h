// The writes the crash helper makes, one after another, and the table they
// leave behind; the crash test replays them to know which tables a killed
// helper may leave.
#pragma once

#include <iterator>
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

enum class CrashWrite { Update, Delete, Insert };

struct CrashOperation {
    CrashWrite write;
    std::string waybill;
    long generation;  // of the history an update or an insert stores
};

// Returns write `index` (from 0). Generation g updates every waybill to g,
// then deletes one of them and inserts it again, at g, at the table's end.
inline CrashOperation crashOperation(long index) {
    constexpr long kPerGeneration = kCrashWaybillCount + 2;
    const long generation = index / kPerGeneration + 1;
    const long step = index % kPerGeneration;
    if (step < kCrashWaybillCount) return {CrashWrite::Update, kCrashWaybills[step], generation};
    return {step == kCrashWaybillCount ? CrashWrite::Delete : CrashWrite::Insert,
            kCrashWaybills[generation % kCrashWaybillCount], generation};
}

// (waybill, generation) of every row in table order.
using CrashTable = std::vector<std::pair<std::string, long>>;

// Returns the table after the first `count` writes, starting from every
// waybill at generation 0 in the order of kCrashWaybills.
inline CrashTable crashTableAfter(long count) {
    CrashTable table;
    for (const char* waybill : kCrashWaybills) table.emplace_back(waybill, 0);
    for (long index = 0; index < count; ++index) {
        const CrashOperation operation = crashOperation(index);
        auto row = table.begin();
        while (row != table.end() && row->first != operation.waybill) ++row;
        if (operation.write == CrashWrite::Update && row != table.end())
            row->second = operation.generation;
        if (operation.write == CrashWrite::Delete && row != table.end()) table.erase(row);
        if (operation.write == CrashWrite::Insert)
            table.emplace_back(operation.waybill, operation.generation);
    }
    return table;
}
