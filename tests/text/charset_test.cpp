#include "text/charset.h"

#include <gtest/gtest.h>

namespace {

// GBK bytes of "中文快递" and its UTF-8 / UTF-16 forms.
const std::string kGbk = "\xD6\xD0\xCE\xC4\xBF\xEC\xB5\xDD";
const std::string kUtf8 = "中文快递";
const std::u16string kUtf16 = u"中文快递";

TEST(Charset, RoundTripsBetweenGbkUtf8AndUtf16) {
    EXPECT_EQ(gbk("中文快递"), kGbk);
    EXPECT_EQ(gbkToUtf8(kGbk), kUtf8);
    EXPECT_EQ(gbkToUtf16(kGbk), kUtf16);
    EXPECT_EQ(utf16ToGbk(kUtf16), kGbk);
    EXPECT_EQ(gbkToUtf8("plain ascii"), "plain ascii");
    EXPECT_EQ(gbkToUtf16("a\0b"), u"a");
    EXPECT_EQ(gbkToUtf16(std::string_view("a\0b", 3)), std::u16string(u"a\0b", 3));
    EXPECT_EQ(utf8ToGbk(""), "");
    EXPECT_EQ(utf16ToGbk(u""), "");
}

TEST(Charset, CharactersWithoutAGbkFormBecomeQuestionMarks) {
    EXPECT_EQ(utf8ToGbk("a😀b"), "a?b");
    EXPECT_EQ(utf16ToGbk(u"😀中"), "?\xD6\xD0");
    EXPECT_EQ(utf8ToGbk("ア한"), "\xA5\xA2?");
}

TEST(Charset, IllFormedInputBecomesTheReplacementCharacter) {
    // A lone lead byte, a lead byte followed by an invalid trail, broken UTF-8.
    EXPECT_EQ(gbkToUtf8("a\xD6"), "a\xEF\xBF\xBD");
    EXPECT_EQ(gbkToUtf16("\xD6\x20x"), u"\uFFFD x");
    EXPECT_EQ(utf8ToGbk("a\xE4\xB8"), "a??");
    EXPECT_EQ(utf8ToGbk("\xFFz"), "?z");
    EXPECT_EQ(utf8ToGbk("\xC3x"), "?x");
    EXPECT_EQ(utf16ToGbk(std::u16string(1, char16_t(0xD800)) + u"x"), "?x");
}

TEST(Charset, LongTextsAreConvertedWhole) {
    std::string utf8;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        utf8 += "快x😀";
        expected +=
            "\xBF\xEC"
            "x?";
    }
    EXPECT_EQ(utf8ToGbk(utf8), expected);
    EXPECT_EQ(gbkToUtf8(expected).size(), 20000u * 5);

    // Characters without a GBK form between runs of every length, up to
    // past the longest piece the converter is handed at once.
    std::string mixed;
    std::string mixedExpected;
    for (int run = 0; run < 9000; run += 97) {
        mixed += "😀\xFF";
        mixedExpected += "??";
        for (int i = 0; i < run; ++i) {
            mixed += i % 2 == 0 ? "快" : "x";
            mixedExpected += i % 2 == 0 ? "\xBF\xEC" : "x";
        }
    }
    EXPECT_EQ(utf8ToGbk(mixed), mixedExpected);
}

TEST(ConvertBytes, ConvertsBetweenNamedCharsets) {
    EXPECT_EQ(convertBytes(kUtf8, "UTF-8", "GBK"), kGbk);
    EXPECT_EQ(convertBytes(kGbk, "CP936", "UTF-16LE"),
              std::string("\x2D\x4E\x87\x65\xEB\x5F\x12\x90", 8));
    EXPECT_EQ(convertBytes("a\xF0\x9F\x98\x80", "UTF-8", "GBK"), "a?");
    EXPECT_EQ(convertBytes("x", "NO-SUCH-CHARSET", "GBK"), "");
    EXPECT_EQ(convertBytes("x", "UTF-8", "NO-SUCH-CHARSET"), "");
}

}  // namespace

namespace {

std::u16string unitsOfBytes(const std::string& bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return units;
}

std::string bytesOfUnits(std::u16string_view units) {
    std::string bytes;
    for (char16_t unit : units) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// The GBK <-> UTF-16 tables must give what iconv gives, for every byte pair
// and every BMP code unit. Each sample ends in a line feed so that a rejected
// sample cannot pull its neighbour into a pair.
TEST(GbkTables, DecodeEveryByteSequenceLikeIconv) {
    std::string samples;
    for (int lead = 0; lead <= 0xFF; ++lead) {
        for (int trail = 0; trail <= 0xFF; ++trail) {
            samples += static_cast<char>(lead);
            samples += static_cast<char>(trail);
            samples += '\n';
        }
    }
    EXPECT_TRUE(gbkToUtf16(samples) == unitsOfBytes(convertBytes(samples, "GBK", "UTF-16LE")));
}

TEST(GbkTables, EncodeEveryCodeUnitLikeIconv) {
    std::u16string samples;
    for (int unit = 0; unit <= 0xFFFF; ++unit) {
        samples += static_cast<char16_t>(unit);
        samples += u'\n';
    }
    EXPECT_TRUE(utf16ToGbk(samples) == convertBytes(bytesOfUnits(samples), "UTF-16LE", "GBK"));
    EXPECT_EQ(utf16ToGbk(u"\U0001F600"), "?");
}

// UTF-8 text that is well-formed goes through the tables; it must come out
// as iconv makes it, for every code point of the BMP and beyond it.
TEST(GbkTables, EncodeEveryUtf8CodePointLikeIconv) {
    std::string samples;
    for (char32_t code = 0; code <= 0x10FFFF; code += code < 0x10000 ? 1 : 0x1001) {
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        if (code < 0x80) {
            samples += static_cast<char>(code);
        } else if (code < 0x800) {
            samples += static_cast<char>(0xC0 | code >> 6);
            samples += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            samples += static_cast<char>(0xE0 | code >> 12);
            samples += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            samples += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            samples += static_cast<char>(0xF0 | code >> 18);
            samples += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            samples += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            samples += static_cast<char>(0x80 | (code & 0x3F));
        }
        samples += '\n';
    }
    EXPECT_TRUE(utf8ToGbk(samples) == convertBytes(samples, "UTF-8", "GBK"));
}

}  // namespace
