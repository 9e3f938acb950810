// Feeds arbitrary bytes to the decoders of service answers: UTF-8 to GBK,
// percent and "\u" escapes, charset conversions (with a charset name taken
// from the bytes before a NUL, as a page declares one) and a body read by
// the charset its <meta> tag declares. Beyond not crashing: decoded UTF-8
// text ends at its first NUL, and GBK text written in UTF-8 reads back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "http/charset_conversions.h"
#include "http/unescape_unicode.h"
#include "text/charset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzzText(data, size);
    unescapeUnicode(text);
    percentDecode(text, true);
    percentDecode(text, false);
    bodyTextByDeclaredCharset(text);

    const std::string decoded = decodeUtf8ToGbk(text);
    require(decoded.find('\0') == std::string::npos, "decoded text ends at its first NUL");

    const std::string gbkText = convertCharset(text);
    require(convertCharset(convertCharset(gbkText, "GBK", "UTF-8"), "UTF-8", "GBK") == gbkText,
            "GBK text written in UTF-8 reads back");
    convertCharset(text, "unicode", "GBK");
    const auto [charsetName, bytes] = splitAtNul(text);
    convertCharset(bytes, charsetName, "GBK");
    convertCharset(bytes, "GBK", charsetName, 2);
    return 0;
}
