// How imported text becomes batch list rows. Texts are GBK and are walked
// character by character (a byte of 0x80 or above begins a two-byte
// character), so a line break is never found inside a character.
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
//
// The older rules below (boxTextWithCrLf, removeBlankLines,
// splitIntoPieces) are the written line rules; they remain for text that
// must keep its empty lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class LineBreaks {
    CrLf,     // text handed back by the import window
    CrLfOrLf  // a dropped file
};

// Returns the box text with every LF turned into CR LF.
std::string boxTextWithCrLf(std::string_view boxText);

// Returns the text with each run of CR LF line breaks shrunk to one: a CR is
// kept with the character after it, and every CR that follows such a pair
// is dropped with the character after it. A line break at the start or one
// at the end survives; a line of blanks stays.
std::string removeBlankLines(std::string_view text);

// Returns the pieces between line breaks, in order: an empty piece between
// two adjacent breaks and before a leading one, none after a final one; an
// empty text gives no pieces, a text without a break gives itself.
std::vector<std::string> splitIntoPieces(std::string_view text, LineBreaks breaks);

// Returns the waybill rows of a GBK text: read as delimited records when its
// first line holds a tab or a comma, else one record per line; then the
// table rules.
std::vector<std::string> importTextRows(std::string_view gbkText);

// Returns the rows that the import window's box text (GBK) gives.
std::vector<std::string> boxTextRows(std::string_view boxText);
