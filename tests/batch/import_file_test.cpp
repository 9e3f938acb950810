// Reading dropped files: crafted hostile and broken files, each built here,
// give their rows or one fault within bounded processor time and memory;
// files that are no regular files are refused without waiting; a read
// ends soon once asked to stop or once its time is up.
#include "batch/import_file.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

#include "crafted_files.h"
#include "sheets/sheet_row.h"
#include "sheets/xlsx_writer.h"
#include "text/charset.h"

namespace {

using Rows = std::vector<std::string>;

// mkdtemp replaces the XXXXXX in the buffer in place with a unique name and creates the folder
// there, which is why a writable string is passed.
std::filesystem::path makeFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "batch-import-XXXXXX").string();
    return mkdtemp(name.data());
}

// Returns a /proc/self/status value in kB; -1 when it cannot be read.
long statusKb(const std::string& key) {
    // A line reads like "VmRSS:   1234 kB": stol skips the spaces after the colon and stops at the
    // space before kB.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(key + ":")) return std::stol(line.substr(key.size() + 1));
    return -1;
}

// Returns the processor time the process has used, user and system.
std::chrono::microseconds processorTime() {
    // User and system time from getrusage, added up, so time spent waiting on the disk is not
    // counted.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto micros = [](const timeval& t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
    };
    return micros(usage.ru_utime) + micros(usage.ru_stime);
}

// Starts a new peak of the resident set at what is resident now; false
// where the system does not let it be reset.
bool resetPeakMemory() {
    // On Linux, writing 5 to clear_refs sets the peak resident size (VmHWM) back to the current
    // one; good() turns false where the write is refused.
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.flush();
    return reset.good();
}

// The parts of a workbook of one sheet, or of two when `second` is set:
// the first then a chart sheet, the worksheet second.
struct WorkbookParts {
    std::string sheet;
    std::string strings;
    // When set, the workbook lists the chart sheet first and the data sheet second; otherwise it
    // lists the data sheet alone.
    bool chartFirst = false;
};

