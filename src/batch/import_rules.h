// How imported text becomes batch list rows. Texts are GBK and are walked
// character by character (a byte of 0x80 or above begins a two-byte
// character), so a line break is never found inside a character.
//
// Line breaks: the rules split at CR LF. The import window's box ends its
// lines with a bare LF, so each of its line breaks is taken as a CR LF
// (boxTextWithCrLf). A dropped file's line ends at a CR LF or at a bare LF,
// since most text files here end their lines with LF; a bare CR ends none.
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

// Returns the bytes of the file at `path` (a native file name) up to its
// first zero byte, unconverted; empty when the file cannot be read.
std::string droppedFileText(const std::string& path);

// Returns the rows that the import window's box text gives: its line breaks
// taken as CR LF, blank lines removed, split at CR LF.
std::vector<std::string> boxTextRows(std::string_view boxText);

// Returns the rows of a dropped file: its text split at CR LF or LF, blank
// lines kept; none when the file cannot be read or is empty.
std::vector<std::string> droppedFileRows(const std::string& path);
