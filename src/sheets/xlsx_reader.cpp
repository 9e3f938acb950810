#include "sheets/xlsx_reader.h"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>

namespace {

constexpr const char* kWorkbookPart = "xl/workbook.xml";
constexpr const char* kWorkbookRelations = "xl/_rels/workbook.xml.rels";
constexpr const char* kDefaultSharedStrings = "xl/sharedStrings.xml";
constexpr std::string_view kPartFolder = "xl/";
constexpr std::string_view kSharedStringsType = "/sharedStrings";
constexpr std::string_view kChartSheetType = "/chartsheet";
constexpr std::size_t kMostColumns = 16384;  // a sheet's width in Excel
constexpr int kLargestExponent = 400;

// The records that end a zip: where its directory is and how many entries
// it lists, in the plain form and the ZIP64 one.
constexpr std::string_view kEndOfDirectory{"PK\x05\x06", 4};
constexpr std::string_view kZip64Locator{"PK\x06\x07", 4};
constexpr std::string_view kZip64EndOfDirectory{"PK\x06\x06", 4};
constexpr std::size_t kEndOfDirectorySize = 22;
constexpr std::size_t kLongestZipComment = 0xFFFF;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndOfDirectorySize = 56;

std::uint64_t littleEndian(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Returns false when an end-of-directory record near the end of `bytes`,
// or the ZIP64 record it points to, lists more than kMostXlsxEntries
// entries or a directory larger than kLargestXlsxDirectory. Every
// candidate record is looked at, since libzip may settle on any of them.
bool directoryWithinBounds(std::string_view bytes) {
    if (bytes.size() < kEndOfDirectorySize) return true;
    const std::size_t last = bytes.size() - kEndOfDirectorySize;
    const std::size_t first = last > kLongestZipComment ? last - kLongestZipComment : 0;
    for (std::size_t at = last + 1; at-- > first;) {
        if (bytes.substr(at, 4) != kEndOfDirectory) continue;
        std::uint64_t entries = littleEndian(bytes, at + 10, 2);
        std::uint64_t size = littleEndian(bytes, at + 12, 4);
        if (at >= kZip64LocatorSize && bytes.substr(at - kZip64LocatorSize, 4) == kZip64Locator) {
            const std::uint64_t record = littleEndian(bytes, at - kZip64LocatorSize + 8, 8);
            if (record <= bytes.size() - kZip64EndOfDirectorySize &&
                bytes.substr(static_cast<std::size_t>(record), 4) == kZip64EndOfDirectory) {
                const auto from = static_cast<std::size_t>(record);
                entries = std::max(entries, littleEndian(bytes, from + 32, 8));
                size = std::max(size, littleEndian(bytes, from + 40, 8));
            }
        }
        if (entries > kMostXlsxEntries || size > kLargestXlsxDirectory) return false;
    }
    return true;
}

// expat takes its memory through these, which count what the parsers of
// this thread hold and refuse to let it pass kMostXmlParserMemory; expat
// then fails the part as out of memory. Each block carries its size
// before it.
thread_local std::size_t parserMemory = 0;

struct alignas(std::max_align_t) BlockSize {
    std::size_t bytes;
};

void* countedMalloc(std::size_t bytes) {
    if (bytes > kMostXmlParserMemory - parserMemory) return nullptr;
    auto* block = static_cast<BlockSize*>(std::malloc(sizeof(BlockSize) + bytes));
    if (!block) return nullptr;
    block->bytes = bytes;
    parserMemory += bytes;
    return block + 1;
}

void countedFree(void* memory) {
    if (!memory) return;
    BlockSize* block = static_cast<BlockSize*>(memory) - 1;
    parserMemory -= block->bytes;
    std::free(block);
}

void* countedRealloc(void* memory, std::size_t bytes) {
    if (!memory) return countedMalloc(bytes);
    BlockSize* block = static_cast<BlockSize*>(memory) - 1;
    const std::size_t before = block->bytes;
    if (bytes > before && bytes - before > kMostXmlParserMemory - parserMemory) return nullptr;
    auto* moved = static_cast<BlockSize*>(std::realloc(block, sizeof(BlockSize) + bytes));
    if (!moved) return nullptr;
    moved->bytes = bytes;
    parserMemory = parserMemory - before + bytes;
    return moved + 1;
}

const XML_Memory_Handling_Suite kCountedMemory{countedMalloc, countedRealloc, countedFree};

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

enum class PartRead { Ok, Missing, Damaged, TooLarge, Stopped };

XlsxFault faultOf(PartRead read) {
    switch (read) {
        case PartRead::Ok:
        case PartRead::Missing:
            break;
        case PartRead::Damaged:
            return XlsxFault::Damaged;
        case PartRead::TooLarge:
            return XlsxFault::TooLarge;
        case PartRead::Stopped:
            return XlsxFault::Stopped;
    }
    return XlsxFault::None;
}

// Hands one part of the container to `take` piece by piece, as it is
// unpacked, so that a large part is never held whole; a part larger than
// `largest` is refused. keepReading is asked before each piece. `take`
// returns false to stop the reading early.
PartRead readPart(zip_t* archive, const std::string& name, std::size_t largest,
                  const KeepReading& keepReading,
                  const std::function<bool(std::string_view)>& take) {
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return PartRead::Missing;
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (!file) return PartRead::Missing;
    char buffer[1 << 16];
    zip_int64_t got = 0;
    std::size_t total = 0;
    PartRead result = PartRead::Ok;
    for (;;) {
        if (keepReading && !keepReading()) {
            result = PartRead::Stopped;
            break;
        }
        got = zip_fread(file, buffer, sizeof buffer);
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
        if (total > largest) {
            result = PartRead::TooLarge;
            break;
        }
        if (!take(std::string_view(buffer, static_cast<std::size_t>(got)))) break;
    }
    zip_fclose(file);
    if (got < 0) return PartRead::Damaged;
    return result;
}

bool hasPart(zip_t* archive, const std::string& name) {
    return zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

// A name as expat gives it: with namespaces resolved "uri|local", else as
// written, "prefix:local"; either way the namespace part ends at the last
// of these marks.
constexpr std::string_view kNamespaceEnds = "|:";
constexpr XML_Char kNamespaceMark = '|';

// Returns the part of a name after its namespace or prefix.
std::string_view localName(const XML_Char* name) {
    const std::string_view full(name);
    const std::size_t end = full.find_last_of(kNamespaceEnds);
    return end == std::string_view::npos ? full : full.substr(end + 1);
}

// Returns the attribute with local name `name`, when `qualified` says
// whether it must carry a namespace; nullptr when absent.
const XML_Char* attribute(const XML_Char** attributes, std::string_view name, bool qualified) {
    for (std::size_t i = 0; attributes[i]; i += 2) {
        const std::string_view full(attributes[i]);
        const std::size_t end = full.find_last_of(kNamespaceEnds);
        const bool hasNamespace = end != std::string_view::npos;
        if (hasNamespace == qualified && (hasNamespace ? full.substr(end + 1) : full) == name)
            return attributes[i + 1];
    }
    return nullptr;
}

// Walks one XML part with handlers for element starts, ends and text, fed
// piece by piece; a part that is not well-formed, declares a DTD
// (entities could make it grow) or nests deeper than kDeepestXlsxNesting
// stops the walk where it breaks, and so does a handler that calls
// fail(). A parser that would need more than kMostXmlParserMemory
// (millions of names), or a token longer than kLongestXmlToken, makes the
// part too large. Names are told apart by their local part. Resolving
// namespaces costs expat a good share of its time, so the parts read for
// their cells (the sheet, the strings), whose names are all of one
// namespace, are walked without.
class XmlWalk {
  public:
    std::function<void(std::string_view, const XML_Char**)> start;
    std::function<void(std::string_view)> end;
    std::function<void(std::string_view)> text;

    enum class Names { Resolved, AsWritten };
    explicit XmlWalk(Names names = Names::Resolved)
        : parser_(XML_ParserCreate_MM(nullptr, &kCountedMemory,
                                      names == Names::Resolved ? &kNamespaceMark : nullptr)) {
        if (!parser_) {
            fault_ = XlsxFault::TooLarge;
            return;
        }
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(
            parser_,
            [](void* self, const XML_Char* name, const XML_Char** attributes) {
                auto* walk = static_cast<XmlWalk*>(self);
                walk->noteEvent();
                if (++walk->depth_ > kDeepestXlsxNesting) return walk->fail(XlsxFault::Damaged);
                if (walk->start) walk->start(localName(name), attributes);
            },
            [](void* self, const XML_Char* name) {
                auto* walk = static_cast<XmlWalk*>(self);
                walk->noteEvent();
                --walk->depth_;
                if (walk->end) walk->end(localName(name));
            });
        XML_SetCharacterDataHandler(parser_, [](void* self, const XML_Char* s, int length) {
            auto* walk = static_cast<XmlWalk*>(self);
            walk->noteEvent();
            if (walk->text) walk->text(std::string_view(s, static_cast<std::size_t>(length)));
        });
        XML_SetStartDoctypeDeclHandler(
            parser_, [](void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
                static_cast<XmlWalk*>(self)->fail(XlsxFault::Damaged);
            });
    }
    ~XmlWalk() {
        if (parser_) XML_ParserFree(parser_);
    }
    XmlWalk(const XmlWalk&) = delete;
    XmlWalk& operator=(const XmlWalk&) = delete;

    // Hands the walk the next piece of the part.
    void feed(std::string_view piece) {
        if (fault_ != XlsxFault::None) return;
        fed_ += piece.size();
        if (XML_Parse(parser_, piece.data(), static_cast<int>(piece.size()), XML_FALSE) ==
            XML_STATUS_ERROR)
            noteBreak();
        else if (fed_ - lastEvent_ > kLongestXmlToken)
            fail(XlsxFault::TooLarge);
    }
    // Tells the walk the part is over.
    void finish() {
        if (fault_ == XlsxFault::None && XML_Parse(parser_, "", 0, XML_TRUE) == XML_STATUS_ERROR)
            noteBreak();
    }
    // Stops the walk for `fault`; what the handlers built stays as it was.
    void fail(XlsxFault fault) {
        if (fault_ != XlsxFault::None) return;
        fault_ = fault;
        XML_StopParser(parser_, XML_FALSE);
    }
    // Returns why the walk stopped early; None when it read the whole part.
    XlsxFault fault() const { return fault_; }

  private:
    void noteEvent() {
        lastEvent_ =
            static_cast<std::size_t>(std::max<XML_Index>(XML_GetCurrentByteIndex(parser_), 0));
    }
    void noteBreak() {
        if (fault_ != XlsxFault::None) return;
        fault_ = XML_GetErrorCode(parser_) == XML_ERROR_NO_MEMORY ? XlsxFault::TooLarge
                                                                  : XlsxFault::Damaged;
    }

    XML_Parser parser_;
    XlsxFault fault_ = XlsxFault::None;
    std::size_t depth_ = 0;
    std::size_t fed_ = 0;        // bytes of the part handed to the parser
    std::size_t lastEvent_ = 0;  // where the last thing the handlers were told of began
};

// Streams a part through a walk; the walk ends with the part. Returns the
// fault of the reading or of the walk; Missing when there is no such part.
PartRead walkPart(zip_t* archive, const std::string& name, std::size_t largest,
                  const KeepReading& keepReading, XmlWalk& walk, XlsxFault& fault) {
    const PartRead read =
        readPart(archive, name, largest, keepReading, [&walk](std::string_view piece) {
            walk.feed(piece);
            return walk.fault() == XlsxFault::None;
        });
    fault = XlsxFault::None;
    if (read == PartRead::Missing) return read;
    if (read == PartRead::Ok) walk.finish();
    fault = read == PartRead::Ok ? walk.fault() : faultOf(read);
    return read;
}

// The workbook's sheets: the relationship ids in order, and the first
// place of each.
struct SheetIds {
    std::vector<std::string> ids;
    std::unordered_map<std::string, std::size_t> places;
};

// Reads the relationship ids of the workbook's sheets in order into `out`;
// more than kMostXlsxSheets make it too large.
PartRead readSheetIds(zip_t* archive, const KeepReading& keepReading, SheetIds& out,
                      XlsxFault& fault) {
    XmlWalk walk;
    walk.start = [&](std::string_view name, const XML_Char** attributes) {
        if (name != "sheet") return;
        const XML_Char* value = attribute(attributes, "id", true);
        if (!value) return;
        if (out.ids.size() == kMostXlsxSheets) return walk.fail(XlsxFault::TooLarge);
        out.places.emplace(value, out.ids.size());
        out.ids.emplace_back(value);
    };
    return walkPart(archive, kWorkbookPart, kLargestXlsxSmallPart, keepReading, walk, fault);
}

// Returns the part name a relationship target points to, from the
// workbook's folder: "worksheets/sheet1.xml" is "xl/worksheets/sheet1.xml",
// "/xl/x.xml" is "xl/x.xml", and ".." steps out of a folder.
std::string partName(std::string_view target) {
    std::string path = target.starts_with('/') ? std::string(target.substr(1))
                                               : std::string(kPartFolder) + std::string(target);
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        const std::string piece = path.substr(at, slash - at);
        if (piece == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        at = slash + 1;
    }
    std::string name;
    for (const std::string& piece : parts) name += (name.empty() ? "" : "/") + piece;
    return name;
}

struct WorkbookParts {
    std::string sheet;          // empty when no worksheet has a target
    std::string sharedStrings;  // the default name when no relationship names it
    XlsxFault fault = XlsxFault::None;
    bool relationsFound = true;
};

// The first of the sheets that is no chart sheet is the one read. A
// relationship finds its sheet through the map; more than
// kMostXlsxRelationships make the part too large.
WorkbookParts workbookParts(zip_t* archive, const KeepReading& keepReading,
                            const SheetIds& sheets) {
    WorkbookParts parts{{}, kDefaultSharedStrings};
    std::vector<std::string> targets(sheets.ids.size());
    std::vector<bool> charts(sheets.ids.size());
    std::size_t relationships = 0;
    XmlWalk walk;
    walk.start = [&](std::string_view name, const XML_Char** attributes) {
        if (name != "Relationship") return;
        if (++relationships > kMostXlsxRelationships) return walk.fail(XlsxFault::TooLarge);
        const XML_Char* id = attribute(attributes, "Id", false);
        const XML_Char* target = attribute(attributes, "Target", false);
        const XML_Char* type = attribute(attributes, "Type", false);
        if (!target) return;
        if (const auto sheet = id ? sheets.places.find(id) : sheets.places.end();
            sheet != sheets.places.end()) {
            targets[sheet->second] = partName(target);
            charts[sheet->second] = type && std::string_view(type).ends_with(kChartSheetType);
        }
        if (type && std::string_view(type).ends_with(kSharedStringsType))
            parts.sharedStrings = partName(target);
    };
    const PartRead read = walkPart(archive, kWorkbookRelations, kLargestXlsxSmallPart, keepReading,
                                   walk, parts.fault);
    parts.relationsFound = read != PartRead::Missing;
    for (std::size_t i = 0; i < sheets.ids.size(); ++i)
        if (!charts[i]) {
            parts.sheet = targets[i];
            break;
        }
    return parts;
}

// Reads the texts of the shared-string table into `strings` as the walk
// is fed; phonetic runs left out. Each string costs its text and
// kXlsxStringCost; more than kMostSheetText in all stops the walk.
class SharedStrings {
  public:
    explicit SharedStrings(std::vector<std::string>& strings) : strings_(strings) {
        walk_.start = [this](std::string_view name, const XML_Char**) {
            if (name == "si") {
                inItem_ = true;
                current_.clear();
            } else if (name == "rPh") {
                ++phonetic_;
            } else if (name == "t") {
                inText_ = inItem_ && phonetic_ == 0;
            }
        };
        walk_.end = [this](std::string_view name) {
            if (name == "si") {
                if (!fits(0)) return;
                total_ += current_.size();
                cost_ += current_.size() + kXlsxStringCost;
                strings_.push_back(std::move(current_));
                current_.clear();
                inItem_ = false;
            } else if (name == "rPh") {
                --phonetic_;
            } else if (name == "t") {
                inText_ = false;
            }
        };
        walk_.text = [this](std::string_view s) {
            if (inText_ && fits(s.size())) current_.append(s);
        };
    }
    XmlWalk& walk() { return walk_; }
    // Returns the bytes of text the table holds.
    std::size_t total() const { return total_; }

  private:
    // Returns whether the string being read, `more` bytes longer, still
    // fits; stops the walk when it does not.
    bool fits(std::size_t more) {
        if (cost_ + current_.size() + more + kXlsxStringCost <= kMostSheetText) return true;
        walk_.fail(XlsxFault::TooLarge);
        return false;
    }

    std::vector<std::string>& strings_;
    std::string current_;
    std::size_t total_ = 0;
    std::size_t cost_ = 0;
    bool inItem_ = false;
    bool inText_ = false;
    int phonetic_ = 0;
    XmlWalk walk_{XmlWalk::Names::AsWritten};
};

// Returns the column (A = 0) of a cell reference such as "AB12"; `fallback`
// when it names none.
std::size_t columnOf(const XML_Char* reference, std::size_t fallback) {
    if (!reference) return fallback;
    std::size_t column = 0;
    std::size_t letters = 0;
    for (const char* c = reference; *c >= 'A' && *c <= 'Z' && letters < 4; ++c, ++letters)
        column = column * 26 + static_cast<std::size_t>(*c - 'A' + 1);
    return letters == 0 ? fallback : column - 1;
}

// A row's cells are appended as they come and put in column order once,
// when the row is done; one holding this many cells out of order is put in
// order on the way, which at least halves it (a row has kMostColumns
// columns), so that rewriting cells over and over takes no more room.
constexpr std::size_t kMostUnsettledCells = 2 * kMostColumns;

// Reads the rows of a sheet part into `rows` as the walk is fed; a
// shared-string cell takes its text from `strings`. Text already held
// (`keptBefore` bytes, the strings) counts against kMostSheetText; every
// cell written counts against kMostSheetCells, whether or not a later one
// takes its place, and the room rows and cells take (inline strings and
// all) against kMostSheetMemory, as they are read.
class SheetRows {
  public:
    SheetRows(std::vector<SheetRow>& rows, const std::vector<std::string>& strings,
              std::size_t keptBefore)
        : rows_(rows), strings_(strings), kept_(keptBefore) {
        walk_.start = [this](std::string_view name, const XML_Char** attributes) {
            startElement(name, attributes);
        };
        walk_.end = [this](std::string_view name) { endElement(name); };
        walk_.text = [this](std::string_view s) {
            if (!inValue_) return;
            if (kept_ + value_.size() + s.size() > kMostSheetText)
                return walk_.fail(XlsxFault::TooLarge);
            value_.append(s);
        };
    }
    XmlWalk& walk() { return walk_; }

    // Leaves out a last row without text after the first.
    void finish() {
        settleRow();
        if (rows_.size() > 1 && rows_.back().empty()) rows_.pop_back();
    }

  private:
    enum class CellType { Shared, Number, Other };

    void startElement(std::string_view name, const XML_Char** attributes) {
        if (name == "row") {
            if (++rowElements_ > kMostSheetRows) return walk_.fail(XlsxFault::TooLarge);
            settleRow();
            if (rows_.size() < 2 || !rows_.back().empty()) {
                if (!holds(sheetRowCost())) return;
                rows_.emplace_back();
            }
            nextColumn_ = 0;
            rowEnd_ = 0;
        } else if (name == "c" && !rows_.empty()) {
            inCell_ = true;
            column_ = columnOf(attribute(attributes, "r", false), nextColumn_);
            const XML_Char* t = attribute(attributes, "t", false);
            const std::string_view type = t ? t : "n";
            type_ = type == "s"   ? CellType::Shared
                    : type == "n" ? CellType::Number
                                  : CellType::Other;
            value_.clear();
        } else if (inCell_ && (name == "v" || name == "t")) {
            inValue_ = true;
        }
    }

    void endElement(std::string_view name) {
        if (name == "v" || name == "t") {
            inValue_ = false;
        } else if (name == "row") {
            settleRow();
        } else if (name == "c" && inCell_) {
            inCell_ = false;
            if (column_ >= kMostColumns) return;
            nextColumn_ = std::max(nextColumn_, column_ + 1);
            // A shared string is measured before it is copied.
            const std::string* shared = nullptr;
            if (type_ == CellType::Shared) {
                const std::size_t index =
                    static_cast<std::size_t>(std::strtoull(value_.c_str(), nullptr, 10));
                if (!value_.empty() && index < strings_.size()) shared = &strings_[index];
                if (shared && kept_ + shared->size() > kMostSheetText)
                    return walk_.fail(XlsxFault::TooLarge);
            }
            std::string cell = shared                      ? *shared
                               : type_ == CellType::Shared ? std::string()
                               : type_ == CellType::Number ? exactDigits(value_)
                                                           : std::move(value_);
            value_.clear();
            kept_ += cell.size();
            if (kept_ > kMostSheetText) return walk_.fail(XlsxFault::TooLarge);
            placeCell(column_, std::move(cell));
        }
    }

    // Appends `text` at `column` to the row being read, over a cell
    // written before at that column once the row is settled; an empty
    // text then takes such a cell away. An empty text past every cell
    // written so far has nothing to take away and is not kept.
    void placeCell(std::size_t column, std::string text) {
        SheetRow& row = rows_.back();
        const bool past = column >= rowEnd_;
        if (text.empty() && past) return;
        if (++cells_ > kMostSheetCells) return walk_.fail(XlsxFault::TooLarge);
        // The row's room is counted as it grows, its spare room with it.
        const std::size_t room = row.capacity();
        const std::size_t textCost = sheetCellCost(text.size()) - sheetCellCost(0);
        row.push_back({column, std::move(text)});
        if (!holds(textCost + (row.capacity() - room) * sizeof(SheetCell))) return;
        rowEnd_ = std::max(rowEnd_, column + 1);
        if (!past) {
            unsettled_ = true;
            if (row.size() >= kMostUnsettledCells) settleRow();
        }
    }

    // Returns whether the sheet still fits kMostSheetMemory with `more`
    // taken; fails the walk when it does not.
    bool holds(std::size_t more) {
        memory_ += more;
        if (memory_ <= kMostSheetMemory) return true;
        walk_.fail(XlsxFault::TooLarge);
        return false;
    }

    // Puts the row being read in column order, the last cell written at a
    // column standing for it, empty ones left out.
    void settleRow() {
        if (!unsettled_ || rows_.empty()) return;
        unsettled_ = false;
        SheetRow& row = rows_.back();
        std::stable_sort(row.begin(), row.end(), [](const SheetCell& a, const SheetCell& b) {
            return a.column < b.column;
        });
        std::size_t kept = 0;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i + 1 < row.size() && row[i + 1].column == row[i].column) continue;
            if (row[i].text.empty()) continue;
            if (kept != i) row[kept] = std::move(row[i]);
            ++kept;
        }
        row.resize(kept);
    }

    std::vector<SheetRow>& rows_;
    const std::vector<std::string>& strings_;
    std::size_t kept_;
    std::size_t rowElements_ = 0;
    std::size_t cells_ = 0;
    std::size_t memory_ = 0;  // what the rows take, as sheet_row.h counts it
    CellType type_ = CellType::Number;
    std::string value_;
    std::size_t column_ = 0;
    std::size_t nextColumn_ = 0;  // where a cell without a reference stands
    std::size_t rowEnd_ = 0;      // past the rightmost cell written in the row
    bool unsettled_ = false;      // the row holds cells out of order
    bool inCell_ = false;
    bool inValue_ = false;
    XmlWalk walk_{XmlWalk::Names::AsWritten};
};

}  // namespace

