// Path texts that address a node below a JSON root: key segments separated
// by ".", "[n]" index segments, "\" escaping ".", "[", "]" and itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct JsonPathSegment {
    bool isIndex = false;
    std::int64_t index = 0;
    std::u16string key;
};

// Takes the next segment off the front of `path` into `segment`; returns
// false when no segment is left. Empty key segments are skipped.
bool takePathSegment(std::u16string_view& path, JsonPathSegment& segment);
