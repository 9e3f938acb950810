#include "sheets/xlsx_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "files/output_file.h"

namespace fs = std::filesystem;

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

// Returns `utf8` cut after kLongestXlsxCell characters, never inside one.
std::string cutForCell(const std::string& utf8) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
        if (++characters > kLongestXlsxCell) return utf8.substr(0, i);
    }
    return utf8;
}

// A folder of this process's alone in the system's temporary folder,
// removed with everything in it when it goes. The library writes its
// files here by name, where no one else can put a link for it to follow.
class PrivateFolder {
  public:
    PrivateFolder() {
        std::error_code error;
        const fs::path temporary = fs::temp_directory_path(error);
        if (error) return;
        std::string pattern = (temporary / "morvane-xlsx-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~PrivateFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // Empty when the folder could not be made.
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Returns the empty text when the workbook is complete at `path`, else the
// library's description of its error. The library's own scratch files go
// to `scratch`.
std::string writeWorkbook(const std::string& path, const std::string& scratch,
                          const XlsxTable& table) {
    std::string scratchFolder = scratch;
    lxw_workbook_options options{};
    options.tmpdir = scratchFolder.data();
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    if (!book) return lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED);
    const char* name = table.sheetName.empty() ? nullptr : table.sheetName.c_str();
    // The library writes through a sheet it refused; it must not be given one.
    if (const lxw_error refused = workbook_validate_sheet_name(book, name ? name : "Sheet1");
        refused != LXW_NO_ERROR) {
        workbook_close(book);
        return lxw_strerror(refused);
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, name);
    if (!sheet) {
        workbook_close(book);
        return lxw_strerror(LXW_ERROR_PARAMETER_VALIDATION);
    }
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
            write(r + 1, c, row[c].size() > kLongestXlsxCell ? cutForCell(row[c]) : row[c], text);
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

}  // namespace

// This library cannot write a workbook to memory, so it writes it in a
// private folder; the copy beside the target is an output file
// (files/output_file.h): written through one descriptor, flushed, and
// renamed over the target only once complete, never through a planted link.
std::string writeXlsx(const std::string& path, const XlsxTable& table) {
    const PrivateFolder scratch;
    if (scratch.path().empty()) return lxw_strerror(LXW_ERROR_CREATING_TMPFILE);
    const std::string book = scratch.path() + "/book.xlsx";
    if (std::string error = writeWorkbook(book, scratch.path(), table); !error.empty())
        return error;
    const Descriptor source(::open(book.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!source.valid()) return lxw_strerror(LXW_ERROR_CREATING_TMPFILE);

    OutputFile copy(path, ::geteuid());
    if (!copy.opened() || !copy.copyFrom(source.get()) || !copy.commit())
        return lxw_strerror(LXW_ERROR_CREATING_XLSX_FILE);
    return {};
}
