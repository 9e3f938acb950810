// Taking header lines and header blocks (lines joined by CR LF) apart.
#pragma once

#include <string>
#include <string_view>

// Returns the trimmed text before the first ":"; empty without a colon.
std::string headerNameOf(std::string_view line);

// Returns the trimmed text after the first ":"; empty without a colon.
std::string headerValueOf(std::string_view line);

// Returns what follows `name` + ": " in the first line of `block` that
// starts with `name` (exact case); empty when no line starts so, and also
// when that line lacks the blank after its colon.
std::string headerLineValue(std::string_view block, std::string_view name);

// Returns the block with each header name's first letter and every letter
// after a "-" upper-cased, lines without ":" dropped, and no line break
// after the last line.
std::string normaliseHeaderNames(std::string_view block);

// Returns the user agent a header block names, or `fallback` when no
// "User-Agent:" is in it (any case). A value that would run over a line
// break is cut there, so it cannot add lines.
std::string userAgentOf(std::string_view block, std::string_view fallback);
