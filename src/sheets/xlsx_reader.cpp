#include "sheets/xlsx_reader.h"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr const char* kWorkbookPart = "xl/workbook.xml";
constexpr const char* kWorkbookRelations = "xl/_rels/workbook.xml.rels";
constexpr const char* kDefaultSharedStrings = "xl/sharedStrings.xml";
constexpr std::string_view kPartFolder = "xl/";
constexpr std::string_view kSharedStringsType = "/sharedStrings";
constexpr std::string_view kChartSheetType = "/chartsheet";
constexpr std::size_t kMostColumns = 16384;  // a sheet's width in Excel
constexpr int kLargestExponent = 400;

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

enum class PartRead { Ok, Missing, Damaged, TooLarge };

// Hands one part of the container to `take` piece by piece, as it is
// unpacked, so that a large part is never held whole.
// `take` returns false to stop the reading early.
PartRead readPart(zip_t* archive, const std::string& name,
                  const std::function<bool(std::string_view)>& take) {
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return PartRead::Missing;
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (!file) return PartRead::Missing;
    char buffer[1 << 16];
    zip_int64_t got = 0;
    std::size_t total = 0;
    PartRead result = PartRead::Ok;
    while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) {
        total += static_cast<std::size_t>(got);
        if (total > kLargestXlsxPart) {
            result = PartRead::TooLarge;
            break;
        }
        if (!take(std::string_view(buffer, static_cast<std::size_t>(got)))) break;
    }
    zip_fclose(file);
    if (got < 0) return PartRead::Damaged;
    return result;
}

// Reads one part of the container into `out`.
PartRead readPart(zip_t* archive, const std::string& name, std::string& out) {
    out.clear();
    return readPart(archive, name, [&out](std::string_view piece) {
        out.append(piece);
        return true;
    });
}

