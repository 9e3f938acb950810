/*
 * JsonDocument decodes each GBK path and text to UTF-16, reads through find and writes through
 * make, and encodes results back to GBK. Both walk the path with takePathSegment from the root.
 * make checks the whole path before it touches the tree, then creates or converts containers along
 * the way. The root may be null: reads then miss, while reset, parse and make first create an
 * empty object root.
 */
#include "text/json_document.h"

#include <locale.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "text/gbk_codec.h"
#include "text/gbk_text.h"
#include "text/json_path.h"
#include "text/json_writer.h"

namespace {

// A write that would grow an array past this many elements fails, as an
// allocation failure would, instead of exhausting memory.
constexpr std::int64_t kMaxWriteIndex = 1 << 20;

// Each unit of 0x80 or above becomes "?", so strtod stops at the first non-ASCII unit.
std::string asciiOf(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// Returns the double a number text stands for. Number texts always write
// ".", while the C library reads the decimal point of the process's numeric
// locale, which the window toolkit takes from the user's environment.
double readDouble(std::u16string_view text) {
    // Made once, on the first call. If newlocale fails, plain strtod reads with the process locale
    // instead.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const std::string ascii = asciiOf(text);
    if (cLocale == static_cast<locale_t>(0)) return std::strtod(ascii.c_str(), nullptr);
    return strtod_l(ascii.c_str(), nullptr, cLocale);
}

// Returns `value` truncated toward zero and held within the int64 range.
std::int64_t truncateToInt64(double value) {
    if (std::isnan(value)) return 0;
    // This literal rounds to 2^63 as a double, the first value above the int64 maximum, so every
    // value that passes both checks converts without overflow; 1e19 gives the maximum, and
    // infinities saturate too.
    constexpr double kLimit = 9223372036854775807.0;
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

}  // namespace

// The old root is always replaced and the error cleared, even when no text follows.
int JsonDocument::reset(std::optional<std::string_view> text, bool decodeEscapes,
                        JsonParseError* error) {
    root_ = std::make_unique<JsonNode>();
    root_->setContainer(JsonType::Object);
    if (error) *error = {};
    if (!text) return 1;
    return parse(*text, decodeEscapes, error);
}

// An empty text returns before the root is touched; otherwise a missing root is created first, so
// parseJson always has a node to fill.
int JsonDocument::parse(std::string_view text, bool decodeEscapes, JsonParseError* error) {
    JsonParseError result{kJsonEmptyText, 0};
    if (!text.empty()) {
        if (!root_) reset();
        result = parseJson(decodeGbk(text), decodeEscapes, *root_);
    }
    if (error) *error = result;
    return result.code == kJsonOk ? 1 : 0;
}

void JsonDocument::clear() { root_.reset(); }

// The walk stops at the first missed segment. An index segment takes the n-th item of an array or
// of an object, while a key segment on a non-object misses. An empty path returns the root itself.
const JsonNode* JsonDocument::find(std::string_view path) const {
    if (!root_) return nullptr;
    const std::u16string fullPath = decodeGbk(path);
    std::u16string_view rest = fullPath;
    JsonPathSegment segment;
    const JsonNode* node = root_.get();
    while (node && takePathSegment(rest, segment)) {
        if (!segment.isIndex) {
            node = node->find(segment.key);
        } else if (node->isContainer() && segment.index >= 0 &&
                   static_cast<std::uint64_t>(segment.index) < node->size()) {
            node = &node->at(static_cast<std::size_t>(segment.index));
        } else {
            node = nullptr;
        }
    }
    return node;
}

// The first pass only validates, so a bad index or too deep a path returns null before the root is
// even created. For "a.b[3]" with extraDepth 1, the levels are 3 + 1, which are checked against
// kMaxJsonDepth.
JsonNode* JsonDocument::make(std::string_view path, int extraDepth) {
    const std::u16string fullPath = decodeGbk(path);
    JsonPathSegment segment;
    int levels = 0;
    for (std::u16string_view rest = fullPath; takePathSegment(rest, segment);) {
        if (segment.isIndex && (segment.index < 0 || segment.index > kMaxWriteIndex))
            return nullptr;
        ++levels;
    }
    if (levels + extraDepth > kMaxJsonDepth) return nullptr;

    if (!root_) reset();
    JsonNode* node = root_.get();
    for (std::u16string_view rest = fullPath; takePathSegment(rest, segment);) {
        if (!segment.isIndex) {
            // A key through a node that is not an object replaces its value: after setText("a",
            // x), setText("a.b", y) turns "a" into an object.
            if (node->type() != JsonType::Object) node->setContainer(JsonType::Object);
            node = &node->member(segment.key);
            continue;
        }
        if (node->type() != JsonType::Array) node->setContainer(JsonType::Array);
        while (node->size() <= static_cast<std::uint64_t>(segment.index)) node->append();
        node = &node->at(static_cast<std::size_t>(segment.index));
    }
    return node;
}

std::string JsonDocument::getText(std::string_view path) const {
    const JsonNode* node = find(path);
    if (!node) return {};
    switch (node->type()) {
        case JsonType::String:
        case JsonType::Double:
        case JsonType::Integer:
        case JsonType::Boolean:
            return encodeGbk(node->text());
        default:
            return {};
    }
}

// Integer and string texts go through textToInt, which saturates at the int64 limits; a double
// such as "-3.9" truncates to -3.
int JsonDocument::getInt(std::string_view path) const {
    const JsonNode* node = find(path);
    if (!node) return 0;
    std::int64_t value = 0;
    switch (node->type()) {
        case JsonType::Integer:
        case JsonType::String:
            value = textToInt(encodeGbk(node->text()));
            break;
        case JsonType::Double:
            value = truncateToInt64(readDouble(node->text()));
            break;
        case JsonType::Boolean:
            value = node->text() == u"true" ? 1 : 0;
            break;
        default:
            return 0;
    }
    // Keeps the low 32 bits, so 4294967297 gives 1 and 2147483648 gives -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

int JsonDocument::memberCount(std::string_view path) const {
    const JsonNode* node = find(path);
    return node && node->isContainer() ? static_cast<int>(node->size()) : 0;
}

std::string JsonDocument::keyAt(std::string_view path) const {
    const JsonNode* node = find(path);
    return node ? encodeGbk(node->key()) : std::string();
}

// A string adds no level below the node, so no extra depth is asked for.
int JsonDocument::setText(std::string_view path, std::string_view text) {
    JsonNode* node = make(path, 0);
    if (!node) return 0;
    node->setScalar(JsonType::String, decodeGbk(text));
    return 1;
}

// The index is checked before make, with the same bound make uses for index segments.
int JsonDocument::setObjectAt(std::string_view path, int index, const JsonDocument& other) {
    if (index < 0 || index > kMaxWriteIndex) return 0;
    // The copy is taken before make changes the tree, so other may be this very document.
    // Measuring it also gives the depth check its numbers.
    JsonNode copy;
    if (other.root_) {
        copy = *other.root_;
    } else {
        copy.setContainer(JsonType::Object);
    }
    // One level for the array at the path, plus the copied tree: path "list" with a copy of depth
    // 2 needs 1 + 1 + 2 levels.
    JsonNode* node = make(path, 1 + copy.depth());
    if (!node) return 0;
    if (node->type() != JsonType::Array) node->setContainer(JsonType::Array);
    while (node->size() <= static_cast<std::size_t>(index)) node->append();
    node->at(static_cast<std::size_t>(index)).setValue(std::move(copy));
    return 1;
}

std::string JsonDocument::toText(std::string_view path, bool pretty, bool escape) const {
    // Only the root of a document without a root reads as "{}"; any other path misses.
    if (!root_ && path.empty()) return "{}";
    const JsonNode* node = find(path);
    if (!node) return {};
    std::u16string text;
    writeJson(*node, pretty, escape, text);
    return encodeGbk(text);
}
