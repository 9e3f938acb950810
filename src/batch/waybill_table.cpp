#include "batch/waybill_table.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "batch/waybill_cells.h"
#include "text/charset.h"

namespace {

using Cells = std::vector<std::string>;

// Returns the column whose title names waybill numbers; none when no title does.
std::optional<std::size_t> waybillTitleColumn(const Cells& titles) {
    static const std::array<std::string, 4> names{gbk("快递单号"), gbk("运单号"), gbk("物流单号"),
                                                  gbk("单号")};
    for (std::size_t c = 0; c < titles.size(); ++c)
        if (std::find(names.begin(), names.end(), titles[c]) != names.end()) return c;
    return std::nullopt;
}

std::size_t filledCells(const Cells& record) {
    return static_cast<std::size_t>(std::count_if(record.begin(), record.end(),
                                                  [](const std::string& c) { return !c.empty(); }));
}

// Returns the column in which most records of several cells hold a waybill,
// when that is more than half of them.
std::optional<std::size_t> waybillLikeColumn(const std::vector<Cells>& records) {
    std::vector<std::size_t> hits;
    std::size_t wide = 0;
    for (const Cells& record : records) {
        if (filledCells(record) < 2) continue;
        ++wide;
        if (hits.size() < record.size()) hits.resize(record.size());
        for (std::size_t c = 0; c < record.size(); ++c)
            if (looksLikeWaybill(record[c])) ++hits[c];
    }
    if (hits.empty()) return std::nullopt;
    const auto best = std::max_element(hits.begin(), hits.end());
    if (*best * 2 <= wide) return std::nullopt;
    return static_cast<std::size_t>(best - hits.begin());
}

// Returns the waybill of a record without a chosen column: its lone cell,
// else the first waybill among its cells' fields.
std::optional<std::string> waybillOfRecord(const Cells& record) {
    if (filledCells(record) == 1)
        for (const std::string& cell : record)
            if (!cell.empty()) return waybillOfLine(cell);
    for (const std::string& cell : record)
        if (auto found = waybillOfLine(cell); found && looksLikeWaybill(*found)) return found;
    return std::nullopt;
}

// Returns a cell without the ="..." that spreadsheet exports wrap long
// numbers in so that a spreadsheet keeps their digits.
std::string unwrapTextFormula(std::string cell) {
    if (cell.size() >= 3 && cell.starts_with("=\"") && cell.ends_with('"'))
        return cell.substr(2, cell.size() - 3);
    return cell;
}

}  // namespace

std::vector<std::string> waybillsOfTable(const std::vector<std::vector<std::string>>& records) {
    const auto normalized = [](const std::string& cell) {
        return unwrapTextFormula(normalizeCell(cell));
    };
    std::vector<std::string> waybills;
    waybills.reserve(records.size());
    if (records.empty()) return waybills;
    // A titled column is all that is read of the later records.
    Cells titles;
    titles.reserve(records.front().size());
    for (const std::string& cell : records.front()) titles.push_back(normalized(cell));
    if (const auto titled = waybillTitleColumn(titles)) {
        for (std::size_t r = 1; r < records.size(); ++r)
            if (*titled < records[r].size())
                if (std::string cell = normalized(records[r][*titled]); !cell.empty())
                    waybills.push_back(std::move(cell));
        return waybills;
    }
    std::vector<Cells> cells;
    cells.reserve(records.size());
    cells.push_back(std::move(titles));
    for (std::size_t r = 1; r < records.size(); ++r) {
        Cells row;
        row.reserve(records[r].size());
        for (const std::string& cell : records[r]) row.push_back(normalized(cell));
        cells.push_back(std::move(row));
    }
    const std::optional<std::size_t> column = waybillLikeColumn(cells);
    for (Cells& record : cells) {
        if (column && filledCells(record) > 1 && *column < record.size() &&
            looksLikeWaybill(record[*column])) {
            waybills.push_back(std::move(record[*column]));
        } else if (auto found = waybillOfRecord(record)) {
            waybills.push_back(std::move(*found));
        }
    }
    return waybills;
}