bool hasPart(zip_t* archive, const std::string& name) {
    return zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

// A name as expat gives it: with namespaces resolved "uri|local", else as
// written, "prefix:local"; either way the namespace part ends at the last
// of these marks.
constexpr std::string_view kNamespaceEnds = "|:";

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
// whole or piece by piece; a part that is not well-formed, declares a
// DTD (entities could make it grow) or nests deeper than
// kDeepestXlsxNesting stops the walk where it breaks, and so does a
// handler that calls fail(). Names are told apart by their local part.
// Resolving namespaces costs expat a good share of its time, so the parts
// read for their cells (the sheet, the strings), whose names are all of
// one namespace, are walked without.
class XmlWalk {
  public:
    std::function<void(std::string_view, const XML_Char**)> start;
    std::function<void(std::string_view)> end;
    std::function<void(std::string_view)> text;

    enum class Names { Resolved, AsWritten };
    explicit XmlWalk(Names names = Names::Resolved)
        : parser_(names == Names::Resolved ? XML_ParserCreateNS(nullptr, '|')
                                           : XML_ParserCreate(nullptr)) {
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(
            parser_,
            [](void* self, const XML_Char* name, const XML_Char** attributes) {
                auto* walk = static_cast<XmlWalk*>(self);
                if (++walk->depth_ > kDeepestXlsxNesting) return walk->fail(XlsxFault::Damaged);
                if (walk->start) walk->start(localName(name), attributes);
            },
            [](void* self, const XML_Char* name) {
                auto* walk = static_cast<XmlWalk*>(self);
                --walk->depth_;
                if (walk->end) walk->end(localName(name));
            });
        XML_SetCharacterDataHandler(parser_, [](void* self, const XML_Char* s, int length) {
            auto* walk = static_cast<XmlWalk*>(self);
            if (walk->text) walk->text(std::string_view(s, static_cast<std::size_t>(length)));
        });
        XML_SetStartDoctypeDeclHandler(
            parser_, [](void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
                static_cast<XmlWalk*>(self)->fail(XlsxFault::Damaged);
            });
    }
    ~XmlWalk() { XML_ParserFree(parser_); }
    XmlWalk(const XmlWalk&) = delete;
    XmlWalk& operator=(const XmlWalk&) = delete;

    // Hands the walk the next piece of the part.
    void feed(std::string_view piece) {
        if (fault_ == XlsxFault::None &&
            XML_Parse(parser_, piece.data(), static_cast<int>(piece.size()), XML_FALSE) ==
                XML_STATUS_ERROR)
            noteBreak();
    }
    // Tells the walk the part is over.
    void finish() {
        if (fault_ == XlsxFault::None && XML_Parse(parser_, "", 0, XML_TRUE) == XML_STATUS_ERROR)
            noteBreak();
    }
    void run(std::string_view xml) {
        feed(xml);
        finish();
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
    void noteBreak() {
        if (fault_ == XlsxFault::None) fault_ = XlsxFault::Damaged;
    }

    XML_Parser parser_;
    XlsxFault fault_ = XlsxFault::None;
    std::size_t depth_ = 0;
};

// Returns the relationship ids of the workbook's sheets in order.
std::vector<std::string> sheetIds(const std::string& workbook, XlsxFault& fault) {
    std::vector<std::string> ids;
    XmlWalk walk;
    walk.start = [&](std::string_view name, const XML_Char** attributes) {
        if (name != "sheet") return;
        if (const XML_Char* value = attribute(attributes, "id", true)) ids.emplace_back(value);
    };
    walk.run(workbook);
    fault = walk.fault();
    return ids;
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
};

// The first of the sheets `ids` that is no chart sheet is the one read.
WorkbookParts workbookParts(const std::string& relations, const std::vector<std::string>& ids) {
    WorkbookParts parts{{}, kDefaultSharedStrings};
    std::vector<std::string> targets(ids.size());
    std::vector<bool> charts(ids.size());
    XmlWalk walk;
    walk.start = [&](std::string_view name, const XML_Char** attributes) {
        if (name != "Relationship") return;
        const XML_Char* id = attribute(attributes, "Id", false);
        const XML_Char* target = attribute(attributes, "Target", false);
        const XML_Char* type = attribute(attributes, "Type", false);
        if (!target) return;
        const auto sheet = id ? std::find(ids.begin(), ids.end(), id) : ids.end();
        if (sheet != ids.end()) {
            targets[static_cast<std::size_t>(sheet - ids.begin())] = partName(target);
            charts[static_cast<std::size_t>(sheet - ids.begin())] =
                type && std::string_view(type).ends_with(kChartSheetType);
        }
        if (type && std::string_view(type).ends_with(kSharedStringsType))
            parts.sharedStrings = partName(target);
    };
    walk.run(relations);
    parts.fault = walk.fault();
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (!charts[i]) {
            parts.sheet = targets[i];
            break;
        }
    return parts;
}

// Reads the texts of the shared-string table into `strings` as the walk
// is fed; phonetic runs left out. More than kMostXlsxText bytes in all
// stop the walk.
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
                total_ += current_.size();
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
            if (!inText_) return;
            if (total_ + current_.size() + s.size() > kMostXlsxText)
                return walk_.fail(XlsxFault::TooLarge);
            current_.append(s);
        };
    }
    XmlWalk& walk() { return walk_; }
    // Returns the bytes of text the table holds.
    std::size_t total() const { return total_; }

  private:
    std::vector<std::string>& strings_;
    std::string current_;
    std::size_t total_ = 0;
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

// Puts `text` at `column` of `row`, in column order, over a cell already
// there; an empty text takes such a cell away.
void placeCell(SheetRow& row, std::size_t column, std::string text) {
    if (row.empty() || row.back().column < column) {
        if (!text.empty()) row.push_back({column, std::move(text)});
        return;
    }
    const auto at =
        std::lower_bound(row.begin(), row.end(), column,
                         [](const SheetCell& cell, std::size_t c) { return cell.column < c; });
    if (at != row.end() && at->column == column) {
        if (text.empty())
            row.erase(at);
        else
            at->text = std::move(text);
    } else if (!text.empty()) {
        row.insert(at, {column, std::move(text)});
    }
}

