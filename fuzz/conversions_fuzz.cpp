// Feeds arbitrary bytes to the decoders of service answers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "http/charset_conversions.h"
#include "http/unescape_unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    unescapeUnicode(text);
    percentDecode(text, true);
    percentDecode(text, false);
    return 0;
}
