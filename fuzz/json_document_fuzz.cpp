// Parses arbitrary bytes as GBK JSON, with and without "\u" decoding, and
// serialises the result in every mode. A text that parses must serialise to a
// text that parses; after that one pass (which may turn a lone line feed into
// CR LF, as the "\n" escape reads) serialising is stable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/json_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool decodeEscapes : {false, true}) {
        JsonDocument document;
        if (!document.parse(text, decodeEscapes)) {
            if (document.memberCount("") != 0) std::abort();
            continue;
        }
        document.toText("", true);
        document.toText("", false, false);
        const std::string compact = document.toText();
        document.getText("data[0].context");
        document.keyAt("[0]");
        document.getInt("[0]");

        JsonDocument again;
        if (!again.parse(compact)) std::abort();
        const std::string settled = again.toText();
        if (!again.parse(settled) || again.toText() != settled) std::abort();
    }
    return 0;
}
