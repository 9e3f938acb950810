// How imported text becomes batch list rows. Texts are GBK, in which CR,
// LF, the comma, the tab and the quotation mark never occur inside a
// two-byte character.
//
// Every import (the import window's text, a paste, a dropped file) is
// decoded to GBK first (sheets/text_encoding.h) and then read as a table
// (batch/waybill_table.h): a delimited shop export gives its waybill
// column, a list gives one number per line, trimmed, full-width letters and
// digits made ASCII, notes after a number left out, empty lines dropped.
// A dropped .xlsx workbook gives its first worksheet read the same way
// (batch/import_file.h reads the files).
//
// Line breaks: a line ends at CR LF or at a bare LF; a bare CR ends none.
// The import window's box ends its lines with LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Returns the waybill rows of a GBK text: read as delimited records when its
// first line holds a tab or a comma, else one record per line; then the
// table rules.
std::vector<std::string> importTextRows(std::string_view gbkText);

// Returns the rows that the import window's box text (GBK) gives.
std::vector<std::string> boxTextRows(std::string_view boxText);