// Reads the rows of a sheet part into `rows` as the walk is fed; a
// shared-string cell takes its text from `strings`. Text already held
// (`keptBefore` bytes, the strings) counts against kMostXlsxText.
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
            if (kept_ + value_.size() + s.size() > kMostXlsxText)
                return walk_.fail(XlsxFault::TooLarge);
            value_.append(s);
        };
    }
    XmlWalk& walk() { return walk_; }

    // Leaves out a last row without text after the first.
    void finish() {
        if (rows_.size() > 1 && rows_.back().empty()) rows_.pop_back();
    }

  private:
    enum class CellType { Shared, Number, Other };

    void startElement(std::string_view name, const XML_Char** attributes) {
        if (name == "row") {
            if (++rowElements_ > kMostXlsxRows) return walk_.fail(XlsxFault::TooLarge);
            if (rows_.size() < 2 || !rows_.back().empty()) rows_.emplace_back();
            nextColumn_ = 0;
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
                if (shared && kept_ + shared->size() > kMostXlsxText)
                    return walk_.fail(XlsxFault::TooLarge);
            }
            std::string cell = shared                      ? *shared
                               : type_ == CellType::Shared ? std::string()
                               : type_ == CellType::Number ? exactDigits(value_)
                                                           : std::move(value_);
            value_.clear();
            kept_ += cell.size();
            if (kept_ > kMostXlsxText) return walk_.fail(XlsxFault::TooLarge);
            if (!cell.empty() && ++cells_ > kMostXlsxCells) return walk_.fail(XlsxFault::TooLarge);
            placeCell(rows_.back(), column_, std::move(cell));
        }
    }

    std::vector<SheetRow>& rows_;
    const std::vector<std::string>& strings_;
    std::size_t kept_;
    std::size_t rowElements_ = 0;
    std::size_t cells_ = 0;
    CellType type_ = CellType::Number;
    std::string value_;
    std::size_t column_ = 0;
    std::size_t nextColumn_ = 0;  // where a cell without a reference stands
    bool inCell_ = false;
    bool inValue_ = false;
    XmlWalk walk_{XmlWalk::Names::AsWritten};
};

// Streams a part through a walk; the walk ends with the part. Returns the
// fault of the reading or of the walk; Missing when there is no such part.
PartRead walkPart(zip_t* archive, const std::string& name, XmlWalk& walk, XlsxFault& fault) {
    const PartRead read = readPart(archive, name, [&walk](std::string_view piece) {
        walk.feed(piece);
        return walk.fault() == XlsxFault::None;
    });
    fault = XlsxFault::None;
    if (read == PartRead::Missing) return read;
    if (read == PartRead::Ok) walk.finish();
    fault = read == PartRead::TooLarge  ? XlsxFault::TooLarge
            : read == PartRead::Damaged ? XlsxFault::Damaged
                                        : walk.fault();
    return read;
}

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

XlsxSheet readFirstSheet(std::string_view bytes) {
    XlsxSheet sheet;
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
    std::string workbook;
    std::string relations;
    const PartRead book = readPart(archive.get(), kWorkbookPart, workbook);
    if (book != PartRead::Ok) {
        sheet.fault = book == PartRead::TooLarge  ? XlsxFault::TooLarge
                      : book == PartRead::Damaged ? XlsxFault::Damaged
                                                  : XlsxFault::NotAWorkbook;
        return sheet;
    }
    XlsxFault fault = XlsxFault::None;
    const std::vector<std::string> ids = sheetIds(workbook, fault);
    if (fault != XlsxFault::None) {
        sheet.fault = fault;
        return sheet;
    }
    if (ids.empty() || readPart(archive.get(), kWorkbookRelations, relations) != PartRead::Ok) {
        sheet.fault = XlsxFault::NoSheet;
        return sheet;
    }
    const WorkbookParts parts = workbookParts(relations, ids);
    if (parts.fault != XlsxFault::None) {
        sheet.fault = parts.fault;
        return sheet;
    }
    if (parts.sheet.empty() || !hasPart(archive.get(), parts.sheet)) {
        sheet.fault = XlsxFault::NoSheet;
        return sheet;
    }
    // The strings first, as the sheet's cells point into them; a missing
    // table is an empty one.
    std::vector<std::string> strings;
    SharedStrings stringsReader(strings);
    walkPart(archive.get(), parts.sharedStrings, stringsReader.walk(), fault);
    if (fault != XlsxFault::None) {
        sheet.fault = fault;
        return sheet;
    }
    SheetRows rowsReader(sheet.rows, strings, stringsReader.total());
    const PartRead sheetRead = walkPart(archive.get(), parts.sheet, rowsReader.walk(), fault);
    rowsReader.finish();
    if (sheetRead == PartRead::Missing) fault = XlsxFault::NoSheet;
    if (fault != XlsxFault::None) {
        sheet.rows.clear();
        sheet.fault = fault;
    }
    return sheet;
}
