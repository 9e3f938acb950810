// JsonDocument: one JSON tree read and written by path text.
//
// Text goes in and comes out as GBK and is held as UTF-16 inside. A path
// addresses a node below the root: key segments separated by ".", "[n]"
// index segments (element n of an array, or member n in insertion order of
// an object), and "\" before ".", "[", "]" or "\" to use it in a key; blanks
// belong to keys; the empty path is the root. Reads never fail: a missed
// path gives the empty text or 0. A document without a root reads like an
// empty object. Containers nest at most kMaxJsonDepth deep.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/json_node.h"
#include "text/json_parser.h"

class JsonDocument {
  public:
    // Returns 1 on success, 0 on failure. Makes a new empty object the root,
    // then parses `text` into it when one is given.
    int reset(std::optional<std::string_view> text = std::nullopt, bool decodeEscapes = false,
              JsonParseError* error = nullptr);

    // Returns 1 on success, 0 on failure with the code and position in
    // `error`. An empty or blank text fails with kJsonEmptyText and changes nothing;
    // any other failure leaves the root an empty container, so every read
    // misses. Lenient: single-quoted strings, unquoted keys, trailing commas;
    // a repeated key keeps its first place and its last value. With
    // `decodeEscapes` "\uXXXX" escapes become characters.
    int parse(std::string_view text, bool decodeEscapes = false, JsonParseError* error = nullptr);

    // Releases the root; the document is empty.
    void clear();

    // Returns the root; null when the document is empty.
    const JsonNode* root() const { return root_.get(); }

    // Returns a string's text, a number's text as it was read, "true" or
    // "false"; empty for null, arrays, objects and missed paths.
    std::string getText(std::string_view path) const;

    // Returns the low 32 bits of an integer, a double truncated toward zero,
    // a boolean as 0/1, a string's leading decimal integer; 0 otherwise.
    int getInt(std::string_view path) const;

    // Returns the number of members or elements at the path; 0 for anything else.
    int memberCount(std::string_view path) const;

    // Returns the key of the object member at the path; empty otherwise.
    std::string keyAt(std::string_view path) const;

    // Returns 1 after making the node at the path a string holding `text`,
    // creating what is missing on the way; 0 when the path cannot be made.
    int setText(std::string_view path, std::string_view text);

    // Returns 1 after putting a deep copy of `other`'s root at element
    // `index` of the array at the path (the node becomes an array if it is
    // not one; missing elements before `index` become null); 0 for a
    // negative index or a path that cannot be made.
    int setObjectAt(std::string_view path, int index, const JsonDocument& other);

    // Returns the JSON text of the node at the path; empty for a missed path.
    // Compact unless `pretty`; with `escape` strings write \\, \/, \" and
    // the control escapes.
    std::string toText(std::string_view path = {}, bool pretty = false, bool escape = true) const;

  private:
    const JsonNode* find(std::string_view path) const;
    // Returns the node at the path, made as the write rules say; null, with
    // nothing changed, when an index is out of bounds or the node plus
    // `extraDepth` levels below it would nest deeper than kMaxJsonDepth.
    JsonNode* make(std::string_view path, int extraDepth);

    std::unique_ptr<JsonNode> root_;
};
