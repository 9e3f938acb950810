// Which rows an imported text gives: lists of numbers, numbers with notes,
// shop exports with a waybill column, and what is trimmed and made ASCII.
#include <gtest/gtest.h>

#include "batch/import_rules.h"
#include "batch/waybill_cells.h"
#include "batch/waybill_table.h"
#include "text/charset.h"

namespace {

using Rows = std::vector<std::string>;

// Each case is written in UTF-8 and converted to GBK, as a decoded text is.
TEST(ImportTextRows, GiveOneNumberPerLineOrTheWaybillColumn) {
    // Each case has a label for SCOPED_TRACE, UTF-8 input, and the rows importTextRows must give
    // in order. In the shop export, for example, the 快递单号 column is read in every data row,
    // including the quoted cell that spans two lines and the =\"...\" form. The last row's empty
    // waybill cell adds no row, so three rows come out.
    const struct {
        const char* what;
        const char* text;
        Rows rows;
    } cases[] = {
        {"plain lines", "A\nB\r\nC", {"A", "B", "C"}},
        {"empty and blank lines go", "\n A \n\t\n\r\nB\n", {"A", "B"}},
        {"trailing blanks and a tab",
         "73100000010001  \n\t73100000010002\t",
         {"73100000010001", "73100000010002"}},
        {"full-width digits and letters",
         "７３１０００００Ｘｙ\n　ＹＴ１２３　",
         {"73100000Xy", "YT123"}},
        {"a name after each number",
         "73100000010001 王小明\n73100000010002\t李四\n",
         {"73100000010001", "73100000010002"}},
        {"notes before the number", "王小明 73100000010001", {"73100000010001"}},
        {"a line with notes and no number goes", "中通 1\n韵达 2\nA", {"A"}},
        {"a lone field is taken as it is", "中通\nYT-1\n#12", {"中通", "YT-1", "#12"}},
        {"shop export with a header",
         "订单号,收件人,快递公司,快递单号,发货时间\r\n"
         "202403040001,王小明,中通,73100000010001,2024-03-04 10:00\r\n"
         "\"202403040002\",\"李四, 三楼\",\"圆通\",\"YT7000000000012\",\"2024-03-04\"\r\n"
         "202403040003,\"张\"\"三\"\"\nB座\",韵达,=\"4300000000001\",\r\n"
         "202403040004,无,无,,\r\n",
         {"73100000010001", "YT7000000000012", "4300000000001"}},
        {"tab-separated with 运单号", "运单号\t备注\n12345\tx\nSF-1\t\n", {"12345", "SF-1"}},
        {"订单号 alone names no waybill column",
         "订单号,备注\n202403040001,ok\n202403040002,ok\n",
         {"202403040001", "202403040002"}},
        {"no header: the column that holds waybills",
         "王小明,中通,73100000010001\n李四,圆通,73100000010002\n赵六,韵达,未发货\n",
         {"73100000010001", "73100000010002"}},
        {"a header without a known title is skipped",
         "name,number\nA,73100000010001\nB,73100000010002\n",
         {"73100000010001", "73100000010002"}},
        {"a bare CR stays inside its line", "A\rB\n", {"A\rB"}},
        {"a token over 64 characters gives no row",
         "A\n0123456789012345678901234567890123456789012345678901234567890123X\nB",
         {"A", "B"}},
        {"64 characters, Chinese ones too, are still a row",
         "中0123456789012345678901234567890123456789012345678901234567890X",
         {"中0123456789012345678901234567890123456789012345678901234567890X"}},
        {"a quoted cell over two lines gives no row",
         "name,number\n\"731000\n00010001\"\nB,73100000010002\n",
         {"73100000010002"}},
        {"long notes after a number keep the number",
         "73100000010001 王小明 北京市海淀区中关村大街一号院三号楼二单元十五层一五零二室 电话 "
         "13800000000 请放门口",
         {"73100000010001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rows expected;
        // Expected rows are converted as well, so the comparison is byte for byte in GBK; a UTF-8
        // expectation would never match a non-ASCII row such as 中通.
        for (const std::string& row : c.rows) expected.push_back(gbk(row));
        EXPECT_EQ(importTextRows(gbk(c.text)), expected);
    }
}

// looksLikeWaybill is checked on its own. The 14- and 15-character numbers and the dashed SF
// number pass. Seven digits, a mostly-letter token, a trailing '#' and the empty string fail,
// while a date such as 2024-03-04 passes.
TEST(WaybillCells, WhatLooksLikeAWaybill) {
    const struct {
        const char* field;
        bool looks;
    } cases[] = {
        {"73100000010001", true}, {"YT7000000000012", true},
        {"SF-1234-5678", true},   {"1234567", false},
        {"ABCDEFG12", false},     {"7310000001000#", false},
        {"2024-03-04", true},     {"", false},
    };
    // The field is streamed on failure, so the output names the case that failed.
    for (const auto& c : cases) EXPECT_EQ(looksLikeWaybill(c.field), c.looks) << c.field;
}

TEST(WaybillCells, NormalizingTrimsAndMakesFullWidthAscii) {
    // Ideographic spaces, tabs and blanks are cut from both ends, and the full-width digits and
    // letters become their ASCII forms.
    EXPECT_EQ(normalizeCell(gbk("　\t ７３ａＺ \t")), "73aZ");
    EXPECT_EQ(normalizeCell(gbk("中 通")), gbk("中 通"));    // blanks inside stay
    // The full-width minus keeps its two GBK bytes while the full-width 1 after it becomes ASCII.
    EXPECT_EQ(normalizeCell(gbk("－１")), gbk("－") + "1");  // only letters and digits
    EXPECT_EQ(normalizeCell("\x81"), "\x81");                // a lead byte at the end stays
    EXPECT_EQ(normalizeCell(""), "");
}

// A sheet's rows are a table like a delimited text's records.
TEST(WaybillTable, SheetRowsWithGapsAndATitle) {
    // Each SheetRow cell carries its column index, so the empty third row and the fourth row,
    // which lacks columns 0 and 1, still put their values under column 3, titled 快递单号.
    const std::vector<SheetRow> rows{
        {{0, gbk("订单号")}, {1, gbk("收件人")}, {2, gbk("快递公司")}, {3, gbk("快递单号")}},
        {{0, "202403040001"}, {1, gbk("王小明")}, {2, gbk("中通")}, {3, "73100000010001"}},
        {},
        {{2, gbk("韵达")}, {3, "773100000000000000"}},
        {{0, "202403040004"}},
    };
    // The fifth row has no cell in column 3 and adds nothing; the fourth row still gives its
    // waybill.
    EXPECT_EQ(waybillsOfTable(rows), (Rows{"73100000010001", "773100000000000000"}));
}

}  // namespace

namespace {

// A cell far to the right counts at its column, as one cell.
TEST(WaybillTable, ColumnsFarApartAreTheirColumns) {
    // The title 运单号 sits at column 16383, so only that column is read; 73100000010002 in column 0
    // of the last row is under 收件人 and is dropped.
    const std::vector<SheetRow> rows{
        {{0, gbk("收件人")}, {16383, gbk("运单号")}},
        {{0, gbk("王小明")}, {16383, "73100000010001"}},
        {{0, "73100000010002"}},
    };
    EXPECT_EQ(waybillsOfTable(rows), (Rows{"73100000010001"}));
    // These rows have no known title, so waybills are found from the values. The third row's
    // number in column 9 comes out next to those in column 70000.
    const std::vector<SheetRow> untitled{
        {{5, "x"}, {70000, "73100000010001"}},
        {{5, "y"}, {70000, "73100000010002"}},
        {{5, "z"}, {9, "73100000010003"}},
    };
    EXPECT_EQ(waybillsOfTable(untitled),
              (Rows{"73100000010001", "73100000010002", "73100000010003"}));
}

}  // namespace
