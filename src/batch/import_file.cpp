#include "batch/import_file.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <stdexcept>

#include "batch/waybill_table.h"
#include "sheets/csv_reader.h"
#include "sheets/file_kind.h"
#include "sheets/text_encoding.h"
#include "sheets/xlsx_reader.h"
#include "text/charset.h"

namespace {

// A file is read in pieces of this many bytes.
constexpr std::size_t kReadChunk = 1 << 16;
// The cells of a workbook are made GBK this many at a time between asking
// whether to go on.
constexpr std::size_t kCellsPerCheck = 4096;

const ImportOutcome kStopped{{}, ImportFault::Stalled};

struct FileBytes {
    std::string bytes;
    ImportFault fault = ImportFault::None;
};

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Returns the bytes of the regular file at `path`. It is opened without
// waiting (a FIFO would wait for a writer) and refused unless regular, or
// when larger than kLargestDroppedFile, before a byte is read.
FileBytes regularFileBytes(const std::string& path, ImportProgress& progress) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return {
            {},
            errno == ENOENT || errno == ENOTDIR ? ImportFault::Missing : ImportFault::Unopenable};
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return {{}, ImportFault::Unopenable};
    if (!S_ISREG(status.st_mode)) return {{}, ImportFault::NotAFile};
    if (static_cast<std::uintmax_t>(status.st_size) > kLargestDroppedFile)
        return {{}, ImportFault::TooLarge};
    progress.advance();
    FileBytes read;
    // Room for the piece that finds the end too, lest the string double.
    read.bytes.reserve(static_cast<std::size_t>(status.st_size) + kReadChunk);
    std::size_t total = 0;
    for (;;) {
        read.bytes.resize(total + kReadChunk);
        const ssize_t got = ::read(file.get(), read.bytes.data() + total, kReadChunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {{}, ImportFault::Unopenable};
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
        if (total > kLargestDroppedFile) return {{}, ImportFault::TooLarge};
        progress.advance();
        if (progress.shouldEnd()) return {{}, ImportFault::Stalled};
    }
    read.bytes.resize(total);
    return read;
}

ImportFault faultOf(XlsxFault fault) {
    switch (fault) {
        case XlsxFault::None:
            break;
        case XlsxFault::NotAWorkbook:
            return ImportFault::Unsupported;
        case XlsxFault::NoSheet:
            return ImportFault::NoSheet;
        case XlsxFault::Damaged:
            return ImportFault::Damaged;
        case XlsxFault::TooLarge:
            return ImportFault::TooLarge;
        case XlsxFault::Stopped:
            return ImportFault::Stalled;
    }
    return ImportFault::None;
}

ImportOutcome tableRows(std::vector<SheetRow> records, const KeepReading& keepReading,
                        ImportFault fault) {
    std::optional<std::vector<std::string>> rows = waybillsOfTable(std::move(records), keepReading);
    if (!rows) return kStopped;
    return {std::move(*rows), fault};
}

// A workbook's cells are UTF-8; the rules take GBK.
ImportOutcome workbookRows(std::string bytes, const KeepReading& keepReading) {
    XlsxSheet sheet = readFirstSheet(bytes, keepReading);
    bytes = {};
    if (sheet.fault != XlsxFault::None) return {{}, faultOf(sheet.fault)};
    std::size_t made = 0;
    for (SheetRow& row : sheet.rows)
        for (SheetCell& cell : row) {
            cell.text = utf8ToGbk(cell.text);
            if (++made % kCellsPerCheck == 0 && !keepReading()) return kStopped;
        }
    return tableRows(std::move(sheet.rows), keepReading, ImportFault::None);
}

// The rows of the records of a text, read as importTextRows reads them
// within the bounds of a sheet; rows read come with `fault`.
ImportOutcome recordRows(DelimitedRecords read, const KeepReading& keepReading, ImportFault fault) {
    switch (read.fault) {
        case DelimitedFault::None:
            break;
        case DelimitedFault::TooLarge:
            return {{}, ImportFault::TooLarge};
        case DelimitedFault::Stopped:
            return kStopped;
    }
    return tableRows(std::move(read.records), keepReading, fault);
}

DelimitedRecords boundedRecords(std::string_view text, const KeepReading& keepReading) {
    return readBoundedDelimited(text, guessDelimiter(text), keepReading);
}

ImportOutcome textRows(std::string bytes, const KeepReading& keepReading) {
    std::optional<DecodedText> decoded = decodeFileText(std::move(bytes), keepReading);
    if (!decoded) return kStopped;
    DelimitedRecords read = boundedRecords(decoded->text, keepReading);
    decoded->text = {};
    return recordRows(std::move(read), keepReading,
                      decoded->cutAtZero ? ImportFault::CutAtZero : ImportFault::None);
}

// Every reader asks whether to go on as it works, which is progress too.
KeepReading keepReadingOf(ImportProgress& progress) {
    return [&progress] {
        progress.advance();
        return !progress.shouldEnd();
    };
}

// The rows of a whole file's bytes, by their kind.
ImportOutcome bytesRows(FileBytes file, ImportProgress& progress) {
    const KeepReading keepReading = keepReadingOf(progress);
    if (file.fault != ImportFault::None) return {{}, file.fault};
    ImportOutcome outcome;
    switch (fileKindOf(file.bytes)) {
        case FileKind::Unreadable:
            return {{}, ImportFault::Unsupported};
        case FileKind::Zip:
            outcome = workbookRows(std::move(file.bytes), keepReading);
            break;
        case FileKind::Text:
            outcome = textRows(std::move(file.bytes), keepReading);
            break;
    }
    if (outcome.rows.empty() && outcome.fault == ImportFault::None)
        outcome.fault = ImportFault::NoWaybill;
    return outcome;
}

ImportOutcome fileRows(const std::string& path, ImportProgress& progress) {
    return bytesRows(regularFileBytes(path, progress), progress);
}

// Waits for the stream to give bytes, a while at a time, so that a reading
// asked to stop ends; false then.
bool awaitBytes(int descriptor, const ImportProgress& progress) {
    constexpr int kLookMs = 100;
    for (;;) {
        if (progress.shouldEnd()) return false;
        pollfd wanted{descriptor, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, kLookMs);
        if (ready > 0 || (ready < 0 && errno != EINTR)) return true;
    }
}

// Counts the lines holding text of a byte-encoded stream as it comes: a
// line feed after anything but a line break or a zero. In UTF-16 a line
// feed's byte may be half of any character, so a stream that looks like
// UTF-16 (a byte-order mark, or a zero among its first bytes) is not
// counted: its bytes' bound holds.
class LineCount {
  public:
    // Returns false once the stream has more lines than kMostStreamLines.
    bool add(std::string_view piece) {
        for (const char c : piece) {
            if (seen_ < kSniffed) {
                if (c == '\0' || (seen_ == 1 && isUtf16Mark(previous_, c))) counting_ = false;
                ++seen_;
            }
            if (counting_ && c == '\n' && previous_ != '\n' && previous_ != '\r' &&
                previous_ != '\0' && ++lines_ > kMostStreamLines)
                return false;
            previous_ = c;
        }
        return true;
    }

