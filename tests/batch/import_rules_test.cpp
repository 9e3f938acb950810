#include "batch/import_rules.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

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

std::filesystem::path makeFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "batch-import-XXXXXX").string();
    return mkdtemp(name.data());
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

class DroppedFileText : public ::testing::Test {
  protected:
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::filesystem::path folder = makeFolder();
};

// Changed with the decoding: UTF-16 is decoded before the zero ends it.
TEST_F(DroppedFileText, DecodesUpToTheFirstZeroCharacter) {
    const struct {
        const char* name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"plain.txt", "A\nB\n", "A\nB\n"},
        {"utf16.txt",
         std::string("\xff\xfe"
                     "A\0\n\0B\0",
                     8),
         "A\nB"},
        {"zero-first.txt", std::string("\0A", 2), ""},
        {"empty.txt", "", ""},
        {"gbk.txt", gbk("中通\r\n"), gbk("中通\r\n")},
        // Past the first piece the reader takes in: the zero still ends it.
        {"long.txt", std::string(70000, '7') + std::string("\0tail", 5), std::string(70000, '7')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(droppedFileText(write(c.name, c.bytes)), c.expected);
    }
}

// Changed with the import rules: empty lines give no row now.
TEST_F(DroppedFileText, RowsEndAtCrLfOrLfAndEmptyLinesGo) {
    EXPECT_EQ(droppedFileRows(write("rows.txt", "A\r\n\nB\rC\n")).rows, (Pieces{"A", "B\rC"}));
    EXPECT_EQ(droppedFileRows(write("empty.txt", "")).rows, Pieces{});
    const DroppedFileRows missing = droppedFileRows((folder / "missing.txt").string());
    EXPECT_EQ(missing.rows, Pieces{});
    EXPECT_FALSE(missing.unreadable);
}

// Files that exist but hold nothing an import can read say so.
TEST_F(DroppedFileText, OldSpreadsheetsImagesAndOtherZipsAreUnreadable) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"old.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10)},
        {"photo.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)},
        {"photo.jpg", "\xFF\xD8\xFF\xE0"},
        {"not-a-workbook.xlsx", std::string("PK\x03\x04\x14\0\0\0", 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DroppedFileRows got = droppedFileRows(write(c.name, c.bytes));
        EXPECT_TRUE(got.unreadable);
        EXPECT_EQ(got.rows, Pieces{});
    }
}

TEST_F(DroppedFileText, UnreadableFilesGiveNothing) {
    EXPECT_EQ(droppedFileText((folder / "missing.txt").string()), "");
    EXPECT_EQ(droppedFileText(folder.string()), "");
}

}  // namespace
