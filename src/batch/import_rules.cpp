#include "batch/import_rules.h"

#include <algorithm>

#include "batch/waybill_table.h"
#include "sheets/csv_reader.h"

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

// Returns the byte length of the character at `i`: 2 for a lead byte with a
// byte after it, otherwise 1.
std::size_t charLength(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size() ? 2 : 1;
}

// Returns the length of the line break at `i`; 0 when none starts there.
std::size_t breakLength(std::string_view text, std::size_t i, LineBreaks breaks) {
    if (text[i] == kCr && i + 1 < text.size() && text[i + 1] == kLf) return 2;
    if (breaks == LineBreaks::CrLfOrLf && text[i] == kLf) return 1;
    return 0;
}

}  // namespace

std::string boxTextWithCrLf(std::string_view boxText) {
    std::string out;
    out.reserve(boxText.size() + boxText.size() / 8);
    for (std::size_t i = 0; i < boxText.size(); ++i) {
        if (charLength(boxText, i) == 2) {
            out.push_back(boxText[i++]);
        } else if (boxText[i] == kLf) {
            out.push_back(kCr);
        }
        out.push_back(boxText[i]);
    }
    return out;
}

std::string removeBlankLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    // Appends the character at i, or drops it, and steps past it.
    const auto take = [&](bool keep) {
        const std::size_t length = charLength(text, i);
        if (keep) out.append(text.data() + i, length);
        i += length;
    };
    while (i < text.size()) {
        if (text[i] != kCr) {
            take(true);
            continue;
        }
        take(true);
        if (i < text.size()) take(true);
        while (i < text.size() && text[i] == kCr) {
            take(false);
            if (i < text.size()) take(false);
        }
    }
    return out;
}

std::vector<std::string> splitIntoPieces(std::string_view text, LineBreaks breaks) {
    std::vector<std::string> pieces;
    pieces.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), kLf)) + 1);
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t length = breakLength(text, i, breaks)) {
            pieces.emplace_back(text.substr(start, i - start));
            i += length;
            start = i;
        } else {
            i += charLength(text, i);
        }
    }
    if (start < text.size()) pieces.emplace_back(text.substr(start));
    return pieces;
}

std::vector<std::string> importTextRows(std::string_view gbkText) {
    return waybillsOfTable(readDelimited(gbkText, guessDelimiter(gbkText)));
}

std::vector<std::string> boxTextRows(std::string_view boxText) { return importTextRows(boxText); }
