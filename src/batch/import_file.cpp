#include "batch/import_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>

#include "batch/import_rules.h"
#include "batch/waybill_table.h"
#include "sheets/file_kind.h"
#include "sheets/text_encoding.h"
#include "sheets/xlsx_reader.h"
#include "text/charset.h"

namespace {

// A file is read in pieces of this many bytes.
constexpr std::size_t kReadChunk = 1 << 16;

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
    read.bytes.reserve(static_cast<std::size_t>(status.st_size));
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
    }
    return ImportFault::None;
}

// A workbook's cells are UTF-8; the rules take GBK.
ImportOutcome workbookRows(std::string bytes) {
    XlsxSheet sheet = readFirstSheet(bytes);
    bytes = {};
    if (sheet.fault != XlsxFault::None) return {{}, faultOf(sheet.fault)};
    for (SheetRow& row : sheet.rows)
        for (SheetCell& cell : row) cell.text = utf8ToGbk(cell.text);
    return {waybillsOfTable(std::move(sheet.rows)), ImportFault::None};
}

ImportOutcome textRows(std::string bytes) {
    const bool cut = cutAtZero(bytes);
    std::string text = decodeToGbk(bytes);
    bytes = {};
    return {importTextRows(text), cut ? ImportFault::CutAtZero : ImportFault::None};
}

ImportOutcome fileRows(const std::string& path, ImportProgress& progress) {
    FileBytes file = regularFileBytes(path, progress);
    progress.finish();
    if (file.fault != ImportFault::None) return {{}, file.fault};
    ImportOutcome outcome;
    switch (fileKindOf(file.bytes)) {
        case FileKind::Unreadable:
            return {{}, ImportFault::Unsupported};
        case FileKind::Zip:
            outcome = workbookRows(std::move(file.bytes));
            break;
        case FileKind::Text:
            outcome = textRows(std::move(file.bytes));
            break;
    }
    if (outcome.rows.empty() && outcome.fault == ImportFault::None)
        outcome.fault = ImportFault::NoWaybill;
    return outcome;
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
    ImportOutcome outcome = guardedImport([&] { return fileRows(path, progress); });
    progress.finish();
    return outcome;
}
