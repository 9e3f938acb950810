#include "sheets/xlsx_writer.h"

#include <xlsxwriter.h>

#include <algorithm>

namespace {

constexpr double kNarrowestColumn = 6;
constexpr double kWidestColumn = 80;
constexpr double kColumnMargin = 2;
constexpr char32_t kFirstWideCharacter = 0x1100;  // Hangul, CJK and beyond take two places

// Returns how many character places `utf8` takes: two for wide characters.
double displayWidth(const std::string& utf8) {
    double width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = lead;
        if (length > 1) {
            code = lead & (0x7F >> length);
            for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
                code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        width += code >= kFirstWideCharacter ? 2 : 1;
        i += length;
    }
    return width;
}

}  // namespace

std::string writeXlsx(const std::string& path, const XlsxTable& table) {
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book) return lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED);
    lxw_worksheet* sheet =
        workbook_add_worksheet(book, table.sheetName.empty() ? nullptr : table.sheetName.c_str());
    lxw_format* text = workbook_add_format(book);
    format_set_num_format(text, "@");
    lxw_format* title = workbook_add_format(book);
    format_set_num_format(title, "@");
    format_set_bold(title);

    lxw_error error = LXW_NO_ERROR;
    const auto write = [&](std::size_t row, std::size_t column, const std::string& cell,
                           lxw_format* format) {
        if (error != LXW_NO_ERROR) return;
        error = worksheet_write_string(sheet, static_cast<lxw_row_t>(row),
                                       static_cast<lxw_col_t>(column), cell.c_str(), format);
    };
    std::vector<double> widths(table.titles.size(), kNarrowestColumn);
    for (std::size_t c = 0; c < table.titles.size(); ++c) {
        write(0, c, table.titles[c], title);
        widths[c] = std::max(widths[c], displayWidth(table.titles[c]));
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        if (row.size() > widths.size()) widths.resize(row.size(), kNarrowestColumn);
        for (std::size_t c = 0; c < row.size(); ++c) {
            write(r + 1, c, row[c], text);
            widths[c] = std::max(widths[c], displayWidth(row[c]));
        }
    }
    if (sheet && !table.titles.empty()) worksheet_freeze_panes(sheet, 1, 0);
    for (std::size_t c = 0; c < widths.size() && sheet; ++c)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             std::min(widths[c] + kColumnMargin, kWidestColumn), text);
    const lxw_error closed = workbook_close(book);
    if (error != LXW_NO_ERROR) return lxw_strerror(error);
    if (closed != LXW_NO_ERROR) return lxw_strerror(closed);
    return {};
}