std::string exactDigits(std::string_view stored) {
    std::size_t i = 0;
    std::string sign;
    if (i < stored.size() && (stored[i] == '-' || stored[i] == '+')) {
        if (stored[i] == '-') sign = "-";
        ++i;
    }
    std::string digits;  // every digit of the mantissa, the point left out
    long long pointAt = -1;
    for (; i < stored.size(); ++i) {
        if (stored[i] >= '0' && stored[i] <= '9') {
            digits += stored[i];
        } else if (stored[i] == '.' && pointAt < 0) {
            pointAt = static_cast<long long>(digits.size());
        } else {
            break;
        }
    }
    if (digits.empty()) return std::string(stored);
    if (pointAt < 0) pointAt = static_cast<long long>(digits.size());
    if (i < stored.size()) {
        if (stored[i] != 'E' && stored[i] != 'e') return std::string(stored);
        char* end = nullptr;
        const std::string exponent(stored.substr(i + 1));
        const long value = std::strtol(exponent.c_str(), &end, 10);
        if (exponent.empty() || *end != '\0' || value > kLargestExponent ||
            value < -kLargestExponent)
            return std::string(stored);
        pointAt += value;
    }
    // Whole part and fraction, padded with zeros where the point moved past
    // the digits.
    std::string whole;
    std::string fraction;
    if (pointAt <= 0) {
        whole = "0";
        fraction = std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
    } else if (pointAt >= static_cast<long long>(digits.size())) {
        whole = digits + std::string(static_cast<std::size_t>(pointAt) - digits.size(), '0');
    } else {
        whole = digits.substr(0, static_cast<std::size_t>(pointAt));
        fraction = digits.substr(static_cast<std::size_t>(pointAt));
    }
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (whole == "0" && fraction.empty()) sign.clear();
    return sign + whole + (fraction.empty() ? "" : "." + fraction);
}

