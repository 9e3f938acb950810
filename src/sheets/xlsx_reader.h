// Reads the cells of the first worksheet of an .xlsx workbook: the zip
// container through libzip, its XML parts through expat, each part parsed
// piece by piece as it is unpacked, never held whole. Cells come back as
// UTF-8 text; a number comes back as its exact decimal digits, never
// through a floating-point value. What it builds and the work it does are
// bounded (entries, sheets, rows, cells, text, nesting, the parser's own
// memory), whatever the workbook holds.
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
    TooLarge,      // past one of the bounds below or of sheets/sheet_row.h
    Stopped        // keepReading said to stop
};

// A container of more entries, or whose directory of them is larger, is
// refused before libzip reads it: libzip holds every entry it lists.
constexpr std::size_t kMostXlsxEntries = 10000;
constexpr std::size_t kLargestXlsxDirectory = std::size_t{4} << 20;
// A part larger than this once unpacked is refused rather than read.
constexpr std::size_t kLargestXlsxPart = std::size_t{256} << 20;
// The workbook part and its relationships are small; larger ones are
// refused, as are more sheets or relationships than these.
constexpr std::size_t kLargestXlsxSmallPart = std::size_t{4} << 20;
constexpr std::size_t kMostXlsxSheets = 10000;
constexpr std::size_t kMostXlsxRelationships = 20000;
// What a shared string costs beyond its text: the string kept for it. The
// table's texts and these together must fit kMostSheetText, and so must
// the texts of the table and of the sheet's cells.
constexpr std::size_t kXlsxStringCost = sizeof(std::string);
// What the XML parsers of one read may hold (their buffer and the names
// they have met); past it a part is too large. So is a part that goes on
// for longer than kLongestXmlToken without anything the reader is told of:
// the parser holds such a token (a start tag of millions of attributes, a
// comment) whole and scans it again with every piece.
constexpr std::size_t kMostXmlParserMemory = std::size_t{16} << 20;
constexpr std::size_t kLongestXmlToken = std::size_t{1} << 20;
// Elements nested deeper than this make a part damaged; a sheet needs six.
constexpr std::size_t kDeepestXlsxNesting = 64;

struct XlsxSheet {
    XlsxFault fault = XlsxFault::None;
    // One entry per row element, in order, but that rows without text
    // after the first are left out.
    std::vector<SheetRow> rows;
};

// Returns the first worksheet (in the workbook's order; chart sheets are
// passed over) of the workbook whose bytes are `bytes`, asking
// `keepReading` after each piece of a part it unpacks.
XlsxSheet readFirstSheet(std::string_view bytes, const KeepReading& keepReading = {});

// Returns a number as a spreadsheet stores it ("7.731E+17", "00012.50")
// written out in plain decimal digits ("773100000000000000", "12.5"): no
// exponent, no leading zeros, no trailing zeros after the point. Text that
// is not such a number comes back unchanged.
std::string exactDigits(std::string_view stored);
