// Reads the cells of the first worksheet of an .xlsx workbook: the zip
// container through libzip, its XML parts through expat, each part parsed
// piece by piece as it is unpacked, never held whole. Cells come back as
// UTF-8 text; a number comes back as its exact decimal digits, never
// through a floating-point value. What it builds is bounded (rows, cells,
// text, nesting), whatever the workbook holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sheets/sheet_row.h"

enum class XlsxFault {
    None,
    NotAWorkbook,  // no zip container, or no workbook part in it
    NoSheet,       // a workbook naming no worksheet, or its sheet part missing
    Damaged,       // a part that is not well-formed XML, holds a DTD or nests too deep
    TooLarge       // past one of the bounds below
};

// A part larger than this once unpacked is refused rather than read.
constexpr std::size_t kLargestXlsxPart = std::size_t{256} << 20;
// A sheet of more rows, cells or text than these is refused.
constexpr std::size_t kMostXlsxRows = std::size_t{1} << 20;  // Excel's own
constexpr std::size_t kMostXlsxCells = std::size_t{4} << 20;
constexpr std::size_t kMostXlsxText = std::size_t{64} << 20;  // bytes, strings and cells
// Elements nested deeper than this make a part damaged; a sheet needs six.
constexpr std::size_t kDeepestXlsxNesting = 64;

struct XlsxSheet {
    XlsxFault fault = XlsxFault::None;
    // One entry per row element, in order, but that rows without text
    // after the first are left out.
    std::vector<SheetRow> rows;
};

// Returns the first worksheet (in the workbook's order; chart sheets are
// passed over) of the workbook whose bytes are `bytes`.
XlsxSheet readFirstSheet(std::string_view bytes);

// Returns a number as a spreadsheet stores it ("7.731E+17", "00012.50")
// written out in plain decimal digits ("773100000000000000", "12.5"): no
// exponent, no leading zeros, no trailing zeros after the point. Text that
// is not such a number comes back unchanged.
std::string exactDigits(std::string_view stored);
