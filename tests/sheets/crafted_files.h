// Hostile sellers' files, made in memory at the size asked for: the shapes
// that once cost the readers minutes of processor time or gigabytes of
// memory. The tests read small ones, the crafted-files bench large ones,
// and the fuzz corpus keeps small copies. Needs libzip.
#pragma once

#include <zip.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace crafted {

using Parts = std::vector<std::pair<std::string, std::string>>;

inline constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* kRelations =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::size_t kColumns = 16384;  // A to XFD
// The waybill every workbook shape holds under its title, when it is read.
inline const std::string kWaybill = "73100000010001";

// Returns the bytes of a zip of `parts`, deflated, made by libzip.
inline std::string deflatedZip(const Parts& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = memory ? zip_open_from_source(memory, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) throw std::runtime_error("no zip in memory");
    zip_source_keep(memory);  // the bytes are read back after the close
    for (const auto& [name, text] : parts)
        zip_file_add(archive, name.c_str(), zip_source_buffer(archive, text.data(), text.size(), 0),
                     ZIP_FL_ENC_UTF_8);
    if (zip_close(archive) != 0) throw std::runtime_error("zip not written");
    zip_stat_t status;
    std::string bytes;
    if (zip_source_stat(memory, &status) == 0 && zip_source_open(memory) == 0) {
        bytes.resize(static_cast<std::size_t>(status.size));
        const zip_int64_t got = zip_source_read(memory, bytes.data(), status.size);
        bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        zip_source_close(memory);
    }
    zip_source_free(memory);
    return bytes;
}

