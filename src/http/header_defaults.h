// The header block each request function sends: the caller's lines
// completed with the function's own defaults, each added unless a line of
// that name is there, and the names written as servers expect them. The
// three request functions differ only in their table of defaults and in
// where their lines end.
#pragma once

#include <string>
#include <vector>

#include "http/http_request_options.h"

struct DefaultHeader {
    const char* probe;  // the name looked for, as written (ASCII, any case)
    std::string line;   // the line added when it is missing
    bool postOnly = false;
};

struct HeaderDefaults {
    std::vector<DefaultHeader> lines;
    // Lines end with CR LF (the block ends with one) instead of each being
    // preceded by one.
    bool endLines = false;
    // The first line of an empty block, before any default; none when empty.
    std::string whenEmpty = {};
};

// Returns options.headers with the defaults (when options.addDefaultHeaders)
// and the names normalised (when options.normaliseHeaderCase).
std::string completedHeaders(const HttpRequestOptions& options, const HeaderDefaults& defaults);
