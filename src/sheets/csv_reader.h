// Reads delimited text (CSV as RFC 4180 gives it, or tab-separated) into
// sparse records (sheets/sheet_row.h). The text may be GBK: the delimiter,
// the quotation mark, CR and LF never occur inside a GBK two-byte character.
#pragma once

#include <string_view>
#include <vector>

#include "sheets/sheet_row.h"

// Returns the records of `text` split at `delimiter`, empty fields left out.
// A field that begins with a quotation mark runs to the closing one, ""
// inside standing for one mark, and may hold delimiters and line breaks;
// text after the closing mark up to the next delimiter is kept as it comes.
// A quotation mark that is never closed is an ordinary character. A record
// ends at CR LF or LF outside quotation marks; records without text are
// left out but for the first, which a title row would be; a final line
// break gives no record. Without a delimiter ('\0') every line is one
// field, quotation marks and all. Unbounded: for text the program holds
// already, such as the import window's box.
std::vector<SheetRow> readDelimited(std::string_view text, char delimiter);

enum class DelimitedFault {
    None,
    TooLarge,  // more records, cells or text than a sheet may hold
    Stopped    // keepReading said to stop
};

struct DelimitedRecords {
    std::vector<SheetRow> records;  // none unless fault is None
    DelimitedFault fault = DelimitedFault::None;
};

// Returns the records of a seller's file as readDelimited does, within the
// bounds of a sheet: more than kMostSheetRows records kept, kMostSheetCells
// cells kept, kMostSheetText bytes of them, kMostSheetMemory taken or a
// field with text past kMostSheetColumns make it TooLarge, as soon as the
// reading gets there. Asks `keepReading` after each stretch of text read.
DelimitedRecords readBoundedDelimited(std::string_view text, char delimiter,
                                      const KeepReading& keepReading);

// Returns the delimiter the first line of `text` uses: a tab when it holds
// one, else a comma when it holds one, else '\0' (one field per line).
char guessDelimiter(std::string_view text);
