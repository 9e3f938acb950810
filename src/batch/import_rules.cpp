/*
 * GBK text becomes delimited records by its guessed delimiter, then waybills by the table rules;
 * box text takes the same path.
 */
#include "batch/import_rules.h"

#include "batch/waybill_table.h"
#include "sheets/csv_reader.h"

std::vector<std::string> importTextRows(std::string_view gbkText) {
    return waybillsOfTable(readDelimited(gbkText, guessDelimiter(gbkText)));
}

std::vector<std::string> boxTextRows(std::string_view boxText) { return importTextRows(boxText); }
