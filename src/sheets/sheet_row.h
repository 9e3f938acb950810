// A row of a sheet or a record of delimited text, kept sparse: only the
// cells that hold text, in column order, each with its column (A = 0). An
// empty cell and a missing one read the same, so a row with one cell far to
// the right costs one cell.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct SheetCell {
    std::size_t column = 0;
    std::string text;
    bool operator==(const SheetCell&) const = default;
};

using SheetRow = std::vector<SheetCell>;