XlsxSheet readFirstSheet(std::string_view bytes, const KeepReading& keepReading) {
    XlsxSheet sheet;
    if (!directoryWithinBounds(bytes)) {
        sheet.fault = XlsxFault::TooLarge;
        return sheet;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    Archive archive(source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
    zip_error_fini(&error);
    if (!archive) {
        if (source) zip_source_free(source);
        sheet.fault = XlsxFault::NotAWorkbook;
        return sheet;
    }
    if (zip_get_num_entries(archive.get(), 0) > static_cast<zip_int64_t>(kMostXlsxEntries)) {
        sheet.fault = XlsxFault::TooLarge;
        return sheet;
    }
    SheetIds ids;
    XlsxFault fault = XlsxFault::None;
    if (readSheetIds(archive.get(), keepReading, ids, fault) == PartRead::Missing) {
        sheet.fault = XlsxFault::NotAWorkbook;
        return sheet;
    }
    if (fault != XlsxFault::None) {
        sheet.fault = fault;
        return sheet;
    }
    if (ids.ids.empty()) {
        sheet.fault = XlsxFault::NoSheet;
        return sheet;
    }
    const WorkbookParts parts = workbookParts(archive.get(), keepReading, ids);
    if (parts.fault != XlsxFault::None) {
        sheet.fault = parts.fault;
        return sheet;
    }
    if (!parts.relationsFound || parts.sheet.empty() || !hasPart(archive.get(), parts.sheet)) {
        sheet.fault = XlsxFault::NoSheet;
        return sheet;
    }
    // The strings first, as the sheet's cells point into them; a missing
    // table is an empty one.
    std::vector<std::string> strings;
    SharedStrings stringsReader(strings);
    walkPart(archive.get(), parts.sharedStrings, kLargestXlsxPart, keepReading,
             stringsReader.walk(), fault);
    if (fault != XlsxFault::None) {
        sheet.fault = fault;
        return sheet;
    }
    SheetRows rowsReader(sheet.rows, strings, stringsReader.total());
    const PartRead sheetRead = walkPart(archive.get(), parts.sheet, kLargestXlsxPart, keepReading,
                                        rowsReader.walk(), fault);
    rowsReader.finish();
    if (sheetRead == PartRead::Missing) fault = XlsxFault::NoSheet;
    if (fault != XlsxFault::None) {
        sheet.rows.clear();
        sheet.fault = fault;
    }
    return sheet;
}