// Returns the bytes of a zip holding the named parts, compressed.
std::string zipOf(const std::filesystem::path& path,
                  const std::vector<std::pair<std::string, std::string>>& parts) {
    // The archive is built at `path` and its bytes read back; zip_source_buffer is told not to
    // free the texts, which must stay alive until zip_close, when libzip writes them out.
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto& [name, text] : parts) {
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        EXPECT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelations =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The relationships always name a chart sheet, a worksheet and shared strings, and the chart sheet
// part is always present; only the sheet list in the workbook changes with chartFirst.
std::string workbook(const std::filesystem::path& path, const WorkbookParts& parts) {
    const std::string sheets = parts.chartFirst
                                   ? "<sheet name=\"chart\" sheetId=\"1\" r:id=\"rId1\"/>"
                                     "<sheet name=\"data\" sheetId=\"2\" r:id=\"rId2\"/>"
                                   : "<sheet name=\"data\" sheetId=\"1\" r:id=\"rId2\"/>";
    const std::string rel = std::string(kRelations) + "/";
    return zipOf(
        path,
        {{"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
         {"xl/workbook.xml", std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" +
                                 kRelations + "\"><sheets>" + sheets + "</sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels",
          "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
              "chartsheet\" Target=\"chartsheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
              rel +
              "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId3\" "
              "Type=\"" +
              rel + "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
         {"xl/chartsheets/sheet1.xml", "<chartsheet/>"},
         {"xl/worksheets/sheet1.xml", std::string("<worksheet xmlns=\"") + kMain +
                                          "\"><sheetData>" + parts.sheet +
                                          "</sheetData></worksheet>"},
         {"xl/sharedStrings.xml",
          std::string("<sst xmlns=\"") + kMain + "\">" + parts.strings + "</sst>"}});
}

// The text goes into the XML unescaped, which is how the bare & case makes a malformed sheet.
std::string inlineCell(const std::string& reference, const std::string& text) {
    return "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// Each ASCII byte followed by a zero byte is its UTF-16LE form; other bytes would not come out
// right.
std::string utf16le(const std::string& ascii) {
    std::string bytes;
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// Each test gets a folder of its own, removed with all it holds when the test ends.
class ImportFile : public ::testing::Test {
  public:
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // A fresh progress for each read, so no stop or budget carries over from one read to the next.
    ImportOutcome read(const std::string& path) {
        ImportProgress progress;
        return readImportFile(path, progress);
    }
    std::filesystem::path folder = makeFolder();
};

// Each case makes its file (returning its path) and says what the import
// gives. Memory is measured around the reading alone.
struct CraftedCase {
    const char* what;
    std::function<std::string(ImportFile&)> make;
    Rows rows;
    ImportFault fault;
};

// 200 MB in kB, the units of /proc/self/status.
constexpr long kMostGrowthKb = 200 * 1024;
constexpr std::chrono::seconds kMostProcessorTime{1};
const std::string kTitle = inlineCell("A1", "快递单号");
const std::string kNumber = "73100000010001";

// Returns the numbers 73101000000000 up, one per line of a long list.
Rows numbersFrom(int count) {
    Rows rows;
    for (int line = 0; line < count; ++line)
        rows.push_back("7310" + std::to_string(1000000000 + line));
    return rows;
}

TEST_F(ImportFile, CraftedFilesGiveRowsOrOneFaultInBoundedMemory) {
    const std::vector<CraftedCase> cases{
        {"rows of one cell at column XFD",
         [](ImportFile& t) {
             // XFD is the last column a sheet has; 19,998 rows each hold one number there, and
             // only the waybill in A20000 under the title column comes back.
             std::string sheet = "<row>" + kTitle + "</row>";
             for (int r = 2; r < 20000; ++r)
                 sheet += "<row><c r=\"XFD" + std::to_string(r) + "\"><v>1</v></c></row>";
             sheet += "<row>" + inlineCell("A20000", kNumber) + "</row>";
             return t.write("xfd.xlsx", workbook(t.folder / "xfd.zip", {sheet, ""}));
         },
         {kNumber},
         ImportFault::None},
        {"one 50 MB shared string referenced 20 times",
         [](ImportFile& t) {
             // Twenty rows all refer to string 0, one of 50 << 20 = 52,428,800 bytes, so expanding
             // each reference would reach about a gigabyte; the read must end as TooLarge instead.
             std::string sheet = "<row>" + kTitle + "</row>";
             for (int r = 2; r < 22; ++r)
                 sheet += "<row><c r=\"B" + std::to_string(r) + "\" t=\"s\"><v>0</v></c></row>";
             const std::string strings = "<si><t>" + std::string(50 << 20, 'x') + "</t></si>";
             return t.write("shared.xlsx", workbook(t.folder / "shared.zip", {sheet, strings}));
         },
         {},
         ImportFault::TooLarge},
        {"a sheet nested 5 million elements deep",
         [](ImportFile& t) {
             std::string sheet;
             // Five million opening tags and no closing ones, 15 MB of text.
             for (int i = 0; i < 5000000; ++i) sheet += "<a>";
             return t.write("deep.xlsx", workbook(t.folder / "deep.zip", {sheet, ""}));
         },
         {},
         ImportFault::Damaged},
        {"a bare & in row 3",
         [](ImportFile& t) {
             // The & makes row 3 malformed, and the whole file is then Damaged: not even row 2,
             // read before it, comes back.
             const std::string sheet = "<row>" + kTitle + "</row><row>" +
                                       inlineCell("A2", kNumber) + "</row><row>" +
                                       inlineCell("A3", "7310000001000&2") + "</row>";
             return t.write("amp.xlsx", workbook(t.folder / "amp.zip", {sheet, ""}));
         },
         {},
         ImportFault::Damaged},
        {"a chart sheet first",
         [](ImportFile& t) {
             const std::string sheet =
                 "<row>" + kTitle + "</row><row>" + inlineCell("A2", kNumber) + "</row>";
             // The third field sets chartFirst, so the waybill is on the second sheet listed.
             return t.write("chart.xlsx", workbook(t.folder / "chart.zip", {sheet, "", true}));
         },
         {kNumber},
         ImportFault::None},
        {"a DTD in a part",
         [](ImportFile& t) {
             // A zip holding nothing but a workbook part with a document type declaration; the
             // entity is never used, yet the file must still be refused.
             return t.write(
                 "dtd.xlsx",
                 zipOf(t.folder / "dtd.zip",
                       {{"xl/workbook.xml", "<!DOCTYPE w [<!ENTITY a \"aaaa\">]><w/>"}}));
         },
         {},
         ImportFault::Damaged},
        {"20 MB of blank lines",
         [](ImportFile& t) { return t.write("blank.txt", std::string(20 << 20, '\n')); },
         {},
         ImportFault::NoWaybill},
        {"20 MB of commas",
         [](ImportFile& t) { return t.write("commas.csv", std::string(20 << 20, ',')); },
         {},
         ImportFault::NoWaybill},
        {"an 8 MB token",
         [](ImportFile& t) {
             // A token of 8 MiB of digits on its own line gives no row, while the waybill before
             // it still does.
             return t.write("token.txt", kNumber + "\n" + std::string(8 << 20, '7') + "\n");
         },
         {kNumber},
         ImportFault::None},
        {"a lone opening quote",
         [](ImportFile& t) {
             // The quote opened before x is never closed, yet both waybills come back: the line
             // break ends the field.
             return t.write("quote.csv", "快递单号,备注\n" + kNumber + ",\"x\n73100000010002,y\n");
         },
         {kNumber, "73100000010002"},
         ImportFault::None},
        {"a zero byte with text after it",
         [](ImportFile& t) {
             // Rows before a zero byte are kept and the text after it dropped, with CutAtZero
             // telling the user so.
             return t.write("zero.txt", kNumber + "\n" + std::string(1, '\0') + "73100000010002\n");
         },
         {kNumber},
         ImportFault::CutAtZero},
        {"a zero byte past the first piece read",
         [](ImportFile& t) {
             // 5,000 lines of 15 bytes put the zero byte 75,000 bytes in, all of those lines still
             // coming back.
             std::string text;
             for (int line = 0; line < 5000; ++line)
                 text += "7310" + std::to_string(1000000000 + line) + "\n";
             return t.write("zero-far.txt", text + std::string(1, '\0') + "73100000010002\n");
         },
         numbersFrom(5000), ImportFault::CutAtZero},
        {"UTF-16 with a byte-order mark",
         [](ImportFile& t) {
             // FF FE is the little-endian byte-order mark.
             return t.write("utf16-bom.txt", "\xff\xfe" + utf16le(kNumber + "\n73100000010002"));
         },
         {kNumber, "73100000010002"},
         ImportFault::None},
        {"UTF-16 without a byte-order mark",
         [](ImportFile& t) {
             // With no mark, the text must be recognised as UTF-16 from its bytes; CRLF endings
             // are used here.
             return t.write("utf16.txt", utf16le(kNumber + "\r\n73100000010002\r\n"));
         },
         {kNumber, "73100000010002"},
         ImportFault::None},
        {"random bytes named .xls",
         [](ImportFile& t) {
             // A fixed seed makes the same 64 KiB each run, so the expected Unsupported is stable.
             std::mt19937 random(25);
             std::string bytes(64 << 10, '\0');
             for (char& c : bytes) c = static_cast<char>(random());
             return t.write("random.xls", bytes);
         },
         {},
         ImportFault::Unsupported},
        {"an empty file",
         [](ImportFile& t) { return t.write("empty.txt", ""); },
         {},
         ImportFault::NoWaybill},
        {"rows filled from column XFD down to A",
         [](ImportFile& t) { return t.write("xfd-to-a.xlsx", crafted::descendingRows(8)); },
         {crafted::rowWaybill(2), crafted::rowWaybill(3), crafted::rowWaybill(4),
          crafted::rowWaybill(5), crafted::rowWaybill(6), crafted::rowWaybill(7),
          crafted::rowWaybill(8), crafted::rowWaybill(9)},
         ImportFault::None},
        {"a cell written and emptied 20,000 times before a full row",
         [](ImportFile& t) {
             return t.write("rewrites.xlsx", crafted::sameCellRewrites(20000, true));
         },
         {crafted::kWaybill},
         ImportFault::None},
        {"9,000 sheets, all but the last chart sheets",
         [](ImportFile& t) { return t.write("sheets.xlsx", crafted::manySheets(9000)); },
         {crafted::kWaybill},
         ImportFault::None},
        {"20,000 sheets",
         [](ImportFile& t) { return t.write("sheets.xlsx", crafted::manySheets(20000)); },
         {},
         ImportFault::TooLarge},
        {"4.5 million empty shared strings",
         [](ImportFile& t) {
             return t.write("strings.xlsx", crafted::emptySharedStrings(4500000));
         },
         {},
         ImportFault::TooLarge},
        {"a workbook part and relationships of 16 MB each",
         [](ImportFile& t) {
             return t.write("parts.xlsx", crafted::largeWorkbookParts(std::size_t{16} << 20));
         },
         {},
         ImportFault::TooLarge},
        {"a zip of 20,000 entries",
         [](ImportFile& t) { return t.write("entries.xlsx", crafted::manyEntries(20000)); },
         {},
         ImportFault::TooLarge},
        {"a ZIP64 zip of 70,000 entries",
         [](ImportFile& t) { return t.write("entries64.xlsx", crafted::manyEntries(70000)); },
         {},
         ImportFault::TooLarge},
        {"a stored zip of a few entries",
         [](ImportFile& t) { return t.write("stored.xlsx", crafted::manyEntries(100)); },
         {crafted::kWaybill},
         ImportFault::None},
        {"a cell tag of a million attributes",
         [](ImportFile& t) { return t.write("attributes.xlsx", crafted::manyAttributes(1000000)); },
         {},
         ImportFault::TooLarge},
        {"a million element names",
         [](ImportFile& t) { return t.write("names.xlsx", crafted::distinctNames(1000000)); },
         {},
         ImportFault::TooLarge},
        {"as many one-character lines as a sheet has rows",
         [](ImportFile& t) {
             // Exactly kMostSheetRows lines are accepted, each line giving one row of "1"; one
             // line more is TooLarge.
             return t.write("ones.txt", crafted::oneCharacterLines(kMostSheetRows));
         },
         Rows(kMostSheetRows, "1"), ImportFault::None},
        {"one line more",
         [](ImportFile& t) {
             return t.write("ones.txt", crafted::oneCharacterLines(kMostSheetRows + 1));
         },
         {},
         ImportFault::TooLarge},
        {"2.5 million one-character lines",
         [](ImportFile& t) { return t.write("ones.txt", crafted::oneCharacterLines(2500000)); },
         {},
         ImportFault::TooLarge},
        {"a missing file",
         [](ImportFile& t) { return (t.folder / "missing.txt").string(); },
         {},
         ImportFault::Missing},
        {"a folder", [](ImportFile& t) { return t.folder.string(); }, {}, ImportFault::NotAFile},
        {"a FIFO",
         [](ImportFile& t) {
             // A FIFO with no writer would block an ordinary open for reading, so refusing it as
             // NotAFile shows the reader does not wait on it.
             const std::string path = (t.folder / "fifo").string();
             EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
             return path;
         },
         {},
         ImportFault::NotAFile},
        {"a device",
         [](ImportFile&) { return std::string("/dev/zero"); },
         {},
         ImportFault::NotAFile},
        {"a file over the size limit, by its size",
         [](ImportFile& t) {
             // resize_file makes the file that large without writing its bytes, so it must be
             // refused by its size alone.
             const std::string path = t.write("huge.txt", "");
             std::filesystem::resize_file(path, kLargestDroppedFile + 1);
             return path;
         },
         {},
         ImportFault::TooLarge},
    };
    // Each case's file is made, then memory and processor time are measured around its read alone.
    for (const CraftedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.make(*this);
        // Freed heap handed back first, lest the read reuse it unseen.
        malloc_trim(0);
        // Resident size before the read, the base from which the peak's growth is counted.
        const long before = statusKb("VmRSS");
        const bool measured = resetPeakMemory();
        const auto started = processorTime();
        const ImportOutcome got = read(path);
        const auto used = processorTime() - started;
        // The highest resident size since the reset, so (peak - before) is how much the read grew
        // the process, printed in MB.
        const long peak = statusKb("VmHWM");
        std::cout << "[ crafted  ] " << c.what << ": peak growth " << (peak - before) / 1024
                  << " MB, " << std::chrono::duration_cast<std::chrono::milliseconds>(used).count()
                  << " ms of processor time\n";
        EXPECT_EQ(got.rows, c.rows);
        EXPECT_EQ(got.fault, c.fault);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        EXPECT_LT(used, kMostProcessorTime);
        // Without a reset, VmHWM could be a peak from an earlier case, and the growth would mean
        // nothing.
        if (measured) {
            EXPECT_LT(peak - before, kMostGrowthKb);
        }
#endif
        // Only files made inside the test folder are removed, so /dev/zero is left alone, and the
        // folder itself, whose parent is the temporary folder, is too.
        if (std::filesystem::path(path).parent_path() == folder) std::filesystem::remove(path);
    }
}

// A well-formed workbook reads as before, through the writer's output.
TEST_F(ImportFile, AShopWorkbookGivesItsWaybillColumn) {
    // A sheet name, a header row and three orders; the one with no waybill gives no row.
    const XlsxTable table{"订单",
                          {"订单号", "收件人", "快递单号"},
                          {{"202403040001", "王小明", kNumber},
                           {"202403040002", "李四", ""},
                           {"202403040003", "赵六", "YT7000000000012"}}};
    const std::string path = (folder / "shop.xlsx").string();
    ASSERT_EQ(writeXlsx(path, table), "");
    const ImportOutcome got = read(path);
    EXPECT_EQ(got.rows, (Rows{kNumber, "YT7000000000012"}));
    EXPECT_EQ(got.fault, ImportFault::None);
}

// Reading marks its progress, and is finished whatever its outcome; a
// reading that waits shows as stalled once the limit has passed, counted
// from its start: before it the import only waits for its turn. A reading
// without clocks (a stream) never stalls.
TEST_F(ImportFile, ProgressIsMarkedAndAWaitIsSeen) {
    // A read of a missing file ends at once and is finished, so it is not stalled even with a
    // limit of zero.
    ImportProgress missing;
    readImportFile((folder / "missing.txt").string(), missing);
    EXPECT_FALSE(missing.stalled(std::chrono::seconds(0)));
    ImportProgress waiting;
    const auto now = ImportProgress::Clock::now();
    // Before start the import is only waiting for its turn, so even 11 s past a 10 s limit is no
    // stall.
    EXPECT_FALSE(waiting.stalled(std::chrono::seconds(10), now + std::chrono::seconds(11)));
    waiting.start(now);
    // At the moment of start no time has passed; 11 s after it, the 10 s limit is past.
    EXPECT_FALSE(waiting.stalled(std::chrono::seconds(10), now));
    EXPECT_TRUE(waiting.stalled(std::chrono::seconds(10), now + std::chrono::seconds(11)));
    // Advancing marks progress now, so the time since it is well under the limit.
    waiting.advance();
    EXPECT_FALSE(waiting.stalled(std::chrono::seconds(10), ImportProgress::Clock::now()));
    ImportProgress stream;
    // An untimed start is for streams: even an hour past the limit is no stall.
    stream.startUntimed();
    EXPECT_FALSE(stream.stalled(std::chrono::seconds(10), now + std::chrono::hours(1)));
}

// A large well-formed workbook, slow to read: 600,000 rows, each with a
// waybill and a dozen styled empty cells.
class SlowImport : public ImportFile {
  public:
    // The 600,000-row workbook is built once for the suite and shared by its tests through bytes_;
    // path() writes a copy into each test's own folder.
    static void SetUpTestSuite() {
        bytes_ = new std::string(crafted::largeValidWorkbook(600000, 12));
    }
    static void TearDownTestSuite() {
        delete bytes_;
        bytes_ = nullptr;
    }
    std::string path() { return write("large.xlsx", *bytes_); }

  private:
    static inline std::string* bytes_ = nullptr;
};

// A stop asked for from another thread ends the read as Stalled well before
// it would end by itself. Until then the read is not finished, though its
// bytes were read at once, and marks its progress as it parses.
TEST_F(SlowImport, AStopEndsTheReadSoon) {
    const std::string file = path();
    ImportProgress progress;
    ImportOutcome outcome;
    std::chrono::steady_clock::time_point ended;
    // The read runs on its own thread so this one can look at its progress and ask it to stop
    // meanwhile.
    std::thread reader([&] {
        outcome = readImportFile(file, progress);
        ended = std::chrono::steady_clock::now();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // With a limit of zero any read not yet finished counts as stalled, which shows it is still
    // running after 400 ms.
    EXPECT_TRUE(progress.stalled(std::chrono::seconds(0)));
    // Not stalled at 300 ms means the read has marked progress within the last 300 ms while
    // parsing.
    EXPECT_FALSE(progress.stalled(std::chrono::milliseconds(300)));
    const auto asked = std::chrono::steady_clock::now();
    progress.requestStop();
    reader.join();
    // How long the read took to end after the stop was asked, printed and required to be under a
    // second.
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(ended - asked);
    std::cout << "[ stopped  ] " << took.count() << " ms after the request\n";
    EXPECT_TRUE(progress.stopRequested());
    EXPECT_EQ(outcome.fault, ImportFault::Stalled);
    EXPECT_TRUE(outcome.rows.empty());
    EXPECT_LT(took, std::chrono::milliseconds(1000));
    // Once the read has ended, it is finished and no longer stalled at any limit.
    EXPECT_FALSE(progress.stalled(std::chrono::seconds(0)));
}

// A read past its budget ends as OverBudget, not as a stall; the budget
// counts from the start of the read, not from the making of the progress.
TEST_F(SlowImport, ABudgetSpentEndsTheRead) {
    const std::string file = path();
    ImportProgress progress;
    // The budget is set and then 400 ms pass before the read: counted from here, it would already
    // be spent, so the read taking at least 300 ms shows the count starts with the read.
    progress.setBudget(std::chrono::milliseconds(300));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const auto started = std::chrono::steady_clock::now();
    const ImportOutcome outcome = readImportFile(file, progress);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(outcome.fault, ImportFault::OverBudget);
    EXPECT_TRUE(outcome.rows.empty());
    EXPECT_GE(took, std::chrono::milliseconds(300));
    // 1300 ms allows the 300 ms budget plus time for the read to notice it.
    EXPECT_LT(took, std::chrono::milliseconds(1300));
    // Running out of budget does not count as a stop asked for.
    EXPECT_FALSE(progress.stopRequested());
}

TEST(ImportProgress, ShouldEndOnceStoppedOrPastItsBudget) {
    ImportProgress progress;
    const auto now = ImportProgress::Clock::now();
    progress.setBudget(std::chrono::seconds(5));
    // Before start nothing ends, even a second past the budget.
    EXPECT_FALSE(progress.shouldEnd(now + std::chrono::seconds(6)));
    progress.start(now);
    EXPECT_FALSE(progress.shouldEnd(now + std::chrono::seconds(4)));
    // At exactly 5 s the budget is spent, so the bound counts as reached.
    EXPECT_TRUE(progress.shouldEnd(now + std::chrono::seconds(5)));
    EXPECT_TRUE(progress.budgetSpent(now + std::chrono::seconds(5)));
    ImportProgress fresh;
    fresh.start();
    // Without setBudget the budget is kImportBudget: half of it leaves the read running, all of it
    // ends it.
    EXPECT_FALSE(fresh.shouldEnd(ImportProgress::Clock::now() + kImportBudget / 2));
    EXPECT_TRUE(fresh.shouldEnd(ImportProgress::Clock::now() + kImportBudget));
    fresh.requestStop();
    EXPECT_TRUE(fresh.stopRequested());
    EXPECT_TRUE(fresh.shouldEnd(ImportProgress::Clock::now()));
    ImportProgress stream;
    stream.startUntimed();
    // An untimed read ignores its budget, even ten times over; only a stop ends it.
    EXPECT_FALSE(stream.shouldEnd(ImportProgress::Clock::now() + kImportBudget * 10));
    stream.requestStop();
    EXPECT_TRUE(stream.shouldEnd());
}

// Whatever a reader throws becomes a fault, not the end of the program.
TEST(GuardedImport, FailuresBecomeFaults) {
    // Each kind of exception becomes its own fault: bad_alloc OutOfMemory, length_error TooLarge,
    // runtime_error Damaged; an outcome returned normally is passed through unchanged.
    EXPECT_EQ(guardedImport([]() -> ImportOutcome { throw std::bad_alloc(); }).fault,
              ImportFault::OutOfMemory);
    EXPECT_EQ(guardedImport([]() -> ImportOutcome { throw std::length_error("x"); }).fault,
              ImportFault::TooLarge);
    EXPECT_EQ(guardedImport([]() -> ImportOutcome { throw std::runtime_error("x"); }).fault,
              ImportFault::Damaged);
    EXPECT_EQ(guardedImport([] {
                  return ImportOutcome{{"A"}, ImportFault::None};
              }).rows,
              Rows{"A"});
}

}  // namespace

// Standard input: whatever a pipe gives up to its end, read as a file's
// bytes are, within the same bounds but without clocks; a pipe whose
// reading is asked to stop is given up, so its reader always ends.
class ImportStream : public ImportFile {
  protected:
    // Feeds `bytes` into a stream socket (a pipe that cannot raise SIGPIPE
    // when the reader gives up) from a thread of its own, closing it after
    // unless `keepOpen`; returns what readImportStream made of it with
    // `progress`.
    ImportOutcome readPiped(const std::string& bytes, bool keepOpen = false,
                            ImportProgress&& progress = ImportProgress()) {
        int ends[2];
        // SOCK_CLOEXEC keeps the ends from leaking into any child process started meanwhile.
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        // The jthread is joined as readPiped returns, after the read; that join first asks the
        // writer to stop, which is what ends a pipe kept open.
        std::jthread writer([&bytes, in = ends[1], keepOpen](std::stop_token stop) {
            for (std::size_t done = 0; done < bytes.size();) {
                const ssize_t put =
                    ::send(in, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
                if (put <= 0) break;
                done += static_cast<std::size_t>(put);
            }
            while (keepOpen && !stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::close(in);
        });
        // The read runs on this thread while the writer feeds it, so a pipe larger than its buffer
        // cannot block the writer forever.
        ImportOutcome outcome = readImportStream(ends[0], progress);
        // Whatever the outcome, the stream read ends finished, never stalled.
        EXPECT_FALSE(progress.stalled(std::chrono::seconds(0)));
        ::close(ends[0]);
        return outcome;
    }
};

TEST_F(ImportStream, APipeGivesTheRowsOfTextOrOfAWorkbook) {
    // A UTF-8 mark, CRLF, a blank line and a last line with no newline; the padded full-width Ｂ２
    // comes back as B2.
    EXPECT_EQ(readPiped("\xEF\xBB\xBF"
                        "A1\r\n Ｂ２ \n\nC3")
                  .rows,
              (Rows{"A1", "B2", "C3"}));
    const std::string path = (folder / "piped.xlsx").string();
    ASSERT_EQ(writeXlsx(path, {"s", {"快递单号"}, {{kNumber}, {"YT7000000000012"}}}), "");
    std::ifstream file(path, std::ios::binary);
    // The whole workbook is read into memory to be fed through the pipe as one stream of bytes.
    const std::string workbook((std::istreambuf_iterator<char>(file)), {});
    const ImportOutcome got = readPiped(workbook);
    EXPECT_EQ(got.rows, (Rows{kNumber, "YT7000000000012"}));
    EXPECT_EQ(got.fault, ImportFault::None);
}

TEST_F(ImportStream, FaultsAreAFilesFaults) {
    // An empty stream gives NoWaybill, one byte past the file limit gives TooLarge, and a zip
    // signature followed by junk gives Unsupported, as a file would.
    EXPECT_EQ(readPiped("").fault, ImportFault::NoWaybill);
    EXPECT_EQ(readPiped(std::string(kLargestDroppedFile + 1, '7')).fault, ImportFault::TooLarge);
    EXPECT_EQ(readPiped(std::string("PK\3\4", 4) + std::string(100, 'x')).fault,
              ImportFault::Unsupported);
}

// A stream has no clock: a producer slower than the budget and the stall
// limit is read to its end; only a stop ends a stream still open.
TEST_F(ImportStream, AStreamEndsAtItsEndOrAStopNeverByAClock) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    std::jthread slowProducer([in = ends[1]] {
        for (const std::string line : {"A1\n", "B2\n", "C3\n"}) {
            ::send(in, line.data(), line.size(), MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        ::close(in);
    });
    ImportProgress progress;
    progress.setBudget(std::chrono::milliseconds(100));
    const ImportOutcome outcome = readImportStream(ends[0], progress);
    ::close(ends[0]);
    EXPECT_EQ(outcome.fault, ImportFault::None);
    EXPECT_EQ(outcome.rows, (Rows{"A1", "B2", "C3"}));

    ImportProgress stopped;
    // The stop is asked before the read begins, and the pipe is kept open, so only the stop can
    // end it, as Stalled.
    stopped.requestStop();
    EXPECT_EQ(readPiped("A1\n", true, std::move(stopped)).fault, ImportFault::Stalled);
}

// A stream's lines are counted as they come: more lines holding text than
// a sheet has rows is refused, blank ones and UTF-16 text not counted.
TEST_F(ImportStream, LinesPastASheetsRowsAreRefused) {
    // The text is reserved once so that building a million-line input does not reallocate over and
    // over.
    const auto repeated = [](const std::string& piece, std::size_t count) {
        std::string text;
        text.reserve(piece.size() * count);
        for (std::size_t i = 0; i < count; ++i) text += piece;
        return text;
    };
    // One line of text more than kMostStreamLines is refused while still being read.
    EXPECT_EQ(readPiped(repeated("1\n", kMostStreamLines + 1)).fault, ImportFault::TooLarge);
    // As many blank CRLF lines plus one of text are fine, since blank lines are not counted.
    EXPECT_EQ(readPiped(repeated("\r\n", kMostStreamLines + 1) + "A1\n").rows, Rows{"A1"});
    // The explicit length keeps the embedded zero bytes: four UTF-16LE lines of "1" after a
    // byte-order mark.
    const std::string utf16 = "\xFF\xFE" + repeated(std::string("1\0\n\0", 4), 4);
    EXPECT_EQ(readPiped(utf16).rows, (Rows{"1", "1", "1", "1"}));
}
