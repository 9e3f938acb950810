#include "sheets/text_encoding.h"

#include <gtest/gtest.h>

#include "text/charset.h"

namespace {

std::string utf16le(std::u16string_view text) {
    std::string bytes;
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

std::string utf16be(std::u16string_view text) {
    std::string bytes;
    for (const char16_t c : text) {
        bytes += static_cast<char>(c >> 8);
        bytes += static_cast<char>(c & 0xFF);
    }
    return bytes;
}

TEST(TextEncoding, EachFileFormDecodesToTheSameGbkText) {
    const std::string utf8 = "73100000010001 王小明\n中通\r\n";
    const std::string expected = gbk(utf8);
    const struct {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
    } cases[] = {
        {"UTF-16 LE with BOM", "\xFF\xFE" + utf16le(u"73100000010001 王小明\n中通\r\n"),
         TextEncoding::Utf16Le},
        {"UTF-16 BE with BOM", "\xFE\xFF" + utf16be(u"73100000010001 王小明\n中通\r\n"),
         TextEncoding::Utf16Be},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8, TextEncoding::Utf8WithBom},
        {"UTF-8", utf8, TextEncoding::Utf8},
        {"GBK", expected, TextEncoding::Gbk},
        {"UTF-16 LE without BOM", utf16le(u"73100000010001 王小明\n中通\r\n"),
         TextEncoding::Utf16LeBare},
        {"UTF-16 BE without BOM", utf16be(u"73100000010001 王小明\n中通\r\n"),
         TextEncoding::Utf16BeBare},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(detectEncoding(c.bytes), c.encoding);
        EXPECT_EQ(decodeToGbk(c.bytes), expected);
    }
}

TEST(TextEncoding, TextEndsAtTheFirstZeroCharacter) {
    EXPECT_EQ(decodeToGbk("\xFF\xFE" + utf16le(u"A\nB")), "A\nB");
    EXPECT_EQ(decodeToGbk("\xFF\xFE" + utf16le(std::u16string(u"A\0B", 3))), "A");
    EXPECT_EQ(decodeToGbk(std::string("A\0B", 3)), "A");
    EXPECT_EQ(decodeToGbk(gbk("中") + std::string("\0", 1) + "\xFF"), gbk("中"));
    EXPECT_EQ(decodeToGbk(""), "");
    EXPECT_EQ(decodeToGbk("\xEF\xBB\xBF"), "");
}

// Zero bytes make BOM-less UTF-16 only when there are many, nearly all on
// one side of the code units.
TEST(TextEncoding, ZeroBytesThatAreNoUtf16) {
    EXPECT_EQ(detectEncoding(std::string("AB\0", 3)), TextEncoding::Utf8);
    EXPECT_EQ(detectEncoding("73100000010001\n" + std::string(8, '\0')), TextEncoding::Utf8);
    EXPECT_EQ(detectEncoding(std::string(200, 'A') + std::string("\0\0", 2)), TextEncoding::Utf8);
}

// Whether the decoded text leaves out more than zeros after its end.
TEST(TextEncoding, ACutAtAZeroIsTold) {
    EXPECT_FALSE(cutAtZero("A\nB"));
    EXPECT_FALSE(cutAtZero(std::string("A\nB\0\0\0", 6)));
    EXPECT_TRUE(cutAtZero(std::string("A\0B", 3)));
    EXPECT_TRUE(cutAtZero(std::string("\0A", 2)));
    EXPECT_FALSE(cutAtZero("\xFF\xFE" + utf16le(u"A\nB")));
    EXPECT_TRUE(cutAtZero("\xFF\xFE" + utf16le(std::u16string(u"A\0B", 3))));
    const std::string bare = utf16le(std::u16string(u"73100000010001\r\nB\0C\n", 20));
    EXPECT_TRUE(cutAtZero(bare));
    EXPECT_EQ(decodeToGbk(bare), "73100000010001\r\nB");
}

TEST(TextEncoding, OnlyWellFormedUtf8IsTakenForUtf8) {
    const struct {
        const char* what;
        std::string bytes;
        bool wellFormed;
    } cases[] = {
        {"ASCII", "YT1234", true},
        {"Chinese", "中通快递", true},
        {"four bytes", "\xF0\x9F\x93\xA6", true},
        {"GBK", gbk("中通快递"), false},
        {"cut off", "\xE4\xB8", false},
        {"overlong slash", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lone continuation", "\x80", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isWellFormedUtf8(c.bytes), c.wellFormed) << c.what;
}

// A UTF-8 byte right before LF must not take the LF along as a GBK pair.
TEST(TextEncoding, Utf8LinesStayApart) {
    EXPECT_EQ(decodeToGbk("单号 王\n单号 李\n"), gbk("单号 王\n单号 李\n"));
}

}  // namespace