inline std::uint32_t crc32(const std::string& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> made{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            made[n] = c;
        }
        return made;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = table[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Little-endian fields as the zip format lays them out.
inline void put(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Returns the bytes of a zip of `parts` stored uncompressed, followed by
// `emptyEntries` empty files, written here rather than by libzip, which
// takes long over a million entries. Past 65535 entries the end of the
// directory is written in its ZIP64 form.
inline std::string storedZip(const Parts& parts, std::size_t emptyEntries) {
    std::string body;
    std::string directory;
    std::size_t entries = 0;
    const auto add = [&](const std::string& name, const std::string& data) {
        const std::uint32_t crc = crc32(data);
        const std::uint64_t offset = body.size();
        put(body, 0x04034b50, 4);
        put(body, 20, 2);  // version needed
        put(body, 0, 2);   // flags
        put(body, 0, 2);   // stored
        put(body, 0, 4);   // time and date
        put(body, crc, 4);
        put(body, data.size(), 4);
        put(body, data.size(), 4);
        put(body, name.size(), 2);
        put(body, 0, 2);
        body += name;
        body += data;
        put(directory, 0x02014b50, 4);
        put(directory, 20, 2);  // made by
        put(directory, 20, 2);
        put(directory, 0, 2);
        put(directory, 0, 2);
        put(directory, 0, 4);
        put(directory, crc, 4);
        put(directory, data.size(), 4);
        put(directory, data.size(), 4);
        put(directory, name.size(), 2);
        put(directory, 0, 2);  // extra
        put(directory, 0, 2);  // comment
        put(directory, 0, 2);  // disk
        put(directory, 0, 2);
        put(directory, 0, 4);
        put(directory, offset, 4);
        directory += name;
        ++entries;
    };
    for (const auto& [name, data] : parts) add(name, data);
    for (std::size_t i = 0; i < emptyEntries; ++i) add("e/" + std::to_string(i), "");
    const std::uint64_t directoryAt = body.size();
    std::string bytes = std::move(body);
    bytes += directory;
    const bool zip64 = entries > 0xFFFF;
    if (zip64) {
        const std::uint64_t recordAt = bytes.size();
        put(bytes, 0x06064b50, 4);
        put(bytes, 44, 8);  // size of the rest of the record
        put(bytes, 45, 2);
        put(bytes, 45, 2);
        put(bytes, 0, 4);
        put(bytes, 0, 4);
        put(bytes, entries, 8);
        put(bytes, entries, 8);
        put(bytes, directory.size(), 8);
        put(bytes, directoryAt, 8);
        put(bytes, 0x07064b50, 4);
        put(bytes, 0, 4);
        put(bytes, recordAt, 8);
        put(bytes, 1, 4);
    }
    put(bytes, 0x06054b50, 4);
    put(bytes, 0, 2);
    put(bytes, 0, 2);
    put(bytes, zip64 ? 0xFFFF : entries, 2);
    put(bytes, zip64 ? 0xFFFF : entries, 2);
    put(bytes, directory.size(), 4);
    put(bytes, directoryAt, 4);
    put(bytes, 0, 2);
    return bytes;
}

// Returns a column's letters: 0 is A, 16383 is XFD.
inline std::string columnName(std::size_t column) {
    std::string name;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

inline std::string inlineCell(const std::string& reference, const std::string& text) {
    return "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

inline std::string numberCell(const std::string& reference) {
    return "<c r=\"" + reference + "\"><v>1</v></c>";
}

// A first row titled 快递单号 over column A, the waybill under it.
inline std::string titleAndWaybill() {
    return "<row r=\"1\">" + inlineCell("A1", "快递单号") + "</row><row r=\"2\">" +
           inlineCell("A2", kWaybill) + "</row>";
}

// The parts of a workbook of one worksheet holding `sheetData`, with the
// shared strings `strings`; `workbookPadding` and `relationsPadding` are
// put inside the workbook part and its relationships.
inline Parts workbookParts(const std::string& sheetData, const std::string& strings = "",
                           const std::string& workbookPadding = "",
                           const std::string& relationsPadding = "") {
    const std::string rel = std::string(kRelations) + "/";
    return {
        {"xl/workbook.xml", std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" +
                                kRelations + "\">" + workbookPadding +
                                "<sheets><sheet name=\"s\" sheetId=\"1\" r:id=\"rId1\"/>"
                                "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships>" + relationsPadding + "<Relationship Id=\"rId1\" Type=\"" + rel +
             "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", std::string("<worksheet xmlns=\"") + kMain + "\"><sheetData>" +
                                         sheetData + "</sheetData></worksheet>"},
        {"xl/sharedStrings.xml",
         std::string("<sst xmlns=\"") + kMain + "\">" + strings + "</sst>"}};
}

// Returns the waybill of row `row` of descendingRows().
inline std::string rowWaybill(std::size_t row) { return std::to_string(73100000020000 + row); }

// `rows` rows under a title, each filled from column XFD down to A: a
// number in every cell but A, which holds the row's waybill (rowWaybill).
// Placed in column order one by one, each cell goes before all the others.
inline std::string descendingRows(std::size_t rows) {
    std::string sheet = "<row r=\"1\">" + inlineCell("A1", "快递单号") + "</row>";
    for (std::size_t r = 2; r < rows + 2; ++r) {
        const std::string number = std::to_string(r);
        sheet += "<row r=\"" + number + "\">";
        for (std::size_t c = kColumns - 1; c > 0; --c) sheet += numberCell(columnName(c) + number);
        sheet += inlineCell("A" + number, rowWaybill(r)) + "</row>";
    }
    return deflatedZip(workbookParts(sheet));
}

// Under a title, a row filled from B to XFD (when `filled`), then its cell
// A written and emptied `rewrites` times, then written last with the
// waybill.
inline std::string sameCellRewrites(std::size_t rewrites, bool filled) {
    std::string sheet = "<row r=\"1\">" + inlineCell("A1", "快递单号") + "</row><row r=\"2\">";
    if (filled)
        for (std::size_t c = 1; c < kColumns; ++c) sheet += numberCell(columnName(c) + "2");
    const std::string rewrite = inlineCell("A2", "73100000010002") + "<c r=\"A2\"/>";
    sheet.reserve(sheet.size() + rewrites * rewrite.size() + 64);
    for (std::size_t i = 0; i < rewrites; ++i) sheet += rewrite;
    sheet += inlineCell("A2", kWaybill) + "</row>";
    return deflatedZip(workbookParts(sheet));
}

// A workbook of `sheets` sheets, all chart sheets but the last, whose
// relationships come in the opposite order.
inline std::string manySheets(std::size_t sheets) {
    std::string list;
    std::string relations;
    const std::string rel = std::string(kRelations) + "/";
    for (std::size_t i = 1; i <= sheets; ++i) {
        const std::string n = std::to_string(i);
        list += "<sheet name=\"s" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    }
    for (std::size_t i = sheets; i >= 1; --i) {
        const std::string n = std::to_string(i);
        relations += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel +
                     (i == sheets ? "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                                  : "chartsheet\" Target=\"chartsheets/sheet" + n + ".xml\"/>");
    }
    Parts parts = workbookParts(titleAndWaybill());
    parts[0].second = std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelations +
                      "\"><sheets>" + list + "</sheets></workbook>";
    parts[1].second = "<Relationships>" + relations + "</Relationships>";
    return deflatedZip(parts);
}

// A shared-string table of `count` empty strings beside a sheet that uses
// none of them.
inline std::string emptySharedStrings(std::size_t count) {
    std::string strings;
    strings.reserve(count * 5);
    for (std::size_t i = 0; i < count; ++i) strings += "<si/>";
    return deflatedZip(workbookParts(titleAndWaybill(), strings));
}

// A workbook part and a relationships part each `bytes` long, mostly
// empty elements.
inline std::string largeWorkbookParts(std::size_t bytes) {
    std::string padding;
    padding.reserve(bytes);
    while (padding.size() + 4 <= bytes) padding += "<x/>";
    return deflatedZip(workbookParts(titleAndWaybill(), "", padding, padding));
}

// A workbook stored with `entries` empty files beside its parts.
inline std::string manyEntries(std::size_t entries) {
    return storedZip(workbookParts(titleAndWaybill()), entries);
}

// A sheet whose second row's first cell carries `count` attributes.
inline std::string manyAttributes(std::size_t count) {
    std::string sheet = "<row r=\"1\">" + inlineCell("A1", "快递单号") + "</row><row r=\"2\"><c";
    sheet.reserve(count * 12);
    for (std::size_t i = 0; i < count; ++i) sheet += " a" + std::to_string(i) + "=\"\"";
    sheet += " r=\"A2\" t=\"inlineStr\"><is><t>" + kWaybill + "</t></is></c></row>";
    return deflatedZip(workbookParts(sheet));
}

// A sheet holding `count` empty elements, each of its own name, which an
// XML parser keeps a record of.
inline std::string distinctNames(std::size_t count) {
    std::string sheet = titleAndWaybill();
    sheet.reserve(count * 12);
    for (std::size_t i = 0; i < count; ++i) sheet += "<n" + std::to_string(i) + "/>";
    return deflatedZip(workbookParts(sheet));
}

// A well-formed workbook, stored uncompressed so that it is quick to make:
// `rows` rows under a title, each holding the waybill and `emptyCells`
// styled empty cells as spreadsheets write them, without references. A
// large sheet, slow to read.
inline std::string largeValidWorkbook(std::size_t rows, std::size_t emptyCells) {
    std::string row = "<row><c t=\"inlineStr\"><is><t>" + kWaybill + "</t></is></c>";
    for (std::size_t c = 0; c < emptyCells; ++c) row += "<c s=\"1\"/>";
    row += "</row>";
    std::string sheet = "<row>" + inlineCell("A1", "快递单号") + "</row>";
    sheet.reserve(sheet.size() + rows * row.size());
    for (std::size_t r = 0; r < rows; ++r) sheet += row;
    return storedZip(workbookParts(sheet), 0);
}

// Text of `lines` lines, each the one character 1.
inline std::string oneCharacterLines(std::size_t lines) {
    std::string text;
    text.reserve(lines * 2);
    for (std::size_t i = 0; i < lines; ++i) text += "1\n";
    return text;
}

}  // namespace crafted
