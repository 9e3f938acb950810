// The .xlsx reader on workbooks written by this program's writer and by an
// independent one (Python's openpyxl, when installed), and its refusals.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "crafted_files.h"
#include "sheets/xlsx_reader.h"
#include "sheets/xlsx_writer.h"
#include "sparse_rows.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

class Xlsx : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = (std::filesystem::temp_directory_path() / "xlsx-XXXXXX").string();
        folder = mkdtemp(name.data());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    static std::string bytesOf(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    // Runs Python with `script`, the path of the workbook as its argument.
    bool python(const std::string& script, const std::filesystem::path& path) {
        const std::filesystem::path file = folder / "script.py";
        std::ofstream(file) << script;
        const std::string command = "/usr/bin/python3 " + file.string() + " " + path.string();
        return std::system(command.c_str()) == 0;
    }
    static bool hasOpenpyxl() {
        return std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") == 0;
    }
    std::filesystem::path folder;
};

TEST_F(Xlsx, WrittenCellsReadBackExactly) {
    const XlsxTable table{"批量查询",
                          {"序号", "单号", "运单状态"},
                          {{"1", "773100000010001234", "=HYPERLINK(\"http://x\",\"点击\")"},
                           {"2", "0012345678", ""},
                           {"3", "73100000010001000123", "已签收 <中通> & \"前台\""}}};
    const auto path = folder / "out.xlsx";
    ASSERT_EQ(writeXlsx(path.string(), table), "");
    const XlsxSheet sheet = readFirstSheet(bytesOf(path));
    ASSERT_EQ(sheet.fault, XlsxFault::None);
    Rows expected{table.titles};
    expected.insert(expected.end(), table.rows.begin(), table.rows.end());
    EXPECT_EQ(sheet.rows, sparse(expected));
}

// The parts are parsed as they are unpacked: a sheet and a string table
// many pieces long, cells and characters of two and three bytes falling
// across the joins, read back whole.
TEST_F(Xlsx, PartsLongerThanOnePieceReadBackExactly) {
    XlsxTable table{"订单", {"订单号", "收件人", "快递单号"}, {}};
    for (int i = 0; i < 20000; ++i) {
        const std::string n = std::to_string(i);
        table.rows.push_back({n, "王小明" + n + "号 & <前台>", "7310" + n + "ä"});
    }
    const auto path = folder / "long.xlsx";
    ASSERT_EQ(writeXlsx(path.string(), table), "");
    const XlsxSheet sheet = readFirstSheet(bytesOf(path));
    ASSERT_EQ(sheet.fault, XlsxFault::None);
    Rows expected{table.titles};
    expected.insert(expected.end(), table.rows.begin(), table.rows.end());
    EXPECT_TRUE(sheet.rows == sparse(expected));
}

