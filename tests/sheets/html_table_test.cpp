/*
 * Checks that htmlTable declares UTF-8 and puts each cell in a td carrying the text format
 * attributes of kCell. Quotation marks, angle brackets and ampersands are escaped, and CR LF
 * becomes br.
 */
#include "sheets/html_table.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kCell = "<td style=\"mso-number-format:'\\@'\" sdnum=\"2052;0;@\">";

TEST(HtmlTable, EveryCellIsMarkedAsTextAndEscaped) {
    const std::string html = htmlTable({{"773100000010001234", "0012345678"},
                                        {"=HYPERLINK(\"http://x\",\"点击\")", "a<b>&\r\nc"}});
    const std::string c = kCell;
    EXPECT_NE(html.find("charset=utf-8"), std::string::npos);
    EXPECT_NE(html.find("<tr>" + c + "773100000010001234</td>" + c + "0012345678</td></tr>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<tr>" + c + "=HYPERLINK(&quot;http://x&quot;,&quot;点击&quot;)</td>" + c +
                        "a&lt;b&gt;&amp;<br>c</td></tr>"),
              std::string::npos)
        << html;
}

TEST(HtmlTable, NoRowsGiveAnEmptyTable) {
    // With no rows the table tags still come out, with only a line break between them.
    EXPECT_NE(htmlTable({}).find("<table>\n</table>"), std::string::npos);
}

}  // namespace
