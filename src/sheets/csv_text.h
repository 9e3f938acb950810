// CSV text as RFC 4180 writes it, for exporting a list to a spreadsheet.
// Fields are taken as they are (any encoding that keeps the comma, the
// quotation mark, CR and LF as single bytes, such as UTF-8).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Returns the field quoted when it holds a comma, a quotation mark, CR or
// LF, each quotation mark doubled; any other field unchanged.
std::string csvField(std::string_view text);

// Returns the text with a leading "'" when it begins with a character that
// makes a spreadsheet read a formula (=, +, -, @, tab, CR); else unchanged.
std::string inertForSpreadsheets(std::string_view text);

// Returns the fields as one record: each made inert for spreadsheets and
// quoted as needed, separated by commas, ended by CR LF.
std::string csvRecord(const std::vector<std::string>& fields);
