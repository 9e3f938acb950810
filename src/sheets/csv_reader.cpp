#include "sheets/csv_reader.h"

namespace {

constexpr char kQuote = '"';

}  // namespace

std::vector<Record> readDelimited(std::string_view text, char delimiter) {
    std::vector<Record> records;
    Record record;
    std::string field;
    bool quoted = false;     // inside a quoted part
    bool fieldOpen = false;  // something of the current record was read
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != kQuote) {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == kQuote) {
                field += kQuote;
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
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
