#include "sheets/csv_reader.h"

#include <algorithm>

namespace {

constexpr char kQuote = '"';
constexpr std::size_t kNowhere = std::string_view::npos;
// keepReading is asked each time the reading has gone this far again:
// well under a millisecond of work.
constexpr std::size_t kCheckEvery = std::size_t{256} << 10;

// Runs of characters that mean nothing to the reader are appended whole:
// a quoted part up to its next quotation mark, an unquoted one up to the
// next delimiter, quotation mark or line break character. A quoted part
// still open at the end is read again from its mark, the mark taken as it
// is; past it every quotation mark comes in pairs, so that happens once.
// Bounds are kept only when `bounded`, counted as the records grow.
DelimitedRecords readRecords(std::string_view text, char delimiter, bool bounded,
                             const KeepReading& keepReading) {
    DelimitedRecords read;
    std::vector<SheetRow>& records = read.records;
    SheetRow record;
    std::string field;
    std::size_t column = 0;
    std::size_t cells = 0;
    std::size_t kept = 0;    // bytes of the cells kept
    std::size_t memory = 0;  // what the records take, as sheetCellCost counts
    bool quoted = false;     // inside a quoted part
    bool fieldOpen = false;  // something of the current record was read
    std::size_t openedAt = kNowhere;
    std::size_t literalQuoteAt = kNowhere;
    std::size_t nextCheck = kCheckEvery;
    // The field is measured before it grows, so a long one is refused
    // before it is copied.
    const auto fits = [&](std::size_t more) {
        if (!bounded || kept + field.size() + more <= kMostSheetText) return true;
        read.fault = DelimitedFault::TooLarge;
        return false;
    };
    const auto endField = [&] {
        if (!field.empty()) {
            memory += sheetCellCost(field.size());
            if (bounded && (++cells > kMostSheetCells || column >= kMostSheetColumns ||
                            memory > kMostSheetMemory))
                read.fault = DelimitedFault::TooLarge;
            kept += field.size();
            record.push_back({column, std::move(field)});
        }
        field.clear();
        ++column;
    };
    const auto endRecord = [&] {
        endField();
        // The next record is made as wide as this one, which in a table
        // it mostly is, so that its cells take no more room than they need.
        const std::size_t width = record.size();
        if (records.empty() || !record.empty()) {
            memory += sheetRowCost() + (record.capacity() - record.size()) * sizeof(SheetCell);
            if (bounded && (records.size() == kMostSheetRows || memory > kMostSheetMemory))
                read.fault = DelimitedFault::TooLarge;
            records.push_back(std::move(record));
        }
        record.clear();
        record.reserve(width);
        column = 0;
    };
    const char stopSet[] = {kQuote, '\r', '\n', delimiter};
    const std::string_view stops(stopSet, delimiter != '\0' ? 4 : 3);
    for (std::size_t i = 0; (i < text.size() || quoted) && read.fault == DelimitedFault::None;) {
        if (i >= nextCheck) {
            nextCheck = i + kCheckEvery;
            if (keepReading && !keepReading()) {
                read.fault = DelimitedFault::Stopped;
                break;
            }
        }
        if (quoted) {
            const std::size_t mark = text.find(kQuote, i);
            if (mark == kNowhere) {
                field.clear();
                quoted = false;
                literalQuoteAt = i = openedAt;
                continue;
            }
            if (!fits(mark - i + 1)) break;
            field.append(text.substr(i, mark - i));
            if (mark + 1 < text.size() && text[mark + 1] == kQuote) {
                field += kQuote;
                i = mark + 2;
            } else {
                quoted = false;
                i = mark + 1;
            }
            continue;
        }
        const std::size_t stop = std::min(text.find_first_of(stops, i), text.size());
        if (stop > i) {
            if (!fits(stop - i)) break;
            field.append(text.substr(i, stop - i));
            fieldOpen = true;
            i = stop;
            continue;
        }
        const char c = text[i];
        if (c == kQuote && field.empty() && delimiter != '\0' && i != literalQuoteAt) {
            quoted = true;
            fieldOpen = true;
            openedAt = i;
        } else if (delimiter != '\0' && c == delimiter) {
            endField();
            fieldOpen = true;
        } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            if (c == '\r') ++i;
            endRecord();
            fieldOpen = false;
        } else {
            if (!fits(1)) break;
            field += c;
            fieldOpen = true;
        }
        ++i;
    }
    if (read.fault == DelimitedFault::None && (fieldOpen || !field.empty())) endRecord();
    if (read.fault != DelimitedFault::None) records = {};
    return read;
}

}  // namespace

std::vector<SheetRow> readDelimited(std::string_view text, char delimiter) {
    return readRecords(text, delimiter, false, {}).records;
}

DelimitedRecords readBoundedDelimited(std::string_view text, char delimiter,
                                      const KeepReading& keepReading) {
    return readRecords(text, delimiter, true, keepReading);
}

char guessDelimiter(std::string_view text) {
    const std::string_view first = text.substr(0, text.find('\n'));
    if (first.find('\t') != std::string_view::npos) return '\t';
    if (first.find(',') != std::string_view::npos) return ',';
    return '\0';
}
