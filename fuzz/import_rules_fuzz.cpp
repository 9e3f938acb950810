// Feeds arbitrary bytes to the import rules the program reads with: the
// import window's box text (boxTextRows), any other text (importTextRows)
// and a dropped file, read from a file as the batch list reads it. Beyond
// not crashing:
// - a text gives at most one row per line;
// - a text whose lines end at LF (the box, a paste) gives the rows of the
//   same text with CR LF line ends (a Windows file), and a final line
//   break changes nothing;
// - a dropped text file gives the rows of its bytes decoded
//   (sheets/text_encoding.h), with CutAtZero exactly when a zero left text
//   out, and NoWaybill when it gives no row otherwise; any other file gives
//   rows or a fault, never both;
// - a decoded text holds no zero, and ASCII without one decodes to itself.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/import_file.h"
#include "batch/import_rules.h"
#include "fuzz_support.h"
#include "sheets/file_kind.h"
#include "sheets/text_encoding.h"

namespace {

// Returns the text with every LF made CR LF.
std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

void importText(std::string_view text) {
    const std::vector<std::string> rows = importTextRows(text);
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    require(rows.size() <= lines, "at most one row per line");
    if (text.find('\r') != std::string_view::npos) return;
    require(boxTextRows(text) == rows, "a box text gives the rows of any other text");
    require(importTextRows(withCrLf(text)) == rows, "CR LF line ends give the rows of LF ones");
    require(boxTextRows(std::string(text) + "\n") == rows, "a final line break changes nothing");
}

void decodeText(std::string_view bytes) {
    const std::string text = decodeToGbk(bytes);
    require(text.find('\0') == std::string::npos, "a decoded text holds no zero");
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x80; }))
        require(text == bytes, "ASCII without a zero decodes to itself");
}

void importDroppedFile(std::string_view bytes) {
    static const std::string path =
        "/tmp/import_rules_fuzz." + std::to_string(static_cast<long>(getpid()));
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ImportProgress progress;
    const ImportOutcome outcome = readImportFile(path, progress);
    std::remove(path.c_str());
    require(!progress.stalled(std::chrono::seconds(0)), "a read file leaves no wait");
    if (fileKindOf(bytes) != FileKind::Text) {
        require(outcome.rows.empty() != (outcome.fault == ImportFault::None),
                "a file that is no text gives rows or a fault");
        require(outcome.fault != ImportFault::CutAtZero, "only a text is cut at a zero");
        return;
    }
    require(outcome.rows == importTextRows(decodeToGbk(bytes)),
            "a dropped text gives the rows of its decoded bytes");
    const ImportFault expected = cutAtZero(bytes)       ? ImportFault::CutAtZero
                                 : outcome.rows.empty() ? ImportFault::NoWaybill
                                                        : ImportFault::None;
    require(outcome.fault == expected, "a dropped text's fault is the zero's or no waybill");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzText(data, size);
    importText(bytes);
    decodeText(bytes);
    importDroppedFile(bytes);
    return 0;
}
