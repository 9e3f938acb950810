// The tables of the GBK codec, generated at build time from iconv by
// gbk_tables_generator, so the mapping is iconv's and a program starts
// without building them.
#pragma once

#include <array>
#include <cstdint>

// decodePair[(lead - 0x80) * 256 + trail] and decodeSingle[byte - 0x80]: the
// character of a two-byte sequence or of a lone byte of 0x80 and above, 0
// when iconv rejects it. encode[unit]: the GBK bytes of a BMP code unit of
// 0x80 and above (high byte first; a value below 0x100 is one byte), 0 when
// GBK has no form for it.
struct GbkTables {
    std::array<char16_t, 128 * 256> decodePair;
    std::array<char16_t, 128> decodeSingle;
    std::array<std::uint16_t, 65536> encode;
};

extern const GbkTables kGbkTables;
