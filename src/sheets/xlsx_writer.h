// Writes a table to an .xlsx workbook (libxlsxwriter) in which every cell is
// text, so a spreadsheet shows waybill numbers of any length and with
// leading zeros exactly as the list does.
#pragma once

#include <string>
#include <vector>

struct XlsxTable {
    std::string sheetName;                       // UTF-8
    std::vector<std::string> titles;             // UTF-8; the bold first row
    std::vector<std::vector<std::string>> rows;  // UTF-8 cells
};

// A cell holds at most this many characters in a spreadsheet.
constexpr std::size_t kLongestXlsxCell = 32767;

// Writes `table` to the file at `path` (a native file name): the titles in
// bold, frozen so they stay in view, every cell a string in the text number
// format (cut to kLongestXlsxCell characters), each column as wide as its
// longest text (within bounds). The file at `path` is replaced only by a
// complete workbook, flushed to disk before it takes the name; on failure
// it is left as it was. The new file has the permission bits of the one it
// replaces, without set-user-ID, set-group-ID and sticky bits, or those of
// a new file. Returns the empty text on success, else the library's
// description of its error.
std::string writeXlsx(const std::string& path, const XlsxTable& table);