  private:
    static constexpr std::size_t kSniffed = 4;
    static bool isUtf16Mark(char first, char second) {
        return (first == '\xFF' && second == '\xFE') || (first == '\xFE' && second == '\xFF');
    }
    std::size_t seen_ = 0;
    std::size_t lines_ = 0;
    char previous_ = '\n';
    bool counting_ = true;
};

// Returns the bytes of the stream up to its end, within the bounds of a
// file's. They are gathered in pieces and joined once at the end, a piece
// freed as it is copied, so that a stream near the bound never stands in
// memory twice as a growing string would while it moves.
FileBytes streamBytes(int descriptor, ImportProgress& progress) {
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::vector<std::string> pieces;
    LineCount lines;
    std::size_t total = 0;
    for (;;) {
        if (!awaitBytes(descriptor, progress)) return {{}, ImportFault::Stalled};
        if (pieces.empty() || pieces.back().size() == kPiece) {
            pieces.emplace_back();
            pieces.back().reserve(kPiece);
        }
        std::string& piece = pieces.back();
        const std::size_t had = piece.size();
        piece.resize(kPiece);
        const ssize_t got = ::read(descriptor, piece.data() + had, kPiece - had);
        piece.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got < 0) return {{}, ImportFault::Unopenable};
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
        if (total > kLargestDroppedFile ||
            !lines.add(std::string_view(piece).substr(had, static_cast<std::size_t>(got))))
            return {{}, ImportFault::TooLarge};
        progress.advance();
    }
    FileBytes read;
    read.bytes.reserve(total);
    for (std::string& piece : pieces) {
        read.bytes += piece;
        piece = {};
    }
    return read;
}

// A reading stopped by its clock, not by a request, says so.
ImportOutcome withBudgetSaid(ImportOutcome outcome, const ImportProgress& progress) {
    if (outcome.fault == ImportFault::Stalled && !progress.stopRequested() &&
        progress.budgetSpent())
        outcome.fault = ImportFault::OverBudget;
    return outcome;
}

// What a read freed is handed back to the system, lest the heap of its
// thread keep the peak of a large file after its rows are out.
void returnFreedMemory() { malloc_trim(0); }

}  // namespace

ImportOutcome guardedImport(const std::function<ImportOutcome()>& read) {
    try {
        return read();
    } catch (const std::bad_alloc&) {
        return {{}, ImportFault::OutOfMemory};
    } catch (const std::length_error&) {
        return {{}, ImportFault::TooLarge};
    } catch (const std::exception&) {
        return {{}, ImportFault::Damaged};
    }
}

ImportOutcome readImportFile(const std::string& path, ImportProgress& progress) {
    progress.start();
    ImportOutcome outcome =
        withBudgetSaid(guardedImport([&] { return fileRows(path, progress); }), progress);
    progress.finish();
    returnFreedMemory();
    return outcome;
}

ImportOutcome readImportStream(int descriptor, ImportProgress& progress) {
    progress.startUntimed();
    ImportOutcome outcome =
        guardedImport([&] { return bytesRows(streamBytes(descriptor, progress), progress); });
    progress.finish();
    returnFreedMemory();
    return outcome;
}

ImportOutcome readImportText(std::string_view gbkText, ImportProgress& progress) {
    const KeepReading keepReading = keepReadingOf(progress);
    ImportOutcome outcome = withBudgetSaid(
        guardedImport([&] {
            return recordRows(boundedRecords(gbkText, keepReading), keepReading, ImportFault::None);
        }),
        progress);
    returnFreedMemory();
    return outcome;
}
