// Feeds arbitrary bytes to the batch import rules: the import window's text
// (its line breaks taken as CR LF, blank lines removed, split into rows)
// and a dropped file's bytes read from a file and split. Beyond not
// crashing:
// - the pieces joined by CR LF give back the text (plus a final break);
// - a box text without CR splits like a dropped file's text;
// - removing blank lines never makes the text longer, and from a box text
//   it drops exactly the empty rows (but an empty first one);
// - a dropped file reads back as its bytes decoded (sheets/text_encoding.h).
#include <unistd.h>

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
#include "sheets/text_encoding.h"

namespace {

std::string joined(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) text += separator;
        text += pieces[i];
    }
    return text;
}

void splitRows(std::string_view text) {
    const std::vector<std::string> pieces = splitIntoPieces(text, LineBreaks::CrLf);
    const std::string rebuilt = joined(pieces, "\r\n");
    require(rebuilt == text || rebuilt + "\r\n" == text, "the pieces rebuild the text");

    require(removeBlankLines(text).size() <= text.size(), "removing blank lines never adds bytes");
}

// Returns the pieces without empty ones, except an empty first piece.
std::vector<std::string> withoutBlankRows(const std::vector<std::string>& pieces) {
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i == 0 || !pieces[i].empty()) rows.push_back(pieces[i]);
    }
    return rows;
}

void importBoxText(std::string_view box) {
    const std::string text = boxTextWithCrLf(box);
    splitRows(text);
    if (box.find('\r') == std::string_view::npos) {
        const std::vector<std::string> pieces = splitIntoPieces(text, LineBreaks::CrLf);
        require(pieces == splitIntoPieces(box, LineBreaks::CrLfOrLf),
                "a box text splits like a file's text");
        require(
            splitIntoPieces(removeBlankLines(text), LineBreaks::CrLf) == withoutBlankRows(pieces),
            "removing blank lines drops the empty rows but a first one");
    }
}

void importDroppedFile(std::string_view bytes) {
    static const std::string path =
        "/tmp/import_rules_fuzz." + std::to_string(static_cast<long>(getpid()));
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string text = droppedFileText(path);
    require(text == decodeToGbk(bytes), "a dropped file reads as its decoded bytes");
    splitIntoPieces(text, LineBreaks::CrLfOrLf);
    std::remove(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzText(data, size);
    splitRows(bytes);
    importBoxText(bytes);
    importDroppedFile(bytes);
    return 0;
}
