// A row of a sheet or a record of delimited text, kept sparse: only the
// cells that hold text, in column order, each with its column (A = 0). An
// empty cell and a missing one read the same, so a row with one cell far to
// the right costs one cell.
//
// Every reader of sellers' files keeps to the same bounds, whatever the
// file holds, and asks now and then whether to go on.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct SheetCell {
    std::size_t column = 0;
    std::string text;
    bool operator==(const SheetCell&) const = default;
};

using SheetRow = std::vector<SheetCell>;

// A table of more rows, cells or text than these is refused, and so is a
// record with text past a sheet's last column. Readers count them as they
// read, so a table is refused before it is built whole.
constexpr std::size_t kMostSheetRows = std::size_t{1} << 20;  // Excel's own
constexpr std::size_t kMostSheetColumns = 16384;              // A to XFD
constexpr std::size_t kMostSheetCells = std::size_t{4} << 20;
constexpr std::size_t kMostSheetText = std::size_t{64} << 20;  // bytes

// What the rows and cells of a table may take in memory, counted as
// sheetRowCost and sheetCellCost give it: many short cells take far more
// than their text.
constexpr std::size_t kMostSheetMemory = std::size_t{96} << 20;
// Returns the memory a row takes beside its cells.
constexpr std::size_t sheetRowCost() { return sizeof(SheetRow); }
// Returns the memory a cell of `textBytes` takes: the cell, and its text
// when longer than a string keeps in itself.
constexpr std::size_t sheetCellCost(std::size_t textBytes) {
    constexpr std::size_t kKeptInItself = 15;
    return sizeof(SheetCell) + (textBytes > kKeptInItself ? textBytes + 1 : 0);
}

// Asked by a reader every so often (at least every few milliseconds of
// work); returning false ends the reading early, as stopped. An empty one
// never stops it.
using KeepReading = std::function<bool()>;