// The workbook is written beside the target and renamed over it only when
// complete: a failed export (here a sheet name Excel forbids) leaves the
// file that was there byte for byte, and nothing beside it.
TEST_F(Xlsx, AFailedExportLeavesTheTargetAsItWas) {
    const auto path = folder / "kept.xlsx";
    const std::string before = "a workbook the user keeps\x00\xFF";
    std::ofstream(path, std::ios::binary) << before;
    EXPECT_NE(writeXlsx(path.string(), {"bad[name]", {"单号"}, {{"73100000010001"}}}), "");
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

// A cell longer than a spreadsheet holds is cut to its limit, counted in
// characters, and the export succeeds over the file that was there.
TEST_F(Xlsx, CellsOverTheLimitAreCutAndTheExportSucceeds) {
    const auto path = folder / "long.xlsx";
    std::ofstream(path, std::ios::binary) << "old";
    std::string longCell;
    for (int i = 0; i < 20000; ++i) longCell += "中x";
    ASSERT_EQ(writeXlsx(path.string(), {"s", {"单号"}, {{longCell}, {"73100000010001"}}}), "");
    const XlsxSheet sheet = readFirstSheet(bytesOf(path));
    ASSERT_EQ(sheet.fault, XlsxFault::None);
    ASSERT_EQ(sheet.rows.size(), 3u);
    std::string cut;
    for (int i = 0; i < 16383; ++i) cut += "中x";
    cut += "中";
    EXPECT_EQ(sheet.rows[1], (SheetRow{{0, cut}}));
    EXPECT_EQ(sheet.rows[2], (SheetRow{{0, "73100000010001"}}));
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_NE(status.st_mode & 0044, 0u);  // readable by others as before, not 0600
}

TEST_F(Xlsx, WritingToAFolderThatIsMissingSaysWhy) {
    EXPECT_NE(writeXlsx((folder / "no" / "out.xlsx").string(), {"s", {"a"}, {}}), "");
}

// Numbers stored as numbers come back as their digits: the exact integer
// where the workbook holds one, the stored digits of a float otherwise.
TEST_F(Xlsx, ReadsAWorkbookThatOpenpyxlWrote) {
    if (!hasOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
    const auto path = folder / "shop.xlsx";
    ASSERT_TRUE(
        python("import sys, openpyxl\n"
               "book = openpyxl.Workbook()\n"
               "first = book.active\n"
               "first.title = '订单'\n"
               "first.append(['订单号', '收件人', '快递公司', '快递单号'])\n"
               "first.append([202403040001, '王小明', '中通', 73100000010001])\n"
               "first.append(['202403040002', '李四', '圆通', 'YT7000000000012'])\n"
               "first.append([None, None, '韵达', 7.731e17])\n"
               "first['F5'] = 12.5\n"
               "book.create_sheet('second').append(['not read'])\n"
               "book.save(sys.argv[1])\n",
               path));
    const XlsxSheet sheet = readFirstSheet(bytesOf(path));
    ASSERT_EQ(sheet.fault, XlsxFault::None);
    EXPECT_EQ(sheet.rows, sparse(Rows{{"订单号", "收件人", "快递公司", "快递单号"},
                                      {"202403040001", "王小明", "中通", "73100000010001"},
                                      {"202403040002", "李四", "圆通", "YT7000000000012"},
                                      {"", "", "韵达", "773100000000000000"},
                                      {"", "", "", "", "", "12.5"}}));
}

TEST_F(Xlsx, ContainersWithoutASheetAreRefused) {
    EXPECT_EQ(readFirstSheet("").fault, XlsxFault::NotAWorkbook);
    EXPECT_EQ(readFirstSheet("PK\x03\x04 not really").fault, XlsxFault::NotAWorkbook);
    if (!hasOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
    const auto path = folder / "nosheet.xlsx";
    // A workbook whose sheet part was taken out of the container.
    ASSERT_TRUE(
        python("import sys, zipfile, openpyxl\n"
               "openpyxl.Workbook().save(sys.argv[1] + '.full')\n"
               "with zipfile.ZipFile(sys.argv[1] + '.full') as full, "
               "zipfile.ZipFile(sys.argv[1], 'w') as cut:\n"
               "    for item in full.infolist():\n"
               "        if 'worksheets/' not in item.filename:\n"
               "            cut.writestr(item, full.read(item))\n",
               path));
    EXPECT_EQ(readFirstSheet(bytesOf(path)).fault, XlsxFault::NoSheet);
}

// Returns the first sheet of a workbook whose sheet holds `sheetData`.
XlsxSheet sheetOf(const std::string& sheetData) {
    return readFirstSheet(crafted::deflatedZip(crafted::workbookParts(sheetData)));
}

std::string cell(const std::string& reference, const std::string& text) {
    return text.empty() ? "<c r=\"" + reference + "\"/>" : crafted::inlineCell(reference, text);
}

// Cells come in any order; a row is read in column order, the last cell
// written at a column standing, an empty one taking away what was there.
TEST(XlsxCells, ARowIsReadInColumnOrderTheLastWriteStanding) {
    const struct {
        const char* what;
        std::string sheetData;
        Rows rows;
    } cases[] = {
        {"in order", "<row>" + cell("A1", "a") + cell("B1", "b") + "</row>", {{"a", "b"}}},
        {"right to left",
         "<row>" + cell("C1", "c") + cell("B1", "b") + cell("A1", "a") + "</row>",
         {{"a", "b", "c"}}},
        {"a cell written twice", "<row>" + cell("A1", "x") + cell("A1", "y") + "</row>", {{"y"}}},
        {"an empty cell takes one away",
         "<row>" + cell("B1", "x") + cell("A1", "a") + cell("B1", "") + "</row>",
         {{"a"}}},
        {"an empty cell past the others takes nothing",
         "<row>" + cell("A1", "a") + cell("C1", "") + cell("B1", "b") + "</row>",
         {{"a", "b"}}},
        {"emptied, then written again",
         "<row>" + cell("A1", "x") + cell("A1", "") + cell("A1", "z") + "</row>",
         {{"z"}}},
        {"a row emptied is left out",
         "<row>" + cell("A1", "t") + "</row><row>" + cell("A2", "x") + cell("A2", "") +
             "</row><row>" + cell("A3", "y") + "</row>",
         {{"t"}, {"y"}}},
        {"a cell without a reference follows the rightmost",
         "<row>" + cell("C1", "c") + cell("A1", "a") +
             "<c t=\"inlineStr\"><is><t>d</t></is></c></row>",
         {{"a", "", "c", "d"}}},
        {"a cell after its row's end joins it",
         "<row>" + cell("B1", "b") + "</row>" + cell("A1", "a") + "<row>" + cell("A2", "c") +
             "</row>",
         {{"a", "b"}, {"c"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const XlsxSheet sheet = sheetOf(c.sheetData);
        EXPECT_EQ(sheet.fault, XlsxFault::None);
        EXPECT_EQ(sheet.rows, sparse(c.rows));
    }
}

// Rows of every column written from XFD down to A come back whole and in
// order, though each is put in order on the way more than once.
TEST(XlsxCells, RowsWrittenRightToLeftComeBackWhole) {
    const XlsxSheet sheet = readFirstSheet(crafted::descendingRows(3));
    ASSERT_EQ(sheet.fault, XlsxFault::None);
    ASSERT_EQ(sheet.rows.size(), 4u);
    for (std::size_t r = 1; r < 4; ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(sheet.rows[r].size(), crafted::kColumns);
        EXPECT_EQ(sheet.rows[r].front(), (SheetCell{0, crafted::rowWaybill(r + 1)}));
        for (std::size_t c = 1; c < crafted::kColumns; ++c)
            ASSERT_EQ(sheet.rows[r][c], (SheetCell{c, "1"}));
    }
}

// Relationships beyond the workbook's one for its sheet.
std::string moreRelationships(std::size_t count) {
    std::string relationships;
    for (std::size_t i = 0; i < count; ++i)
        relationships += "<Relationship Id=\"x" + std::to_string(i) + "\" Type=\"t\" Target=\"t" +
                         std::to_string(i) + ".xml\"/>";
    return relationships;
}

// Each bound of a workbook: at it the workbook is read, past it refused.
// Every cell written counts against the cells, whether or not a later one
// takes its place; every shared string counts what it takes beside its
// text.
TEST(XlsxBounds, AWorkbookIsReadUpToEachBoundAndRefusedPastIt) {
    const std::size_t mostStrings = kMostSheetText / kXlsxStringCost;
    // The title, the cell rewritten (written and emptied, two cells each
    // time) and the waybill written last.
    const std::size_t mostRewrites = (kMostSheetCells - 2) / 2;
    const struct {
        const char* what;
        std::function<std::string()> make;
        XlsxFault fault;
    } cases[] = {
        {"a cell rewritten up to the cell bound",
         [=] { return crafted::sameCellRewrites(mostRewrites, false); }, XlsxFault::None},
        {"once more", [=] { return crafted::sameCellRewrites(mostRewrites + 1, false); },
         XlsxFault::TooLarge},
        {"as many sheets as may be", [] { return crafted::manySheets(kMostXlsxSheets); },
         XlsxFault::None},
        {"a sheet more", [] { return crafted::manySheets(kMostXlsxSheets + 1); },
         XlsxFault::TooLarge},
        {"as many relationships as may be",
         [] {
             return crafted::deflatedZip(
                 crafted::workbookParts(crafted::titleAndWaybill(), "", "",
                                        moreRelationships(kMostXlsxRelationships - 1)));
         },
         XlsxFault::None},
        {"a relationship more",
         [] {
             return crafted::deflatedZip(crafted::workbookParts(
                 crafted::titleAndWaybill(), "", "", moreRelationships(kMostXlsxRelationships)));
         },
         XlsxFault::TooLarge},
        {"as many entries as may be", [] { return crafted::manyEntries(kMostXlsxEntries - 4); },
         XlsxFault::None},
        {"an entry more", [] { return crafted::manyEntries(kMostXlsxEntries - 3); },
         XlsxFault::TooLarge},
        {"a workbook part nearly as large as may be",
         [] { return crafted::largeWorkbookParts(kLargestXlsxSmallPart - 4096); }, XlsxFault::None},
        {"a larger one", [] { return crafted::largeWorkbookParts(kLargestXlsxSmallPart); },
         XlsxFault::TooLarge},
        {"as many empty shared strings as fit",
         [=] { return crafted::emptySharedStrings(mostStrings); }, XlsxFault::None},
        {"a string more", [=] { return crafted::emptySharedStrings(mostStrings + 1); },
         XlsxFault::TooLarge},
        {"a start tag shorter than the longest token",
         [] { return crafted::manyAttributes(60000); }, XlsxFault::None},
        {"a start tag longer", [] { return crafted::manyAttributes(200000); }, XlsxFault::TooLarge},
        {"a thousand element names", [] { return crafted::distinctNames(1000); }, XlsxFault::None},
        {"a million", [] { return crafted::distinctNames(1000000); }, XlsxFault::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const XlsxSheet sheet = readFirstSheet(c.make());
        EXPECT_EQ(sheet.fault, c.fault);
        if (c.fault != XlsxFault::None) {
            EXPECT_TRUE(sheet.rows.empty());
            continue;
        }
        ASSERT_FALSE(sheet.rows.empty());
        EXPECT_EQ(sheet.rows.back(), (SheetRow{{0, crafted::kWaybill}}));
    }
}

// keepReading is asked as each part is unpacked: a stop ends the read as
// Stopped with no rows, and a large sheet is asked about many times.
TEST(XlsxBounds, ReadingStopsWhenAsked) {
    const std::string bytes = crafted::descendingRows(2);
    const XlsxSheet stopped = readFirstSheet(bytes, [] { return false; });
    EXPECT_EQ(stopped.fault, XlsxFault::Stopped);
    EXPECT_TRUE(stopped.rows.empty());
    int asked = 0;
    const XlsxSheet read = readFirstSheet(bytes, [&asked] {
        ++asked;
        return true;
    });
    EXPECT_EQ(read.fault, XlsxFault::None);
    EXPECT_EQ(read.rows.size(), 3u);
    EXPECT_GE(asked, 10);
    int untilStopped = 0;
    EXPECT_EQ(readFirstSheet(bytes, [&untilStopped] { return ++untilStopped < 8; }).fault,
              XlsxFault::Stopped);
}

TEST(ExactDigits, WritesStoredNumbersOutInFull) {
    const struct {
        const char* stored;
        const char* digits;
    } cases[] = {
        {"73100000010001", "73100000010001"},
        {"7.73100000010001E+17", "773100000010001000"},
        {"7.731e17", "773100000000000000"},
        {"1.5E-3", "0.0015"},
        {"12.50", "12.5"},
        {"00012", "12"},
        {"-3.0", "-3"},
        {"0", "0"},
        {"-0.0", "0"},
        {"1E+999", "1E+999"},
        {"abc", "abc"},
        {"", ""},
        {"1.2.3", "1.2.3"},
    };
    for (const auto& c : cases) EXPECT_EQ(exactDigits(c.stored), c.digits) << c.stored;
}

}  // namespace
