#include "batch/waybill_table.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>

#include "batch/waybill_cells.h"
#include "text/charset.h"

namespace {

// Returns the column whose title names waybill numbers; none when no title does.
std::optional<std::size_t> waybillTitleColumn(const SheetRow& titles) {
    static const std::array<std::string, 4> names{gbk("快递单号"), gbk("运单号"), gbk("物流单号"),
                                                  gbk("单号")};
    for (const SheetCell& title : titles)
        if (std::find(names.begin(), names.end(), title.text) != names.end()) return title.column;
    return std::nullopt;
}

std::size_t filledCells(const SheetRow& record) {
    return static_cast<std::size_t>(std::count_if(
        record.begin(), record.end(), [](const SheetCell& c) { return !c.text.empty(); }));
}

// Returns the text of the record's cell at `column`; empty when it has none.
std::string_view cellAt(const SheetRow& record, std::size_t column) {
    const auto at =
        std::lower_bound(record.begin(), record.end(), column,
                         [](const SheetCell& cell, std::size_t c) { return cell.column < c; });
    return at != record.end() && at->column == column ? std::string_view(at->text)
                                                      : std::string_view();
}

// Returns the column in which most records of several cells hold a waybill,
// when that is more than half of them; of equal counts the leftmost.
std::optional<std::size_t> waybillLikeColumn(const std::vector<SheetRow>& records) {
    std::map<std::size_t, std::size_t> hits;
    std::size_t wide = 0;
    for (const SheetRow& record : records) {
        if (filledCells(record) < 2) continue;
        ++wide;
        for (const SheetCell& cell : record)
            if (looksLikeWaybill(cell.text)) ++hits[cell.column];
    }
    if (hits.empty()) return std::nullopt;
    const auto best = std::max_element(
        hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (best->second * 2 <= wide) return std::nullopt;
    return best->first;
}

// Returns the waybill of a record without a chosen column: its lone cell,
// else the first waybill among its cells' fields.
std::optional<std::string> waybillOfRecord(const SheetRow& record) {
    if (filledCells(record) == 1)
        for (const SheetCell& cell : record)
            if (!cell.text.empty()) return waybillOfLine(cell.text);
    for (const SheetCell& cell : record)
        if (auto found = waybillOfLine(cell.text); found && looksLikeWaybill(*found)) return found;
    return std::nullopt;
}

// Returns a cell without the ="..." that spreadsheet exports wrap long
// numbers in so that a spreadsheet keeps their digits.
std::string unwrapTextFormula(std::string cell) {
    if (cell.size() >= 3 && cell.starts_with("=\"") && cell.ends_with('"'))
        return cell.substr(2, cell.size() - 3);
    return cell;
}

std::string normalized(std::string_view cell) { return unwrapTextFormula(normalizeCell(cell)); }

// Returns the record with each cell normalized; cells that become empty
// left out.
SheetRow normalizedRecord(const SheetRow& record) {
    SheetRow out;
    out.reserve(record.size());
    for (const SheetCell& cell : record)
        if (std::string text = normalized(cell.text); !text.empty())
            out.push_back({cell.column, std::move(text)});
    return out;
}

// A quoted cell may hold line feeds; such a text is no waybill.
void addWaybill(std::vector<std::string>& waybills, std::string waybill) {
    if (!waybill.empty() && shortEnoughForAWaybill(waybill) &&
        waybill.find('\n') == std::string::npos)
        waybills.push_back(std::move(waybill));
}

}  // namespace

// Without a titled column every record is read twice, once to choose the
// column and once for the rows, so the cells are normalized in place.
std::optional<std::vector<std::string>> waybillsOfTable(std::vector<SheetRow> records,
                                                        const KeepReading& keepReading) {
    // Asked every so many records; a table holds few cells per record.
    constexpr std::size_t kRecordsPerCheck = 1024;
    const auto goOn = [&](std::size_t r) {
        return !keepReading || r % kRecordsPerCheck != 0 || keepReading();
    };
    std::vector<std::string> waybills;
    waybills.reserve(records.size());
    if (records.empty()) return waybills;
    records.front() = normalizedRecord(records.front());
    if (const auto titled = waybillTitleColumn(records.front())) {
        for (std::size_t r = 1; r < records.size(); ++r) {
            if (!goOn(r)) return std::nullopt;
            addWaybill(waybills, normalized(cellAt(records[r], *titled)));
        }
        return waybills;
    }
    for (std::size_t r = 1; r < records.size(); ++r) {
        if (!goOn(r)) return std::nullopt;
        records[r] = normalizedRecord(records[r]);
    }
    const std::optional<std::size_t> column = waybillLikeColumn(records);
    for (std::size_t r = 0; r < records.size(); ++r) {
        if (!goOn(r + 1)) return std::nullopt;
        const SheetRow& record = records[r];
        const std::string_view chosen = column ? cellAt(record, *column) : std::string_view();
        if (column && filledCells(record) > 1 && looksLikeWaybill(chosen)) {
            addWaybill(waybills, std::string(chosen));
        } else if (auto found = waybillOfRecord(record)) {
            addWaybill(waybills, std::move(*found));
        }
    }
    return waybills;
}

std::vector<std::string> waybillsOfTable(std::vector<SheetRow> records) {
    return std::move(*waybillsOfTable(std::move(records), {}));
}
