/*
 * encodeUrlComponent converts GBK text to UTF-8 and escapes every byte except letters, digits and
 * "-._~" as %XX in upper-case hex.
 */
#include "core/url_component.h"

#include <gtest/gtest.h>

#include "text/charset.h"

namespace {

struct EncodeCase {
    std::string gbkText;
    const char* encoded;
};

TEST(EncodeUrlComponent, KeepsUnreservedAndEscapesTheRestAsUtf8) {
    const EncodeCase cases[] = {
        {"SF1234567890", "SF1234567890"},      {"a-b.c_d~e", "a-b.c_d~e"},
        {"a&b #1/2", "a%26b%20%231%2F2"},      {"x=1?y+z%", "x%3D1%3Fy%2Bz%25"},
        {gbk("单号1"), "%E5%8D%95%E5%8F%B71"}, {"", ""},
    };
    for (const EncodeCase& c : cases) {
        EXPECT_EQ(encodeUrlComponent(c.gbkText), c.encoded) << c.encoded;
    }
}

// encodeUrlBytes escapes the bytes as given, without any conversion, so UTF-8 input, NUL and 0xFF
// each become their own %XX.
TEST(EncodeUrlBytes, EscapesTheBytesWithoutConvertingThem) {
    const EncodeCase cases[] = {
        {"zhongtong", "zhongtong"},
        {"x&postid=1#f", "x%26postid%3D1%23f"},
        {"\xE4\xB8\xAD", "%E4%B8%AD"},  // UTF-8 as the service sent it, not read as GBK
        {std::string("\0\x7F\xFF", 3), "%00%7F%FF"},
        {"", ""},
    };
    for (const EncodeCase& c : cases) EXPECT_EQ(encodeUrlBytes(c.gbkText), c.encoded) << c.encoded;
}

}  // namespace
