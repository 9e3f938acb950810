// Which cells of an imported table are waybill numbers. A table is the
// records of a delimited text or the rows of a sheet; a plain list of
// numbers is a table of one column. Cells are GBK; rows are sparse
// (sheets/sheet_row.h), a missing cell read as an empty one.
//
// - A first record naming a waybill column (快递单号, 运单号, 物流单号,
//   单号; never 订单号) gives that column of every later record, as it is.
// - Otherwise, when records hold several cells and more than half of them
//   have a cell in one column that looks like a waybill, that column gives
//   the number of each such record.
// - Any other record gives the waybill of its line (waybill_cells.h): a
//   lone cell as it is, or the first cell or field that looks like one.
// Every cell a rule reads is normalized first (trimmed, full-width made
// ASCII, a spreadsheet's ="..." around a number taken off); under a titled
// column no other cell of the later records is read. Records that give no
// number, an empty one, one longer than kLongestWaybill characters or one
// holding a line feed (a quoted cell over several lines) give no row.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sheets/sheet_row.h"

std::vector<std::string> waybillsOfTable(std::vector<SheetRow> records);

// The same, asking `keepReading` every few thousand records; nothing when
// it said to stop.
std::optional<std::vector<std::string>> waybillsOfTable(std::vector<SheetRow> records,
                                                        const KeepReading& keepReading);
