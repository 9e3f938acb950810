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
    std::vector<Cells> cells;
    cells.reserve(records.size());
    for (const Cells& record : records) {
        Cells normalized;
        normalized.reserve(record.size());
        for (const std::string& cell : record)
            normalized.push_back(unwrapTextFormula(normalizeCell(cell)));
        cells.push_back(std::move(normalized));
    }
    std::vector<std::string> waybills;
    waybills.reserve(cells.size());
    if (!cells.empty())
        if (const auto titled = waybillTitleColumn(cells.front())) {
            for (std::size_t r = 1; r < cells.size(); ++r)
                if (*titled < cells[r].size() && !cells[r][*titled].empty())
                    waybills.push_back(std::move(cells[r][*titled]));
            return waybills;
        }
    const std::optional<std::size_t> column = waybillLikeColumn(cells);
    for (const Cells& record : cells) {
        if (column && filledCells(record) > 1 && *column < record.size() &&
            looksLikeWaybill(record[*column])) {
            waybills.push_back(record[*column]);
        } else if (auto found = waybillOfRecord(record)) {
            waybills.push_back(std::move(*found));
        }
    }
    return waybills;
}
