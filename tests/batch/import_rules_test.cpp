#include "batch/import_rules.h"

#include <gtest/gtest.h>

#include "text/charset.h"

namespace {

using Pieces = std::vector<std::string>;

TEST(RemoveBlankLines, ShrinksRunsOfLineBreaksToOne) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"A", "A"},
        {"A\r\n\r\n\r\nB", "A\r\nB"},
        {"\r\nA", "\r\nA"},
        {"\r\n\r\nA", "\r\nA"},
        {"A\r\n", "A\r\n"},
        {"A\r\n\r\n", "A\r\n"},
        {"\r\n", "\r\n"},
        {"A\r\n  \r\nB", "A\r\n  \r\nB"},  // a line of blanks is a line
        {"A\r", "A\r"},                    // a final CR has nothing after it
        {"A\r\n\r", "A\r\n"},              // a dropped CR takes nothing more
        {"A\rB\rC", "A\rB"},               // a CR takes its next character along
        {"A\nB", "A\nB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(removeBlankLines(c.text), c.expected);
    }
}

// A CR byte inside a two-byte character is no line break: 0x81 0x0D is not
// a valid GBK pair, but it is read as one character all the same.
TEST(RemoveBlankLines, WalksTwoByteCharactersWhole) {
    const std::string number = gbk("中通");
    EXPECT_EQ(removeBlankLines(number + "\r\n\r\n" + number), number + "\r\n" + number);
    EXPECT_EQ(removeBlankLines("\x81\r\r\n\r\n"), "\x81\r\r\n");
}

TEST(BoxTextWithCrLf, EveryLineFeedBecomesCrLf) {
    EXPECT_EQ(boxTextWithCrLf(""), "");
    EXPECT_EQ(boxTextWithCrLf("A\nB\n\nC\n"), "A\r\nB\r\n\r\nC\r\n");
    EXPECT_EQ(boxTextWithCrLf("\n"), "\r\n");
    EXPECT_EQ(boxTextWithCrLf(gbk("甲") + "\n"), gbk("甲") + "\r\n");
}

TEST(SplitIntoPieces, FollowsTheLineBreakRules) {
    const struct {
        const char* text;
        LineBreaks breaks;
        Pieces expected;
    } cases[] = {
        {"", LineBreaks::CrLf, {}},
        {"A", LineBreaks::CrLf, {"A"}},
        {"A\r\nB", LineBreaks::CrLf, {"A", "B"}},
        {"A\r\n\r\nB", LineBreaks::CrLf, {"A", "", "B"}},
        {"\r\nA", LineBreaks::CrLf, {"", "A"}},
        {"A\r\n", LineBreaks::CrLf, {"A"}},
        {"\r\n", LineBreaks::CrLf, {""}},
        {"\r\n\r\n", LineBreaks::CrLf, {"", ""}},
        {"A\nB\rC", LineBreaks::CrLf, {"A\nB\rC"}},
        {" \r\nB", LineBreaks::CrLf, {" ", "B"}},
        {"A\nB\n", LineBreaks::CrLfOrLf, {"A", "B"}},
        {"A\r\nB\r\n", LineBreaks::CrLfOrLf, {"A", "B"}},
        {"A\n\nB", LineBreaks::CrLfOrLf, {"A", "", "B"}},
        {"A\r\n\nB\n", LineBreaks::CrLfOrLf, {"A", "", "B"}},
        {"A\rB\r\r\nC", LineBreaks::CrLfOrLf, {"A\rB\r", "C"}},
        {"\n", LineBreaks::CrLfOrLf, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(splitIntoPieces(c.text, c.breaks), c.expected);
    }
}

TEST(SplitIntoPieces, NeverBreaksInsideATwoByteCharacter) {
    EXPECT_EQ(splitIntoPieces("\x81\n"
                              "A\nB",
                              LineBreaks::CrLfOrLf),
              (Pieces{"\x81\nA", "B"}));
    const std::string name = gbk("韵达");
    EXPECT_EQ(splitIntoPieces(name + "\r\n" + name, LineBreaks::CrLf), (Pieces{name, name}));
}

// Changed with the import rules: empty lines and lines of blanks give no
// row now, not even a first one, and a CR at a line's end is trimmed.
TEST(BoxTextRows, EmptyAndBlankLinesGo) {
    const struct {
        const char* box;
        Pieces rows;
    } cases[] = {
        {"A\n\n\nB", {"A", "B"}},  {"\nA", {"A"}},         {"\n", {}},
        {"A\n \nB\n", {"A", "B"}}, {"A\r\nB", {"A", "B"}}, {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.box)));
        EXPECT_EQ(boxTextRows(c.box), c.rows);
    }
}

}  // namespace
