/*
 * Reads UTF-16 JSON text into a JsonNode tree, more loosely than strict JSON: strings may use
 * single or double quotes, object keys may be bare words, a comma may stand before a closing
 * bracket, and numbers are recognised by counting their characters rather than by a grammar.
 * parseJson builds one Parser per call, and run chooses between a bracketed root and a root that
 * is one scalar. readContainers reads a bracketed root with an explicit stack of open containers
 * instead of recursion. readValue, readKey and readString advance the shared position pos_ and
 * leave their results in key_ and string_, which are copied into the tree before the next read
 * overwrites them.
 */
#include "text/json_parser.h"

#include <optional>
#include <vector>

namespace {

// NUL counts as a blank too, so NUL units between tokens and at either end of a bare word are
// skipped.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0; }
bool isQuote(char16_t c) { return c == u'"' || c == u'\''; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Returns the code unit of the four hex digits at `at`; -1 when they are not four hex digits.
int hexUnit(std::u16string_view text, std::size_t at) {
    if (text.size() - at < 4) return -1;
    int unit = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        int digit = hexValue(text[at + k]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// Strips blanks, NUL included, from both ends only; blanks inside the word stay.
std::u16string_view trimBlanks(std::u16string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Returns the type a bare word reads as; none when it is no value at all.
// Characters up to the blank (controls and blanks) are not looked at by the
// number test.
std::optional<JsonType> classifyWord(std::u16string_view word) {
    // Only the exact lowercase words are literals; "True" or "NULL" falls through to the number
    // test and is rejected by it.
    if (word == u"null") return JsonType::Null;
    if (word == u"true" || word == u"false") return JsonType::Boolean;
    if (word.empty()) return std::nullopt;
    char16_t first = word.front();
    // A leading sign is allowed only here and is not counted, so "-42" stays Integer.
    if (first != u'+' && first != u'-' && first != u'.' && !isDigit(first)) return std::nullopt;
    int dots = first == u'.' ? 1 : 0;
    int exponents = 0;
    int signs = 0;
    for (char16_t c : word.substr(1)) {
        // Units at or below space, blanks and controls, are passed over, so "1 2" is one Integer
        // word that keeps its inner blank in the stored text.
        if (c <= u' ' || isDigit(c)) continue;
        if (c == u'.') {
            ++dots;
        } else if (c == u'e' || c == u'E') {
            ++exponents;
        } else if (c == u'+' || c == u'-') {
            ++signs;
        } else {
            return std::nullopt;
        }
    }
    // Each of dot, exponent and inner sign may occur once: "1.5e-3" has one of each and is a
    // Double, while "1.2.3" or "1e5e" is no value.
    if (dots > 1 || exponents > 1 || signs > 1) return std::nullopt;
    return dots + exponents + signs > 0 ? JsonType::Double : JsonType::Integer;
}

class Parser {
  public:
    Parser(std::u16string_view text, bool decodeEscapes, JsonNode& root)
        : text_(text), decodeEscapes_(decodeEscapes), root_(root) {}

    JsonParseError run() {
        skipBlanks();
        if (atEnd()) return {kJsonEmptyText, pos_};
        // The root is emptied here and again after any failure, so an error leaves it an empty
        // container; only a blank-only text returns before it is touched.
        root_.emptyContainer();
        int code = text_[pos_] == u'{' || text_[pos_] == u'[' ? readContainers() : readRootScalar();
        if (code != kJsonOk) root_.emptyContainer();
        return {code, pos_};
    }

  private:
    void skipBlanks() {
        while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
    }

    bool atEnd() const { return pos_ == text_.size(); }

    // Reads the containers from the opening bracket at pos_ to the one that
    // closes the root, with an explicit stack of the open ones.
    int readContainers() {
        // open holds the root and the chain of unclosed containers below it, and the last one
        // receives the next item. Only that innermost container gains items, and none of its own
        // items is on the stack, so growing its item vector never moves a node the stack points
        // to.
        std::vector<JsonNode*> open;
        root_.setContainer(text_[pos_] == u'{' ? JsonType::Object : JsonType::Array);
        open.push_back(&root_);
        ++pos_;
        // afterValue is true once an item or a closed container has been read; then only a comma
        // or the closing bracket may follow.
        bool afterValue = false;
        while (!open.empty()) {
            JsonNode& container = *open.back();
            bool inObject = container.type() == JsonType::Object;
            skipBlanks();
            if (atEnd()) return kJsonNotClosed;
            char16_t c = text_[pos_];
            char16_t close = inObject ? u'}' : u']';
            // The close is tested before the comma rule, so a comma just before it is accepted:
            // "[1,2,]" reads as two elements.
            if (c == close) {
                ++pos_;
                open.pop_back();
                afterValue = true;
                continue;
            }
            // "[1}" gives kJsonBadValue because the bracket of the other kind is met inside an
            // array; inside an object the same mistake gives kJsonBadObject.
            int wrong = inObject ? kJsonBadObject : kJsonBadValue;
            if (afterValue) {
                if (c != u',') return wrong;
                ++pos_;
                afterValue = false;
                continue;
            }
            if (c == u'}' || c == u']') return wrong;
            JsonNode* slot = nullptr;
            if (inObject) {
                int code = readKey();
                if (code != kJsonOk) return code;
                // member returns the existing node for a repeated key, so {"a":1,"a":2} keeps one
                // member a, in its first place, holding 2.
                slot = &container.member(key_);
                // readKey has moved past the colon, so the end must be tested again before
                // readValue reads text_[pos_].
                skipBlanks();
                if (atEnd()) return kJsonNotClosed;
            } else {
                slot = &container.append();
            }
            int code = readValue(*slot, open);
            if (code != kJsonOk) return code;
            // A container just read has been pushed and is now open, so its first item or its
            // close comes next, not a comma.
            afterValue = !slot->isContainer() || open.back() != slot;
        }
        skipBlanks();
        return atEnd() ? kJsonOk : kJsonBadValue;
    }

    // Reads the value at pos_ into `slot`; an opening bracket pushes `slot`
    // onto the open containers.
    int readValue(JsonNode& slot, std::vector<JsonNode*>& open) {
        char16_t c = text_[pos_];
        if (c == u'{' || c == u'[') {
            // The root is already on the stack, so with 512 containers open one more bracket fails
            // with kJsonCannotStore.
            if (open.size() >= static_cast<std::size_t>(kMaxJsonDepth)) return kJsonCannotStore;
            slot.setContainer(c == u'{' ? JsonType::Object : JsonType::Array);
            open.push_back(&slot);
            ++pos_;
            return kJsonOk;
        }
        if (isQuote(c)) {
            int code = readString();
            if (code == kJsonOk) slot.setScalar(JsonType::String, string_);
            return code;
        }
        // A bare value runs to the next comma, closing bracket or the end; blanks and colons do
        // not end it.
        std::size_t start = pos_;
        while (!atEnd() && text_[pos_] != u',' && text_[pos_] != u'}' && text_[pos_] != u']') {
            char16_t w = text_[pos_];
            if (w == u'{' || w == u'[' || isQuote(w)) return kJsonBadValue;
            ++pos_;
        }
        return storeWord(slot, text_.substr(start, pos_ - start), start);
    }

    int storeWord(JsonNode& slot, std::u16string_view word, std::size_t start) {
        word = trimBlanks(word);
        std::optional<JsonType> type = classifyWord(word);
        if (!type) {
            // Moving pos_ back makes the reported position the start of the rejected word rather
            // than its end.
            pos_ = start;
            return kJsonBadValue;
        }
        slot.setScalar(*type, word);
        return kJsonOk;
    }

    // A text that does not open a container is one value as a whole.
    int readRootScalar() {
        if (isQuote(text_[pos_])) {
            int code = readString();
            if (code != kJsonOk) return code;
            skipBlanks();
            if (!atEnd()) return kJsonBadValue;
            root_.setScalar(JsonType::String, string_);
            return kJsonOk;
        }
        std::size_t start = pos_;
        // The whole rest of the text is one word, so a bare root such as "1, 2" is rejected as a
        // whole.
        pos_ = text_.size();
        return storeWord(root_, text_.substr(start), start);
    }

    // Reads a member name and its ":" into key_.
    int readKey() {
        if (isQuote(text_[pos_])) {
            int code = readString();
            if (code != kJsonOk) return code;
            key_ = string_;
            skipBlanks();
        } else {
            // A bare key ends at the colon or the first blank, so {a b:1} fails with
            // kJsonBadObject when 'b' stands where the colon should be.
            std::size_t start = pos_;
            while (!atEnd() && text_[pos_] != u':' && !isBlank(text_[pos_])) {
                char16_t c = text_[pos_];
                if (c == u',' || c == u'{' || c == u'}' || c == u'[' || c == u']' || isQuote(c))
                    return kJsonBadObject;
                ++pos_;
            }
            key_.assign(text_.substr(start, pos_ - start));
            skipBlanks();
        }
        if (atEnd()) return kJsonNotClosed;
        // An empty key is rejected however it was written, a quoted empty one included.
        if (key_.empty() || text_[pos_] != u':') return kJsonBadObject;
        ++pos_;
        return kJsonOk;
    }

    // Reads the quoted string at pos_ into string_, escapes resolved.
    int readString() {
        // Either quote opens a string and only the same quote closes it, so 'say "hi"' reads in
        // one piece.
        char16_t quote = text_[pos_];
        std::size_t start = pos_ + 1;
        std::size_t end = start;
        bool escaped = false;
        while (end < text_.size() && text_[end] != quote) {
            // The unit after a backslash is skipped, so an escaped quote does not end the string;
            // escapes are resolved only afterwards.
            if (text_[end] == u'\\') {
                escaped = true;
                ++end;
            }
            ++end;
        }
        // A backslash before the last unit pushes end one past the size, which the >= test also
        // catches.
        if (end >= text_.size()) {
            pos_ = text_.size();
            return kJsonOpenString;
        }
        pos_ = end + 1;
        std::u16string_view raw = text_.substr(start, end - start);
        if (escaped) {
            resolveEscapes(raw);
        } else {
            string_.assign(raw);
        }
        return kJsonOk;
    }

    void resolveEscapes(std::u16string_view raw) {
        string_.clear();
        for (std::size_t i = 0; i < raw.size(); ++i) {
            char16_t c = raw[i];
            if (c != u'\\' || i + 1 == raw.size()) {
                string_ += c;
                continue;
            }
            char16_t e = raw[++i];
            switch (e) {
                case u'\\':
                case u'/':
                case u'"':
                    string_ += e;
                    break;
                case u'b':
                    string_ += u'\b';
                    break;
                case u't':
                    string_ += u'\t';
                    break;
                case u'r':
                    string_ += u'\r';
                    break;
                case u'f':
                    string_ += u'\f';
                    break;
                case u'n':
                    // A line break is CR LF, unless it opens the string or a CR stands before it.
                    if (!string_.empty() && string_.back() != u'\r') string_ += u'\r';
                    // E.g. "a\nb" reads as a, CR, LF, b; "\nb" as LF, b; "a\r\nb" as a, CR, LF, b
                    // with no second CR.
                    string_ += u'\n';
                    break;
                case u'u': {
                    int unit = decodeEscapes_ ? hexUnit(raw, i + 1) : -1;
                    if (unit < 0) {
                        string_ += u'\\';
                        string_ += e;
                        break;
                    }
                    if (unit != 0) string_ += static_cast<char16_t>(unit);
                    i += 4;
                    break;
                }
                // Any other escape, \' included, keeps its backslash and its character.
                default:
                    string_ += u'\\';
                    string_ += e;
            }
        }
    }

    // A view of the caller's text, which must outlive the parser.
    std::u16string_view text_;
    bool decodeEscapes_;
    JsonNode& root_;
    std::size_t pos_ = 0;
    std::u16string key_;     // the member name just read
    std::u16string string_;  // the string just read
};

}  // namespace

// A fresh Parser per call, so no position or buffer carries over between parses.
JsonParseError parseJson(std::u16string_view text, bool decodeEscapes, JsonNode& root) {
    return Parser(text, decodeEscapes, root).run();
}
