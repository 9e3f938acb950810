// The encodings that text files and pastes arrive in: UTF-16 (LE or BE)
// with a byte-order mark or told by its zero bytes, UTF-8 with or without
// a mark, and otherwise GBK, which is what Windows tools in China write
// without saying so.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sheets/sheet_row.h"

enum class TextEncoding { Utf16Le, Utf16Be, Utf16LeBare, Utf16BeBare, Utf8WithBom, Utf8, Gbk };

// Returns the encoding of `bytes`: by its byte-order mark; else UTF-16
// without one when its zero bytes say so (many of them, nearly all at odd
// offsets for LE, at even ones for BE: the high half of ASCII and line
// breaks); else UTF-8 when every byte sequence is well-formed UTF-8 (plain
// ASCII included), else GBK.
TextEncoding detectEncoding(std::string_view bytes);

// Returns true when `bytes` is well-formed UTF-8: no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut off at the end.
bool isWellFormedUtf8(std::string_view bytes);

// Returns the GBK text of `bytes` decoded by their detected encoding, the
// byte-order mark left out, up to the first zero character; a character
// without a GBK form becomes "?".
std::string decodeToGbk(std::string_view bytes);

// Returns true when decodeToGbk leaves out more than zeros: a zero
// character with any other character after it.
bool cutAtZero(std::string_view bytes);

struct DecodedText {
    std::string text;  // as decodeToGbk gives it
    bool cutAtZero = false;
};

// Returns what decodeToGbk and cutAtZero give for a file's `bytes`, read
// and decoded in place a stretch of about a megabyte at a time, so that
// the decoding takes little room beside the bytes; `keepReading` is asked
// before each stretch, and nothing comes back once it says to stop.
std::optional<DecodedText> decodeFileText(std::string bytes, const KeepReading& keepReading);
