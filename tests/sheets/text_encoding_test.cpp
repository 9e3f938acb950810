#include "sheets/text_encoding.h"

#include <gtest/gtest.h>

#include <optional>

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

// A file's text is decoded in place a stretch of about a megabyte at a
// time; it must come out as the whole decoded at once, whatever falls
// across a stretch's end: characters of two, three and four bytes, pairs
// of surrogates, ill-formed bytes, a zero.
TEST(TextEncoding, AFileDecodedInStretchesReadsAsAWhole) {
    std::u16string wide;
    while (wide.size() < (std::size_t{5} << 19))
        wide += u"王小明 73100000010001, 中通\U0001F600é\r\n";
    std::string utf8;
    while (utf8.size() < (std::size_t{5} << 20)) utf8 += "王小明 73100000010001 中通😀é\n";
    std::string chinese;  // no ASCII for megabytes, then a line break
    while (chinese.size() < (std::size_t{3} << 20)) chinese += "中通快递";
    chinese += "\n73100000010001\n";
    std::string illFormed = utf8;
    for (std::size_t i = 1; i < illFormed.size(); i += 99991) illFormed[i] = '\xC3';
    const std::string utf8Bom = "\xEF\xBB\xBF" + illFormed;
    const std::string gbkText = gbk(utf8.substr(0, 1 << 20)) + "\xFF\x81";
    const std::string zeroAfter = utf8 + std::string(1, '\0') + "73100000010002\n";
    std::u16string surrogates;  // lone ones of both halves, and pairs, for megabytes
    while (surrogates.size() < (std::size_t{3} << 19))
        surrogates += std::u16string{0xD800, 0xD800, 0xDC00, 0xD83D, 0xDE00, 0x4E00, 0xDFFF};
    std::u16string han(std::size_t{3} << 19, u'\u4E00');
    const std::string zerosOnly = utf8 + std::string(4, '\0');
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"UTF-8", utf8},
        {"UTF-8 without ASCII for megabytes", chinese},
        {"ill-formed UTF-8, so GBK", illFormed},
        {"ill-formed UTF-8 after a byte-order mark", utf8Bom},
        {"GBK", gbkText},
        {"UTF-16 LE with BOM", "\xFF\xFE" + utf16le(wide)},
        {"UTF-16 BE with BOM", "\xFE\xFF" + utf16be(wide)},
        {"UTF-16 LE without BOM, odd length", utf16le(wide) + "A"},
        {"UTF-16 BE without BOM", utf16be(wide)},
        {"UTF-16 of surrogates, lone and paired, without ASCII", "\xFF\xFE" + utf16le(surrogates)},
        {"UTF-16 BE of one CJK character for megabytes", "\xFE\xFF" + utf16be(han)},
        {"a zero with text after it", zeroAfter},
        {"zeros at the end", zerosOnly},
        {"empty", ""},
        {"only a byte-order mark", "\xFF\xFE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<DecodedText> decoded = decodeFileText(c.bytes, {});
        ASSERT_TRUE(decoded.has_value());
        EXPECT_TRUE(decoded->text == decodeToGbk(c.bytes));
        EXPECT_EQ(decoded->cutAtZero, cutAtZero(c.bytes));
    }
}

// keepReading is asked before each stretch: a stop ends the decoding, and
// a large text is asked about more than once.
TEST(TextEncoding, DecodingAFileStopsWhenAsked) {
    const std::string text(std::size_t{5} << 20, '7');
    EXPECT_FALSE(decodeFileText(text, [] { return false; }).has_value());
    int asked = 0;
    const std::optional<DecodedText> decoded = decodeFileText(text, [&asked] {
        ++asked;
        return true;
    });
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->text.size(), text.size());
    EXPECT_GE(asked, 5);
    std::u16string wide;
    while (wide.size() < (std::size_t{3} << 20)) wide += u"中通 73100000010001\r\n";
    int untilStopped = 0;
    EXPECT_FALSE(decodeFileText("\xFF\xFE" + utf16le(wide), [&untilStopped] {
                     return ++untilStopped < 3;
                 }).has_value());
    EXPECT_EQ(untilStopped, 3);
}

// UTF-16 without a single ASCII character (a run of one CJK character, or
// of lone surrogates) is decoded in stretches too, each asked about first.
TEST(TextEncoding, Utf16WithoutAsciiIsDecodedInStretchesThatHonourAStop) {
    for (const char16_t unit : {u'\u4E00', char16_t{0xD800}, char16_t{0xDC00}}) {
        SCOPED_TRACE(static_cast<int>(unit));
        const std::string bytes = "\xFF\xFE" + utf16le(std::u16string(std::size_t{4} << 20, unit));
        int asked = 0;
        EXPECT_FALSE(decodeFileText(bytes, [&asked] { return ++asked < 2; }).has_value());
        EXPECT_EQ(asked, 2);
    }
}
