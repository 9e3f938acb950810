// Conversions of service answers into GBK text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Returns the GBK text of UTF-8 bytes, cut at the first NUL; ill-formed
// input and characters outside GBK become "?". Empty bytes give "".
std::string decodeUtf8ToGbk(std::string_view bytes);

// Returns `text` with every "%" and the two digits after it replaced by the
// byte they spell (a digit missing at the end counts 0; a resulting 0 byte
// is dropped), then read as UTF-8 into GBK when `fromUtf8` is set.
std::string percentDecode(std::string_view text, bool fromUtf8);

// Returns whether a charset name stands for code page 936, the program's
// own text: "GB2312", "GBK" or "CP936", in any case. Pages that declare
// GB2312 are written in it as a rule, with characters outside GB2312.
bool namesCodePage936(std::string_view charset);

// Returns `bytes` read in charset `source` and written in `target` (empty
// names mean "UTF-8" and "GBK"), from byte `start` on. Writing "UTF-8" or
// "unicode" (UTF-16LE) puts a byte-order mark first, which `start` can skip.
// The names of code page 936 all read and write it.
// An unknown charset gives the empty result.
std::string convertCharset(std::string_view bytes, std::string_view source = "UTF-8",
                           std::string_view target = "GBK", std::size_t start = 0);

// Returns the text of a response body: the bytes up to the first NUL, read
// in the charset a <meta> tag in its first 1,024 bytes declares and written
// in GBK. A body that declares no charset, one of code page 936 or one
// iconv does not know is taken as GBK already.
std::string bodyTextByDeclaredCharset(std::string_view rawBody);
