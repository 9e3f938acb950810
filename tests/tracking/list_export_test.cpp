// The texts a list leaves the program as: the same for the window's menu
// and the command line.
#include <gtest/gtest.h>

#include "text/charset.h"
#include "tracking/batch_list_model.h"
#include "tracking/list_export.h"

namespace {

// Three waybills test the CSV quoting: a leading '=', a comma and a double quote. Row 1 is
// reported ok with a tab and a line break in its step. Row 2 gets a failed report, and row 3 none.
class ListExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        list.appendRows({"=1+1", "A,2", "B\"3"});
        RowReport first;
        first.row = 1;
        first.ok = true;
        first.record.companyName = gbk("中通");
        first.record.latestStepText = gbk("2024-03-04 18:20:00 已签收\t本人\n前台");
        first.record.durationText = gbk("2天2时");
        list.showReport(first);
        // A failed report that sets only row still fills the status cell with 無物流信息.
        RowReport failed;
        failed.row = 2;
        list.showReport(failed);
    }
    BatchListModel list;
};

// Expected: a UTF-8 byte order mark, a title line, and CRLF after each row. "=1+1" gains a leading
// apostrophe. Fields with a comma, quote, tab or line break are double-quoted, with an inner quote
// doubled; unreported cells stay empty.
TEST_F(ListExportTest, TheCsvHasAByteOrderMarkTitlesAndInertQuotedFields) {
    EXPECT_EQ(listCsvText(list),
              "\xEF\xBB\xBF序号,单号,所属公司,运单状态,运输耗时,停滞,预计送达\r\n"
              "1,'=1+1,中通,\"2024-03-04 18:20:00 已签收\t本人\n前台\",2天2时,,\r\n"
              "2,\"A,2\",,无物流信息,,,\r\n"
              "3,\"B\"\"3\",,,,,\r\n");
}

TEST_F(ListExportTest, ThePiecesStopWhereAskedAndAtTheFirstRefusal) {
    std::vector<std::string> pieces;
    // With 1, the sink gets the title piece and one row piece, and together they begin the full
    // CSV text.
    EXPECT_TRUE(putListCsv(list, 1, [&](std::string_view piece) {
        pieces.emplace_back(piece);
        return true;
    }));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], "\xEF\xBB\xBF序号,单号,所属公司,运单状态,运输耗时,停滞,预计送达\r\n");
    EXPECT_EQ(listCsvText(list).rfind(pieces[0] + pieces[1], 0), 0u);

    int offered = 0;
    // With -1, the sink refuses its second piece, so output stops after two offers and putListCsv
    // returns false.
    EXPECT_FALSE(putListCsv(list, -1, [&](std::string_view) { return ++offered < 2; }));
    EXPECT_EQ(offered, 2);
}

// listRows gives the shown cells without CSV quoting or the apostrophe. A limit of 9 yields only
// the 3 rows there are, and listRowCells(list, 2) equals the zero-based third row.
TEST_F(ListExportTest, RowsAndTableTextAreTheCellsAsShown) {
    EXPECT_EQ(listTitles(list), (std::vector<std::string>{"序号", "单号", "所属公司", "运单状态",
                                                          "运输耗时", "停滞", "预计送达"}));
    const auto rows = listRows(list);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"2", "A,2", "", "无物流信息", "", "", ""}));
    EXPECT_EQ(listRows(list, 2).size(), 2u);
    EXPECT_EQ(listRows(list, 9).size(), 3u);
    EXPECT_EQ(listRowCells(list, 2), rows[2]);
    // Tabs and line breaks inside a cell become blanks: one row a line.
    EXPECT_EQ(listTableText(list),
              QStringLiteral("1\t=1+1\t中通\t2024-03-04 18:20:00 已签收 本人 前台\t2天2时\t\t\n"
                             "2\tA,2\t\t无物流信息\t\t\t\n"
                             "3\tB\"3\t\t\t\t\t\n"));
}

}  // namespace
