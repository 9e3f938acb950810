/*
 * Sorts a file by its first bytes, checking in this order: a zip signature, then the fixed starts
 * of formats no import reads, then a RIFF header naming WEBP, then a count of control bytes.
 * Whatever passes every check counts as text.
 */
#include "sheets/file_kind.h"

#include <array>

#include "sheets/text_encoding.h"

namespace {

constexpr std::string_view kZip{"PK\x03\x04", 4};
// The compound-file container of .xls, .doc and other old Office files.
constexpr std::string_view kCompoundFile{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};
constexpr std::array<std::string_view, 7> kUnreadableStarts{
    kCompoundFile,
    std::string_view{"\x89PNG\r\n\x1A\n", 8},
    std::string_view{"\xFF\xD8\xFF", 3},  // JPEG
    std::string_view{"GIF87a"},
    std::string_view{"GIF89a"},
    std::string_view{"%PDF-"},
    std::string_view{"II*\0", 4},  // TIFF
};
constexpr std::string_view kRiff = "RIFF";
// Text holds few control characters but tab, LF, CR; binary data many.
constexpr std::size_t kSniffedBytes = 4096;
constexpr std::size_t kBytesPerControl = 32;  // text has fewer than one in so many
constexpr std::size_t kFewestControls = 4;

bool looksBinary(std::string_view head) {
    const std::string_view sniffed = head.substr(0, kSniffedBytes);
    // UTF-16 text has a zero byte in most characters, so once detectEncoding finds UTF-16 the file
    // is text and no control bytes are counted.
    switch (detectEncoding(sniffed)) {
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
        case TextEncoding::Utf16LeBare:
        case TextEncoding::Utf16BeBare:
            return false;
        default:
            break;
    }
    std::size_t controls = 0;
    for (const char c : sniffed) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F) ++controls;
    }
    // Binary takes at least four control bytes and more than one per 32 bytes looked at: a full
    // 4096-byte head is binary from 129 controls on, since 128 × 32 is not more than 4096.
    return controls >= kFewestControls && controls * kBytesPerControl > sniffed.size();
}
constexpr std::string_view kWebp = "WEBP";

}  // namespace

FileKind fileKindOf(std::string_view head) {
    if (head.starts_with(kZip)) return FileKind::Zip;
    for (const std::string_view start : kUnreadableStarts)
        if (head.starts_with(start)) return FileKind::Unreadable;
    // The WEBP tag sits at offset 8, after RIFF and four more bytes, so a head shorter than 12
    // bytes can't carry it.
    if (head.size() >= 12 && head.starts_with(kRiff) && head.substr(8, 4) == kWebp)
        return FileKind::Unreadable;
    if (looksBinary(head)) return FileKind::Unreadable;
    return FileKind::Text;
}
