// Rows written out in full, as a test states them, in the sparse form the
// readers give: empty cells left out, the others at their column.
#pragma once

#include <string>
#include <vector>

#include "sheets/sheet_row.h"

inline std::vector<SheetRow> sparse(const std::vector<std::vector<std::string>>& records) {
    std::vector<SheetRow> rows;
    for (const auto& record : records) {
        SheetRow row;
        for (std::size_t c = 0; c < record.size(); ++c)
            if (!record[c].empty()) row.push_back({c, record[c]});
        rows.push_back(std::move(row));
    }
    return rows;
}
