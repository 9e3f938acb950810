#include "sheets/csv_reader.h"

#include <algorithm>

namespace {

constexpr char kQuote = '"';
constexpr std::size_t kNowhere = std::string_view::npos;

}  // namespace

// Runs of characters that mean nothing to the reader are appended whole:
// a quoted part up to its next quotation mark, an unquoted one up to the
// next delimiter, quotation mark or line break character. A quoted part
// still open at the end is read again from its mark, the mark taken as it
// is; past it every quotation mark comes in pairs, so that happens once.
std::vector<SheetRow> readDelimited(std::string_view text, char delimiter) {
    std::vector<SheetRow> records;
    SheetRow record;
    std::string field;
    std::size_t column = 0;
    bool quoted = false;     // inside a quoted part
    bool fieldOpen = false;  // something of the current record was read
    std::size_t openedAt = kNowhere;
    std::size_t literalQuoteAt = kNowhere;
    const auto endField = [&] {
        if (!field.empty()) record.push_back({column, std::move(field)});
        field.clear();
        ++column;
    };
    const auto endRecord = [&] {
        endField();
        if (records.empty() || !record.empty()) records.push_back(std::move(record));
        record.clear();
        column = 0;
    };
    const char stopSet[] = {kQuote, '\r', '\n', delimiter};
    const std::string_view stops(stopSet, delimiter != '\0' ? 4 : 3);
    for (std::size_t i = 0; i < text.size() || quoted;) {
        if (quoted) {
            const std::size_t mark = text.find(kQuote, i);
            if (mark == kNowhere) {
                field.clear();
                quoted = false;
                literalQuoteAt = i = openedAt;
                continue;
            }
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
            field += c;
            fieldOpen = true;
        }
        ++i;
    }
    if (fieldOpen || !field.empty()) endRecord();
    return records;
}

char guessDelimiter(std::string_view text) {
    const std::string_view first = text.substr(0, text.find('\n'));
    if (first.find('\t') != std::string_view::npos) return '\t';
    if (first.find(',') != std::string_view::npos) return ',';
    return '\0';
}
