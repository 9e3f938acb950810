// Reads the cells of the first sheet of an .xlsx workbook: the zip container
// through libzip, its XML parts through expat, each part parsed piece by
// piece as it is unpacked, never held whole. Cells come back as UTF-8
// text; a number comes back as its exact decimal digits, never through a
// floating-point value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class XlsxFault {
    None,
    NotAWorkbook,  // no zip container, or no workbook part in it
    NoSheet,       // a workbook naming no sheet, or its sheet part missing
    TooLarge       // a part past kLargestXlsxPart once unpacked
};

// A part larger than this once unpacked is refused rather than read.
constexpr std::size_t kLargestXlsxPart = std::size_t{256} << 20;

struct XlsxSheet {
    XlsxFault fault = XlsxFault::None;
    // One entry per row element, in order; a cell stands at its column
    // (A = 0), missing cells before it empty.
    std::vector<std::vector<std::string>> rows;
};

// Returns the first sheet (in the workbook's order) of the workbook whose
// bytes are `bytes`.
XlsxSheet readFirstSheet(std::string_view bytes);

// Returns a number as a spreadsheet stores it ("7.731E+17", "00012.50")
// written out in plain decimal digits ("773100000000000000", "12.5"): no
// exponent, no leading zeros, no trailing zeros after the point. Text that
// is not such a number comes back unchanged.
std::string exactDigits(std::string_view stored);
