// Charset conversions and the unescaping of service answers.
#include <gtest/gtest.h>

#include "http/charset_conversions.h"
#include "http/unescape_unicode.h"
#include "text/charset.h"

namespace {

TEST(DecodeUtf8ToGbk, ConvertsAndMarksWhatGbkLacks) {
    EXPECT_EQ(decodeUtf8ToGbk("中文"), gbk("中文"));
    EXPECT_EQ(decodeUtf8ToGbk(""), "");
    EXPECT_EQ(decodeUtf8ToGbk("a\xF0\x9F\x98\x80z"), "a?z");  // an emoji has no GBK form
    EXPECT_EQ(decodeUtf8ToGbk(std::string("ab\0cd", 5)), "ab");
}

struct PercentCase {
    std::string text;
    bool fromUtf8;
    std::string expected;
};

TEST(PercentDecode, Table) {
    const PercentCase cases[] = {
        {"%E4%B8%AD", true, gbk("中")},
        {"%e4%b8%ad", true, gbk("中")},
        {"a%2Bb+c", false, "a+b+c"},
        {"ab%", false, "ab"},
        {"ab%3", false, "ab0"},
        {"a%00b", false, "ab"},
        {"%41%4a%4A", false, "AJJ"},
        {"100%", true, "100"},
        // A "%" where a digit belongs counts -2: (-2 * 16 + 4) & 0xFF.
        {"%%41", false, std::string("\xE4") + "1"},
        {"", true, ""},
    };
    for (const PercentCase& c : cases) {
        EXPECT_EQ(percentDecode(c.text, c.fromUtf8), c.expected) << c.text;
    }
}

TEST(ConvertCharset, DefaultsAndByteOrderMarks) {
    EXPECT_EQ(convertCharset("中文"), gbk("中文"));
    EXPECT_EQ(convertCharset("中文", "", ""), gbk("中文"));
    EXPECT_EQ(convertCharset(gbk("中"), "GBK", "UTF-8"), "\xEF\xBB\xBF中");
    EXPECT_EQ(convertCharset(gbk("中"), "GBK", "UTF-8", 3), "中");
    EXPECT_EQ(convertCharset(gbk("A中"), "gbk", "unicode"), std::string("\xFF\xFE"
                                                                        "A\0\x2D\x4E",
                                                                        6));
    EXPECT_EQ(convertCharset(std::string("A\0", 2), "unicode", "GBK"), "A");
    EXPECT_EQ(convertCharset("\xEF\xBB\xBF中"), gbk("中"));
    EXPECT_EQ(convertCharset(std::string("\xFF\xFE"
                                         "A\0",
                                         4),
                             "Unicode", "GBK"),
              "A");
    // Every name of code page 936 reads and writes it whole, € and the
    // characters outside GB2312 included.
    for (const char* name : {"GB2312", "gb2312", "GBK", "cp936", "CP936"}) {
        EXPECT_EQ(convertCharset(gbk("國镕€"), name, "GBK"), gbk("國镕€")) << name;
        EXPECT_EQ(convertCharset("國镕€", "UTF-8", name), gbk("國镕€")) << name;
    }
    EXPECT_EQ(convertCharset("abc", "no-such-charset", "GBK"), "");
    EXPECT_EQ(convertCharset("abc", "UTF-8", "GBK", 5), "");
}

struct UnescapeCase {
    std::string text, expected;
};

TEST(UnescapeUnicode, Table) {
    const UnescapeCase cases[] = {
        {R"({"status":"\u6210\u529f","url":"http:\/\/x\/y"})",
         gbk(R"({"status":"成功","url":"http://x/y"})")},
        {"a\r\nb's", "a\r\nb's"},
        {"\\u2019", "'"},
        {"%41%u0042", "AB"},
        {"\\U0041", "U0041"},
        {R"(\\u6210)", gbk("成")},
        {R"(a\"b\\c\x41\n\t\q)", "a\"b\\cA\n\tq"},
        {"100% %zz %u12", "100% %zz %u12"},
        {"\\u6210\r\n\\u529f", gbk("成\r\n功")},
        {"\rx", "x"},
        {gbk("中文"), gbk("中文")},
    };
    for (const UnescapeCase& c : cases) EXPECT_EQ(unescapeUnicode(c.text), c.expected) << c.text;
}

TEST(UnescapeUnicode, UnreadableLiteralFallsBackToUtf16) {
    // A bare LF cannot stand inside a string literal: the bytes are then
    // read as UTF-16LE ("A\n" is U+0A41, which GBK lacks; "B\0" is "B").
    EXPECT_EQ(unescapeUnicode(std::string("A\nB\0", 4)), "?B");
    // A backslash that ends the text escapes the closing quotation mark;
    // "a\\" as UTF-16LE is U+5C61.
    EXPECT_EQ(unescapeUnicode("a\\"), gbk("屡"));
}

}  // namespace
