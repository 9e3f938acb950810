#include "sheets/csv_reader.h"

#include <gtest/gtest.h>

#include "sparse_rows.h"
#include "text/charset.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

TEST(CsvReader, ReadsRecordsAsRfc4180Says) {
    const struct {
        const char* what;
        std::string text;
        char delimiter;
        Records expected;
    } cases[] = {
        {"plain", "a,b\r\nc,d\r\n", ',', {{"a", "b"}, {"c", "d"}}},
        {"LF ends and no final break", "a,b\nc,d", ',', {{"a", "b"}, {"c", "d"}}},
        {"quoted delimiter and break", "\"a,1\",\"x\r\ny\"\n", ',', {{"a,1", "x\r\ny"}}},
        {"doubled quotation mark", "\"say \"\"hi\"\"\",b", ',', {{"say \"hi\"", "b"}}},
        {"empty fields", ",,\n", ',', {{}}},
        {"a field after empty ones", ",,c\n", ',', {{"", "", "c"}}},
        // Changed with the bounds: records without text after the first go.
        {"empty line", "a\n\nb", ',', {{"a"}, {"b"}}},
        {"a first empty line stays", "\n\n,\na", ',', {{}, {"a"}}},
        {"a quotation mark inside a field", "a\"b,c", ',', {{"a\"b", "c"}}},
        {"tabs", "a\tb,c\n", '\t', {{"a", "b,c"}}},
        {"no delimiter keeps quotation marks", "\"a,b\nc", '\0', {{"\"a,b"}, {"c"}}},
        {"bare CR is no break", "a\rb,c", ',', {{"a\rb", "c"}}},
        {"GBK", gbk("中通,\"韵达\"\r\n"), ',', {{gbk("中通"), gbk("韵达")}}},
        // Changed: an unclosed mark is text, not a field to the end.
        {"unclosed quotation mark", "\"a,b\nc", ',', {{"\"a", "b"}, {"c"}}},
        {"unclosed after doubled marks", "x,\"a\"\"", ',', {{"x", "\"a\"\""}}},
        {"unclosed after a closed field", "\"a\",\"b\nc", ',', {{"a", "\"b"}, {"c"}}},
        {"empty", "", ',', {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readDelimited(c.text, c.delimiter), sparse(c.expected));
        const DelimitedRecords bounded = readBoundedDelimited(c.text, c.delimiter, {});
        EXPECT_EQ(bounded.fault, DelimitedFault::None);
        EXPECT_EQ(bounded.records, sparse(c.expected));
    }
}

// Returns `count` copies of `piece` one after another.
std::string repeated(std::string_view piece, std::size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

// A seller's file holds no more records, cells, text or memory than a
// sheet may, nor text past its last column: at each bound it is read, one
// past it it is refused, before the field that would pass the text bound
// is copied. Records, cells and text that are not kept (empty lines and
// fields) do not count.
TEST(CsvReader, ASellersFileKeepsToTheBoundsOfASheet) {
    constexpr std::size_t kShortCellRecords =
        kMostSheetMemory / (sheetRowCost() + 1024 * sheetCellCost(1));
    const std::string line = std::string(1024, '7') + "\n";
    const std::size_t lines = kMostSheetText / 1024;
    const struct {
        const char* what;
        std::string text;
        DelimitedFault fault;
        std::size_t records;
    } cases[] = {
        {"as many records as a sheet has rows", repeated("1\n", kMostSheetRows),
         DelimitedFault::None, kMostSheetRows},
        {"a record more", repeated("1\n", kMostSheetRows + 1), DelimitedFault::TooLarge, 0},
        // The first record, empty, is kept as a title row would be.
        {"empty lines and fields between them", "\n" + repeated("1\n\n,,\r\n", kMostSheetRows - 1),
         DelimitedFault::None, kMostSheetRows},
        // A record of 1,024 one-byte cells takes their cells and its row.
        {"as many short cells as a sheet's memory holds",
         repeated(repeated("1,", 1023) + "1\n", kShortCellRecords), DelimitedFault::None,
         kShortCellRecords},
        {"a record more", repeated(repeated("1,", 1023) + "1\n", kShortCellRecords + 1),
         DelimitedFault::TooLarge, 0},
        {"text in a sheet's last column", repeated(",", kMostSheetColumns - 1) + "1\n",
         DelimitedFault::None, 1},
        {"text a column past it", repeated(",", kMostSheetColumns) + "1\n",
         DelimitedFault::TooLarge, 0},
        {"empty fields past it", repeated(",", 2 * kMostSheetColumns) + "\n1", DelimitedFault::None,
         2},
        {"as much text as a sheet holds", repeated(line, lines), DelimitedFault::None, lines},
        {"a byte more", repeated(line, lines) + "1", DelimitedFault::TooLarge, 0},
        {"one field longer than that", "\"" + std::string(kMostSheetText + 1, '7') + "\"",
         DelimitedFault::TooLarge, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DelimitedRecords read = readBoundedDelimited(c.text, ',', {});
        EXPECT_EQ(read.fault, c.fault);
        EXPECT_EQ(read.records.size(), c.records);
    }
}

// keepReading is asked as the text is read: a stop ends the reading with
// no records, and a long text is asked about more than once.
TEST(CsvReader, ReadingStopsWhenAsked) {
    const std::string text = repeated("73100000010001,王小明\n", 200000);
    const DelimitedRecords stopped = readBoundedDelimited(text, ',', [] { return false; });
    EXPECT_EQ(stopped.fault, DelimitedFault::Stopped);
    EXPECT_TRUE(stopped.records.empty());
    int asked = 0;
    const DelimitedRecords read = readBoundedDelimited(text, ',', [&asked] {
        ++asked;
        return true;
    });
    EXPECT_EQ(read.fault, DelimitedFault::None);
    EXPECT_EQ(read.records.size(), 200000u);
    EXPECT_GE(asked, 10);
}

// The bounds are counted as the records are read: a file is refused where
// it passes one, not once it is read whole. keepReading, asked every stretch
// of text, tells how far the reading got.
TEST(CsvReader, ABoundIsHitWhereTheReadingPassesIt) {
    const std::string rest = repeated("73100000010001\n", 1 << 20);
    const struct {
        const char* what;
        std::string head;
    } cases[] = {
        {"a line of more fields than a sheet has columns",
         repeated("1,", kMostSheetColumns) + "1\n"},
        {"short cells past a sheet's memory", repeated(repeated("1,", 1023) + "1\n", 4096)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int asked = 0;
        const DelimitedRecords read = readBoundedDelimited(c.head + rest, ',', [&asked] {
            ++asked;
            return true;
        });
        EXPECT_EQ(read.fault, DelimitedFault::TooLarge);
        // Every stretch of the head at most: nothing of the rest.
        EXPECT_LE(static_cast<std::size_t>(asked), c.head.size() / (std::size_t{256} << 10));
    }
}

TEST(CsvReader, TheFirstLineTellsTheDelimiter) {
    EXPECT_EQ(guessDelimiter("a\tb,c\nx"), '\t');
    EXPECT_EQ(guessDelimiter("a,b\nx\ty"), ',');
    EXPECT_EQ(guessDelimiter("ab\nx\ty"), '\0');
    EXPECT_EQ(guessDelimiter(""), '\0');
}

}  // namespace
