/*
 * Checks the GBK-aware text helpers, which treat a lead byte and the byte after it as one
 * character. Because of this, searching, replacing, trimming, splitting and case folding never act
 * on a trail byte that happens to equal an ASCII character. Positions passed to and returned by
 * gbkFind and gbkFindLast count bytes from 1, and 0 means not found. Most tests run a table of
 * cases through one helper and print the failing input next to the expectation.
 */
#include "text/gbk_text.h"

#include <gtest/gtest.h>

#include "text/charset.h"

namespace {

// Two-byte characters whose trail byte is an ASCII character.
const std::string kTrailBackslash = "\xEB\x5C";  // a GBK character ending in '\'
const std::string kTrailLetterA = "\x81\x61";    // a GBK character ending in 'a'
const std::string kTrailLetterB = "\x81\x62";    // a GBK character ending in 'b'
const std::string kFullWidthBlank = "\xA1\xA1";

// One gbkFind call: search text for needle starting at the 1-based byte from, where expected is
// the 1-based match position or 0.
struct FindCase {
    std::string text;
    std::string needle;
    std::size_t from;
    bool ignoreCase;
    std::size_t expected;
};

TEST(GbkFind, NeverMatchesOnATrailByte) {
    // In the first case the bytes are a(1), lead(2), trail backslash(3), backslash(4), x(5), so
    // the trail at 3 is passed over and 4 is returned. An empty needle matches at from itself
    // while from is at most the length plus one: for "abc" that gives 2 and 4, while 5 gives 0.
    const FindCase cases[] = {
        {"a" + kTrailBackslash + "\\x", "\\", 1, false, 4},
        {kTrailBackslash, "\\", 1, false, 0},
        {kTrailLetterA + "a", "a", 1, false, 3},
        {kTrailLetterA + "A", "a", 1, true, 3},
        {kTrailLetterA + kTrailLetterB, "ab", 1, true, 0},
        {kTrailLetterA + kTrailLetterB, std::string("a") + "\x81", 1, false, 0},
        {"x" + kTrailLetterA, kTrailLetterA, 1, false, 2},
        {"abcabc", "bc", 1, false, 2},
        {"abcabc", "bc", 3, false, 5},
        {"abcabc", "BC", 1, false, 0},
        {"abcabc", "BC", 1, true, 2},
        {"abc", "", 2, false, 2},
        {"abc", "", 4, false, 4},
        {"abc", "", 5, false, 0},
        {"abc", "abcd", 1, false, 0},
        {"", "a", 1, false, 0},
        // A start on a trail byte resumes at the next character.
        {kTrailLetterA + "a", "a", 2, false, 3},
        // Bytes that match on trail bytes first, then on a character.
        {kTrailLetterA + "b" + kTrailLetterA + "a", "a", 1, false, 6},
        {kTrailLetterA + kTrailLetterA, "a\x81", 1, false, 0},
        {kTrailBackslash + kTrailBackslash + "\\", "\\", 1, false, 5},
        // A lead byte with nothing after it is a character of its own.
        {"a\x81", "\x81", 1, false, 2},
    };
    for (const FindCase& c : cases) {
        EXPECT_EQ(gbkFind(c.text, c.needle, c.from, c.ignoreCase), c.expected)
            << "needle '" << c.needle << "' from " << c.from;
    }
}

TEST(GbkFind, IgnoringCaseNeverFoldsTwoByteCharacters) {
    // 0x81 0x41 and 0x81 0x61 are different characters whose trail bytes are 'A' and 'a'.
    EXPECT_EQ(gbkFind("\x81\x41", "\x81\x61", 1, true), 0u);
    // The ASCII x and X fold, so the match starts at byte 1, but the two-byte character after them
    // must still match byte for byte.
    EXPECT_EQ(gbkFind("x\x81\x61", "X\x81\x61", 1, true), 1u);
}

TEST(GbkFindLast, FindsTheLastOccurrenceOnCharacterBoundaries) {
    EXPECT_EQ(gbkFindLast("a/b/c", "/"), 4u);
    // Here the only backslash byte is the trail of the last character, so nothing is found; in the
    // next case the plain backslash at byte 2 is the last whole-character match.
    EXPECT_EQ(gbkFindLast("a/" + kTrailBackslash, "\\"), 0u);
    EXPECT_EQ(gbkFindLast("a\\" + kTrailBackslash, "\\"), 2u);
    EXPECT_EQ(gbkFindLast("aXa", "x", true), 2u);
    EXPECT_EQ(gbkFindLast("abc", "z"), 0u);
}

TEST(GbkReplaceAll, ReplacesOnlyWholeCharacters) {
    EXPECT_EQ(gbkReplaceAll("a\\b" + kTrailBackslash, "\\", "/"), "a/b" + kTrailBackslash);
    EXPECT_EQ(gbkReplaceAll("aXbx", "x", "-", true), "a-b-");
    // Matches are taken left to right without overlapping: the first "aa" becomes b and the third
    // a is kept. An empty needle leaves the text unchanged.
    EXPECT_EQ(gbkReplaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(gbkReplaceAll("abc", "", "z"), "abc");
    EXPECT_EQ(gbkReplaceAll(gbk("#引号x#引号"), gbk("#引号"), "\""), "\"x\"");
}

TEST(AsciiCase, FoldsAsciiLettersOnly) {
    // Both two-byte characters carry ASCII letter trail bytes, 'a' and 'A', and the expectations
    // show those bytes kept in both directions.
    std::string text = "aZ" + kTrailLetterA + "\x81\x41" + "q";
    EXPECT_EQ(asciiUpper(text), "AZ" + kTrailLetterA + "\x81\x41" + "Q");
    EXPECT_EQ(asciiLower(text), "az" + kTrailLetterA + "\x81\x41" + "q");
}

TEST(GbkTrim, RemovesBlanksOnlyAtBothEnds) {
    // Only the ASCII space and the full-width blank count as blanks; tab, CR and LF are kept, so "
    // \t " trims to the tab. In the last case B0 A1 is one character, then A1 A1 is a blank and
    // the space is a blank.
    const std::pair<std::string, std::string> cases[] = {
        {"  a b  ", "a b"},
        {kFullWidthBlank + " a" + kFullWidthBlank, "a"},
        {"\ta\r\n", "\ta\r\n"},
        {" \t ", "\t"},
        {"   ", ""},
        {"", ""},
        // A1 A1 made of a character's trail byte and a lone A1 is not a blank.
        {"\xB0\xA1\xA1", "\xB0\xA1\xA1"},
        {"\xB0\xA1\xA1\xA1 ", "\xB0\xA1"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(gbkTrim(text), expected);
}

struct SplitCase {
    std::string text;
    std::string separator;
    std::vector<std::string> expected;
};

TEST(GbkSplit, KeepsEmptyPiecesExceptAfterAFinalSeparator) {
    // A final separator adds no empty piece, but earlier empty pieces stay: "a,," gives "a" and
    // one empty piece, "," gives one empty piece, and empty text gives none. The last case splits
    // only on the standalone a, not on the trail bytes.
    const SplitCase cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {"a,,b", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {"a,b,", ",", {"a", "b"}},
        {"a,,", ",", {"a", ""}},
        {",", ",", {""}},
        {"", ",", {}},
        {"abc", ",", {"abc"}},
        {"a\r\nb\r\n", "\r\n", {"a", "b"}},
        {"a" + kTrailBackslash + "\\b", "\\", {"a" + kTrailBackslash, "b"}},
        {kTrailLetterA + "a" + kTrailLetterA, "a", {kTrailLetterA, kTrailLetterA}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(gbkSplit(c.text, c.separator), c.expected) << c.text;
}

TEST(GbkLeftRight, CountBytes) {
    // Counts are bytes, not characters; a count past the length returns the whole text, and zero
    // or a negative count returns nothing.
    EXPECT_EQ(gbkLeft("abc", 2), "ab");
    EXPECT_EQ(gbkLeft("abc", 9), "abc");
    EXPECT_EQ(gbkLeft("abc", 0), "");
    EXPECT_EQ(gbkLeft("abc", -1), "");
    EXPECT_EQ(gbkRight("abc", 2), "bc");
    EXPECT_EQ(gbkRight("abc", 3), "abc");
    EXPECT_EQ(gbkRight("abc", 9), "abc");
    EXPECT_EQ(gbkRight("abc", -3), "");
}

TEST(TextToInt, ReadsSignAndLeadingDigits) {
    // Leading space, tab, CR and LF are skipped, one sign must sit directly before the digits, and
    // reading stops at the first non-digit. Values beyond the int64 range clamp to INT64_MAX or
    // INT64_MIN instead of wrapping.
    const std::pair<std::string, std::int64_t> cases[] = {
        {"42", 42},
        {"  -17abc", -17},
        {"\t+8", 8},
        {"\r\n 5", 5},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"1.9", 1},
        {"1608865287", 1608865287},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"99999999999999999999", INT64_MAX},
        {"-99999999999999999999", INT64_MIN},
        {"- 5", 0},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(textToInt(text), expected) << text;
}

}  // namespace
