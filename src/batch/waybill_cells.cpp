#include "batch/waybill_cells.h"

#include <vector>

namespace {

constexpr unsigned char kFullWidthRow = 0xA3;  // GBK row of the full-width ASCII forms
constexpr unsigned char kSymbolRow = 0xA1;
constexpr unsigned char kFullWidthSpace = 0xA1;    // after kSymbolRow
constexpr unsigned char kIdeographicComma = 0xA2;  // 、 after kSymbolRow
constexpr unsigned char kFullWidthComma = 0xAC;    // ， after kFullWidthRow

bool isLead(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]) >= 0x81 && i + 1 < s.size();
}
unsigned char byteAt(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Returns the ASCII form of the full-width letter or digit whose trail byte
// is `trail`; '\0' for any other character of the row.
char asciiOfFullWidth(unsigned char trail) {
    if (trail >= 0xB0 && trail <= 0xB9) return static_cast<char>('0' + (trail - 0xB0));
    if (trail >= 0xC1 && trail <= 0xDA) return static_cast<char>('A' + (trail - 0xC1));
    if (trail >= 0xE1 && trail <= 0xFA) return static_cast<char>('a' + (trail - 0xE1));
    return '\0';
}

// Returns the length of the blank at `i` (1 or 2); 0 when none starts there.
std::size_t blankAt(std::string_view s, std::size_t i) {
    if (s[i] == ' ' || s[i] == '\t') return 1;
    if (isLead(s, i) && byteAt(s, i) == kSymbolRow && byteAt(s, i + 1) == kFullWidthSpace) return 2;
    return 0;
}

// Returns the length of the field separator at `i`; 0 when none starts there.
std::size_t separatorAt(std::string_view s, std::size_t i) {
    if (const std::size_t blank = blankAt(s, i)) return blank;
    if (s[i] == ',') return 1;
    if (!isLead(s, i)) return 0;
    if (byteAt(s, i) == kSymbolRow && byteAt(s, i + 1) == kIdeographicComma) return 2;
    if (byteAt(s, i) == kFullWidthRow && byteAt(s, i + 1) == kFullWidthComma) return 2;
    return 0;
}

}  // namespace

std::string normalizeCell(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    std::size_t keptEnd = 0;  // end of the text up to its last character that is no blank
    for (std::size_t i = 0; i < cell.size();) {
        if (const std::size_t blank = blankAt(cell, i)) {
            if (!out.empty()) out.append(cell.substr(i, blank));
            i += blank;
            continue;
        }
        if (isLead(cell, i)) {
            const char ascii =
                byteAt(cell, i) == kFullWidthRow ? asciiOfFullWidth(byteAt(cell, i + 1)) : '\0';
            if (ascii != '\0')
                out += ascii;
            else
                out.append(cell.substr(i, 2));
            i += 2;
        } else {
            out += cell[i++];
        }
        keptEnd = out.size();
    }
    out.resize(keptEnd);
    return out;
}

bool shortEnoughForAWaybill(std::string_view text) {
    if (text.size() <= kLongestWaybill) return true;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size() && characters <= kLongestWaybill; ++characters)
        i += isLead(text, i) ? 2u : 1u;
    return characters <= kLongestWaybill;
}

bool looksLikeWaybill(std::string_view field) {
    if (field.size() < kShortestWaybill) return false;
    std::size_t digits = 0;
    for (const char c : field) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-'))
            return false;
    }
    return digits * 2 > field.size();
}

std::optional<std::string> waybillOfLine(std::string_view line) {
    if (line.empty()) return std::nullopt;
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (const std::size_t separator = separatorAt(line, i)) {
            if (i > start) fields.push_back(line.substr(start, i - start));
            i += separator;
            start = i;
        } else {
            i += isLead(line, i) ? 2u : 1u;
        }
    }
    if (start < line.size()) fields.push_back(line.substr(start));
    if (fields.size() == 1 && fields[0].size() == line.size()) return std::string(line);
    for (const std::string_view field : fields)
        if (looksLikeWaybill(field)) return std::string(field);
    return std::nullopt;
}
