/*
 * Builds the HTML that goes on the clipboard: one table row for each row, each cell opened with
 * kTextCell so that spreadsheets keep it as text, then escaped by appendEscaped.
 */
#include "sheets/html_table.h"

namespace {

constexpr const char* kTextCell = "<td style=\"mso-number-format:'\\@'\" sdnum=\"2052;0;@\">";

// Any byte other than the four markup characters and line breaks is copied unchanged, so UTF-8
// cells stay UTF-8.
void appendEscaped(std::string& out, const std::string& cell) {
    for (std::size_t i = 0; i < cell.size(); ++i) {
        switch (cell[i]) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\r':
                // CR LF counts as one break, so "a\r\nb" gives a<br>b, not two breaks; a lone CR
                // is also a break.
                if (i + 1 < cell.size() && cell[i + 1] == '\n') ++i;
                out += "<br>";
                break;
            case '\n':
                out += "<br>";
                break;
            default:
                out += cell[i];
        }
    }
}

}  // namespace

std::string htmlTable(const std::vector<std::vector<std::string>>& rows) {
    std::string html =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
        "</head><body><table>\n";
    for (const auto& row : rows) {
        html += "<tr>";
        for (const std::string& cell : row) {
            html += kTextCell;
            appendEscaped(html, cell);
            html += "</td>";
        }
        html += "</tr>\n";
    }
    html += "</table></body></html>\n";
    return html;
}
