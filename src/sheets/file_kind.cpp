#include "sheets/file_kind.h"

#include <array>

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
constexpr std::string_view kWebp = "WEBP";

}  // namespace

FileKind fileKindOf(std::string_view head) {
    if (head.starts_with(kZip)) return FileKind::Zip;
    for (const std::string_view start : kUnreadableStarts)
        if (head.starts_with(start)) return FileKind::Unreadable;
    if (head.size() >= 12 && head.starts_with(kRiff) && head.substr(8, 4) == kWebp)
        return FileKind::Unreadable;
    return FileKind::Text;
}
