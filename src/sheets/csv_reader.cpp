#include "sheets/csv_reader.h"

#include <algorithm>

namespace {

constexpr char kQuote = '"';

}  // namespace

// Runs of characters that mean nothing to the reader are appended whole:
// a quoted part up to its next quotation mark, an unquoted one up to the
// next delimiter, quotation mark or line break character.
std::vector<Record> readDelimited(std::string_view text, char delimiter) {
    std::vector<Record> records;
    Record record;
    std::string field;
    bool quoted = false;     // inside a quoted part
    bool fieldOpen = false;  // something of the current record was read
    const char stopSet[] = {kQuote, '\r', '\n', delimiter};
    const std::string_view stops(stopSet, delimiter != '\0' ? 4 : 3);
    for (std::size_t i = 0; i < text.size();) {
        if (quoted) {
            const std::size_t mark = std::min(text.find(kQuote, i), text.size());
            field.append(text.substr(i, mark - i));
            if (mark == text.size()) break;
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
        if (c == kQuote && field.empty() && delimiter != '\0') {
            quoted = true;
            fieldOpen = true;
        } else if (delimiter != '\0' && c == delimiter) {
            record.push_back(std::move(field));
            field.clear();
            fieldOpen = true;
        } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            if (c == '\r') ++i;
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            fieldOpen = false;
        } else {
            field += c;
            fieldOpen = true;
        }
        ++i;
    }
    if (fieldOpen || !field.empty()) {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
    }
    return records;
}

char guessDelimiter(std::string_view text) {
    const std::string_view first = text.substr(0, text.find('\n'));
    if (first.find('\t') != std::string_view::npos) return '\t';
    if (first.find(',') != std::string_view::npos) return ',';
    return '\0';
}
