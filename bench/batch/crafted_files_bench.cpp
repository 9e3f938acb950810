// Importing hostile and broken sellers' files, each made here, through the
// reading a dropped file gets (readImportFile): wall time, and the growth of
// the process's peak resident memory while it is read (the peak is reset
// through /proc/self/clear_refs before each read), with the fault the
// import gives. One line per crafted file; then hard links of one file
// dropped on the batch list together, and a copy of the full list.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QStringList>

#include "batch/import_file.h"
#include "core/query_state.h"
#include "crafted_files.h"
#include "process_usage.h"
#include "tracking/batch_controller.h"
#include "tracking/import_messages.h"
#include "tracking/list_export.h"
#include "tracking/work_status.h"

namespace {

// Made once, on the first call, by mkdtemp, which replaces the XXXXXX with a unique suffix and
// creates the directory. Every crafted file, the hard links and the settings file are put here,
// and main removes the whole tree at the end.
const std::filesystem::path& folder() {
    static const std::filesystem::path made = [] {
        std::string name = (std::filesystem::temp_directory_path() / "crafted-XXXXXX").string();
        return std::filesystem::path(mkdtemp(name.data()));
    }();
    return made;
}

// Writes the bytes in binary mode, so newlines and NUL bytes pass through unchanged, and returns
// the path for a Crafted maker to hand back.
std::string write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = folder() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

// Returns the path of a workbook of one sheet whose rows are `rows` (the
// sheetData's XML) and whose shared strings are `strings`.
std::string workbook(const std::string& name, const std::string& rows, const std::string& strings) {
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The workbook names one sheet through rId1, and its relationships point rId1 at
    // worksheets/sheet1.xml. That sheet wraps `rows` in sheetData, and sharedStrings.xml wraps
    // `strings` in sst.
    const std::vector<std::pair<std::string, std::string>> parts{
        {"xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rels +
                                "\"><sheets><sheet name=\"s\" sheetId=\"1\" r:id=\"rId1\"/>"
                                "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"" + rels +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"" + main + "\"><sheetData>" + rows + "</sheetData></worksheet>"},
        {"xl/sharedStrings.xml", "<sst xmlns=\"" + main + "\">" + strings + "</sst>"}};
    const std::string path = (folder() / name).string();
    int error = 0;
    // ZIP_TRUNCATE lets a later call with the same name overwrite the earlier archive instead of
    // adding to it.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A buffer source with freep 0 leaves `text` owned by `parts`. libzip reads the data only at
    // zip_close, so `parts` must still be alive when zip_close runs.
    for (const auto& [part, text] : parts)
        zip_file_add(archive, part.c_str(), zip_source_buffer(archive, text.data(), text.size(), 0),
                     0);
    zip_close(archive);
    return path;
}

// Reserves piece.size() * count first, so the large inputs below are built with one allocation.
// For example, repeat("1,", 4 << 20) reserves 8 MiB.
std::string repeat(const std::string& piece, std::size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

// A header row that holds the waybill title as an inline string. The data rows that follow it are
// numbered from 2.
const std::string kTitle = "<row><c r=\"A1\" t=\"inlineStr\"><is><t>快递单号</t></is></c></row>";

// One case: `name` becomes the suffix of BM_ImportCraftedFile/<name>, and `make` builds the file
// only when that benchmark starts.
struct Crafted {
    const char* name;
    std::function<std::string()> make;  // returns the file's path
};

const std::vector<Crafted>& craftedFiles() {
    static const std::vector<Crafted> files{
        {"xfd_cells_60000_rows",
         [] {
             std::string rows = kTitle;
             // XFD is column 16,384, the last column of the xlsx grid. Each of the 59,999 rows
             // puts its one cell there.
             for (int r = 2; r <= 60000; ++r)
                 rows += "<row><c r=\"XFD" + std::to_string(r) + "\"><v>1</v></c></row>";
             return workbook("xfd.xlsx", rows, "");
         }},
        {"shared_string_50MB_x20",
         [] {
             std::string rows = kTitle;
             // Rows 2 through 21 each refer, with t="s", to shared string 0, which is a single 50
             // MiB run of x. Copying it once per cell would come to 20 × 50 = 1,000 MiB.
             for (int r = 2; r < 22; ++r)
                 rows += "<row><c r=\"B" + std::to_string(r) + "\" t=\"s\"><v>0</v></c></row>";
             return workbook("shared.xlsx", rows,
                             "<si><t>" + std::string(50 << 20, 'x') + "</t></si>");
         }},
        {"nested_5M_deep",
         [] {
             std::string rows;
             // Five million unclosed <a> start tags, 15,000,000 bytes of text, nested five million
             // levels deep inside sheetData.
             for (int i = 0; i < 5000000; ++i) rows += "<a>";
             return workbook("deep.xlsx", rows, "");
         }},
        {"blank_lines_20MB", [] { return write("blank.txt", std::string(20 << 20, '\n')); }},
        {"commas_20MB", [] { return write("commas.csv", std::string(20 << 20, ',')); }},
        {"token_8MB", [] { return write("token.txt", std::string(8 << 20, '7') + "\n"); }},
        {"random_bytes_64KB",
         [] {
             // The fixed seed makes every run read the same 65,536 bytes. Each byte takes the low
             // 8 bits of one 32-bit draw.
             std::mt19937 random(25);
             std::string bytes(64 << 10, '\0');
             for (char& c : bytes) c = static_cast<char>(random());
             return write("random.xls", bytes);
         }},
        {"xfd_to_a_64_rows", [] { return write("xfd-to-a.xlsx", crafted::descendingRows(64)); }},
        {"same_cell_rewrites_3M",
         [] { return write("rewrites.xlsx", crafted::sameCellRewrites(3000000, true)); }},
        {"sheets_100000", [] { return write("sheets.xlsx", crafted::manySheets(100000)); }},
        {"empty_shared_strings_50M",
         [] { return write("empty-strings.xlsx", crafted::emptySharedStrings(50000000)); }},
        {"workbook_parts_250MB",
         [] { return write("workbook-parts.xlsx", crafted::largeWorkbookParts(250 << 20)); }},
        {"zip_entries_1M", [] { return write("entries.xlsx", crafted::manyEntries(1000000)); }},
        {"attributes_20M",
         [] { return write("attributes.xlsx", crafted::manyAttributes(20000000)); }},
        {"element_names_20M", [] { return write("names.xlsx", crafted::distinctNames(20000000)); }},
        {"one_char_lines_127MB",
         [] { return write("ones.txt", crafted::oneCharacterLines(63500000)); }},
        // 1,040,000 rows of four inline strings: a small file of many
        // short cells.
        {"inline_strings_1040000x4",
         [] {
             // Each row is 11 bytes of <row></row> plus four copies of the cell, which is what the
             // reserve allows for each of the 1,040,000 rows.
             const std::string cell = "<c t=\"inlineStr\"><is><t>YT73100000010001</t></is></c>";
             std::string rows = kTitle;
             rows.reserve(std::size_t{1040000} * (4 * cell.size() + 11));
             for (int r = 0; r < 1040000; ++r)
                 rows += "<row>" + cell + cell + cell + cell + "</row>";
             return workbook("inline.xlsx", rows, "");
         }},
        {"csv_line_4M_fields_8MB", [] { return write("fields.csv", repeat("1,", 4 << 20)); }},
        {"csv_line_36MB", [] { return write("line.csv", repeat("7310001,", 36 << 17)); }},
        {"utf16_lone_surrogates_64M",
         [] {
             // After the UTF-16LE byte-order mark come 64,000,000 two-byte units, 128,000,002
             // bytes in all.
             return write("surrogates.txt",
                          "\xFF\xFE" + repeat(std::string("\x00\xD8", 2), 64000000));
         }},
        {"utf16_cjk_64M",
         [] {
             return write("cjk.txt", "\xFF\xFE" + repeat(std::string("\x00\x4E", 2), 64000000));
         }},
        {"fifo",
         [] {
             // A named pipe with no writer. A plain open for reading blocks until some process
             // opens it for writing.
             const std::string path = (folder() / "fifo").string();
             mkfifo(path.c_str(), 0600);
             return path;
         }},
    };
    return files;
}

// The maker runs once, before the timed loop, so building the file is not timed. The counters give
// the largest growth over the iterations and the last outcome's row count and fault code.
void BM_ImportCraftedFile(benchmark::State& state, const Crafted& crafted) {
    const std::string path = crafted.make();
    long growthKb = 0;
    ImportOutcome outcome;
    for (auto _ : state) {
        // Freed heap handed back first, lest the read reuse it unseen.
        malloc_trim(0);
        // VmRSS is read before the reset. Writing 5 to clear_refs sets VmHWM back to the current
        // resident size, so the growth counts from that point.
        const long before = statusKb("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        ImportProgress progress;
        outcome = readImportFile(path, progress);
        // The peak since the reset minus the starting size. For example, a VmHWM of 900,000 kB
        // after a start of 100,000 kB gives 800,000 kB, reported as 781.25 MB.
        growthKb = std::max(growthKb, statusKb("VmHWM") - before);
    }
    state.counters["peak_growth_MB"] = static_cast<double>(growthKb) / 1024.0;
    state.counters["rows"] = static_cast<double>(outcome.rows.size());
    state.counters["fault"] = static_cast<double>(outcome.fault);
    // Removed once its case ends, so the large files from earlier cases do not pile up in the
    // folder.
    std::filesystem::remove(path);
}

// Runs the event loop until `done` holds.
void waitFor(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Four hard links of one file of 1,040,000 numbers dropped on the batch
// list together: the list takes a sheet's rows and tells what it left
// out. Then 复制全部 of the full list. The growth of the peak while each
// runs, and what stays of the import once it is done (the rows' own room).
void BM_DropHardLinksTogether(benchmark::State& state) {
    // 1,040,000 fourteen-digit numbers from 73100000000000 upward, one per line: 15 bytes each,
    // 15,600,000 bytes in all.
    const std::string first = write("links-0.txt", [] {
        std::string text;
        for (int i = 0; i < 1040000; ++i) text += std::to_string(73100000000000 + i) + "\n";
        return text;
    }());
    QStringList paths{QString::fromStdString(first)};
    // Three hard links to the first file, so the four paths are distinct names for the same bytes.
    for (int i = 1; i < 4; ++i) {
        const std::string link = (folder() / ("links-" + std::to_string(i) + ".txt")).string();
        std::filesystem::create_hard_link(first, link);
        paths << QString::fromStdString(link);
    }
    QueryState query;
    WorkStatusBoard status;
    BatchOptions options;
    // The settings file lives in the temporary folder, so it is removed along with the folder.
    options.settingsFile = QString::fromStdString((folder() / "settings.ini").string());
    long importGrowthKb = 0;
    long keptKb = 0;
    long copyGrowthKb = 0;
    int rows = 0;
    QString told;
    for (auto _ : state) {
        // A new controller on each iteration, so each import starts on an empty list. The
        // filesUnread handler keeps the text listing the files the import left out.
        BatchController batch(query, status, options);
        QObject::connect(
            &batch, &BatchController::filesUnread,
            [&told](const QList<UnreadFile>& files) { told = unreadFilesText(files); });
        malloc_trim(0);
        const long before = statusKb("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        batch.importFiles(paths);
        waitFor([&batch] { return !batch.importPending(); });
        importGrowthKb = std::max(importGrowthKb, statusKb("VmHWM") - before);
        // Trimming again before reading VmRSS leaves in kept_MB what the list still holds, not
        // freed heap the allocator has kept.
        malloc_trim(0);
        keptKb = statusKb("VmRSS") - before;
        rows = batch.model().rowCount();
        // The copy's peak is reset and measured from the resident size after the import, so it
        // counts only the growth from listCopy.
        const long beforeCopy = statusKb("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        const ListCopy copy = listCopy(batch.model(), false);
        benchmark::DoNotOptimize(copy.text.size());
        copyGrowthKb = std::max(copyGrowthKb, statusKb("VmHWM") - beforeCopy);
    }
    state.counters["peak_growth_MB"] = static_cast<double>(importGrowthKb) / 1024.0;
    state.counters["kept_MB"] = static_cast<double>(keptKb) / 1024.0;
    state.counters["copy_peak_growth_MB"] = static_cast<double>(copyGrowthKb) / 1024.0;
    state.counters["rows"] = rows;
    // The label is the second line of the unread-files text. It stays empty if filesUnread never
    // fired.
    state.SetLabel(told.section(u'\n', 1, 1).toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Registered in main rather than with BENCHMARK, so each crafted file gets its own name from
    // its table entry. Every case runs a fixed number of iterations.
    benchmark::RegisterBenchmark("BM_DropHardLinksTogether", BM_DropHardLinksTogether)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    for (const Crafted& crafted : craftedFiles())
        benchmark::RegisterBenchmark((std::string("BM_ImportCraftedFile/") + crafted.name).c_str(),
                                     BM_ImportCraftedFile, crafted)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Removes everything left in the folder, including the hard links and the settings file, which
    // no per-case remove reaches.
    std::filesystem::remove_all(folder());
    return 0;
}
