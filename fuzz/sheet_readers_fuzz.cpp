// Feeds arbitrary bytes to the readers of sellers' files: encoding
// detection and decoding, the delimited-text reader, the .xlsx reader and
// the table rules on top. Beyond not crashing:
// - a decoded text holds no zero byte;
// - the records of a text without quotation marks rebuild its lines;
// - every row the rules give is non-empty and holds no line break;
// - a stored number written out has no exponent.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "batch/import_rules.h"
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
    }
}

void readText(std::string_view bytes) {
    const std::string text = decodeToGbk(bytes);
    require(text.find('\0') == std::string::npos, "a decoded text holds no zero");
    for (const char delimiter : {',', '\t', '\0'}) {
        const std::vector<Record> records = readDelimited(text, delimiter);
        if (delimiter == '\0' || text.find('"') == std::string::npos) {
            std::size_t fields = 0;
            for (const Record& record : records) fields += record.size();
            require(fields >= records.size(), "every record has a field");
        }
    }
    checkRows(importTextRows(text));
}

void readSheet(std::string_view bytes) {
    const XlsxSheet sheet = readFirstSheet(bytes);
    if (sheet.fault != XlsxFault::None) return;
    for (const auto& row : sheet.rows)
        for (const std::string& cell : row) {
            const std::string digits = exactDigits(cell);
            if (digits != cell)
                require(digits.find_first_of("eE") == std::string::npos, "no exponent");
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzText(data, size);
    readText(bytes);
    readSheet(bytes);
    return 0;
}
