#include "batch/import_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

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

// As importTextRows reads a text, within the bounds of a sheet.
ImportOutcome textRows(std::string bytes, const KeepReading& keepReading) {
    std::optional<DecodedText> decoded = decodeFileText(std::move(bytes), keepReading);
    if (!decoded) return kStopped;
    DelimitedRecords read =
        readBoundedDelimited(decoded->text, guessDelimiter(decoded->text), keepReading);
    decoded->text = {};
    switch (read.fault) {
        case DelimitedFault::None:
            break;
        case DelimitedFault::TooLarge:
            return {{}, ImportFault::TooLarge};
        case DelimitedFault::Stopped:
            return kStopped;
    }
    return tableRows(std::move(read.records), keepReading,
                     decoded->cutAtZero ? ImportFault::CutAtZero : ImportFault::None);
}

// The rows of a whole file's bytes, by their kind. Every reader asks
// whether to go on as it works, which is progress too.
ImportOutcome bytesRows(FileBytes file, ImportProgress& progress) {
    const KeepReading keepReading = [&progress] {
        progress.advance();
        return !progress.shouldEnd();
    };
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
// that should end (stopped, or its budget spent) ends; false then.
bool awaitBytes(int descriptor, const ImportProgress& progress) {
    constexpr int kLookMs = 100;
    for (;;) {
        if (progress.shouldEnd()) return false;
        pollfd wanted{descriptor, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, kLookMs);
        if (ready > 0 || (ready < 0 && errno != EINTR)) return true;
    }
}

// Returns the bytes of the stream up to its end, within the bounds of a
// file's.
FileBytes streamBytes(int descriptor, ImportProgress& progress) {
    FileBytes read;
    std::size_t total = 0;
    for (;;) {
        if (!awaitBytes(descriptor, progress)) return {{}, ImportFault::Stalled};
        read.bytes.resize(total + kReadChunk);
        const ssize_t got = ::read(descriptor, read.bytes.data() + total, kReadChunk);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got < 0) return {{}, ImportFault::Unopenable};
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
        if (total > kLargestDroppedFile) return {{}, ImportFault::TooLarge};
        progress.advance();
    }
    read.bytes.resize(total);
    return read;
}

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
    progress.startBudget();
    ImportOutcome outcome = guardedImport([&] { return fileRows(path, progress); });
    progress.finish();
    return outcome;
}

ImportOutcome readImportStream(int descriptor, ImportProgress& progress) {
    progress.startBudget();
    ImportOutcome outcome =
        guardedImport([&] { return bytesRows(streamBytes(descriptor, progress), progress); });
    progress.finish();
    return outcome;
}
