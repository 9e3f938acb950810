// Feeds arbitrary bytes to the readers of sellers' files: encoding
// detection and decoding, the delimited-text reader, the .xlsx reader and
// the table rules on top. Beyond not crashing:
// - a decoded text holds no zero byte, and a file's text decoded in
//   stretches is the same text;
// - delimited text read within a sheet's bounds gives the same records, or
//   none when it is too large;
// - records are sparse: cells non-empty, in rising column order, and no
//   record but the first is empty;
// - every row the rules give is non-empty, holds no line break and is at
//   most kLongestWaybill characters;
// - a sheet keeps within its bounds of rows, cells and text, and a read
//   stopped part way gives no rows;
// - a stored number written out has no exponent.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "batch/import_rules.h"
#include "batch/waybill_cells.h"
#include "batch/waybill_table.h"
#include "fuzz_support.h"
#include "sheets/csv_reader.h"
#include "sheets/text_encoding.h"
#include "sheets/xlsx_reader.h"

namespace {

void checkRows(const std::vector<std::string>& rows) {
    for (const std::string& row : rows) {
        require(!row.empty(), "no empty row");
        require(row.find('\n') == std::string::npos, "no line feed in a row");
        require(shortEnoughForAWaybill(row), "no row over the longest waybill");
    }
}

// Returns the number of cells, after checking the records' sparse form.
std::size_t checkSparse(const std::vector<SheetRow>& records) {
    std::size_t cells = 0;
    for (std::size_t r = 0; r < records.size(); ++r) {
        require(r == 0 || !records[r].empty(), "only a first record may be empty");
        for (std::size_t c = 0; c < records[r].size(); ++c) {
            require(!records[r][c].text.empty(), "no empty cell is kept");
            require(c == 0 || records[r][c - 1].column < records[r][c].column,
                    "cells in rising column order");
        }
        cells += records[r].size();
    }
    return cells;
}

void readText(std::string_view bytes) {
    const std::string text = decodeToGbk(bytes);
    require(text.find('\0') == std::string::npos, "a decoded text holds no zero");
    const std::optional<DecodedText> decoded = decodeFileText(std::string(bytes), {});
    require(decoded && decoded->text == text && decoded->cutAtZero == cutAtZero(bytes),
            "a file's text decoded in stretches is the same");
    for (const char delimiter : {',', '\t', '\0'}) {
        const std::vector<SheetRow> records = readDelimited(text, delimiter);
        checkSparse(records);
        const DelimitedRecords bounded = readBoundedDelimited(text, delimiter, {});
        require(bounded.fault == DelimitedFault::None ? bounded.records == records
                                                      : bounded.records.empty(),
                "bounded records are the records, or none");
    }
    checkRows(importTextRows(text));
}

void readSheet(std::string_view bytes) {
    int asked = 0;
    const XlsxSheet stopped = readFirstSheet(bytes, [&asked] { return ++asked < 3; });
    require(stopped.fault != XlsxFault::Stopped || stopped.rows.empty(),
            "a stopped read gives no rows");
    const XlsxSheet sheet = readFirstSheet(bytes);
    if (sheet.fault != XlsxFault::None) {
        require(sheet.rows.empty(), "a refused sheet gives no rows");
        return;
    }
    require(sheet.rows.size() <= kMostSheetRows, "rows within bounds");
    require(checkSparse(sheet.rows) <= kMostSheetCells, "cells within bounds");
    std::size_t text = 0;
    for (const auto& row : sheet.rows)
        for (const SheetCell& cell : row) {
            text += cell.text.size();
            const std::string digits = exactDigits(cell.text);
            if (digits != cell.text)
                require(digits.find_first_of("eE") == std::string::npos, "no exponent");
        }
    require(text <= kMostSheetText, "text within bounds");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzText(data, size);
    readText(bytes);
    readSheet(bytes);
    return 0;
}
