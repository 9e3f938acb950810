/*
 * Turns a JsonNode tree into text by recursion: writeNode chooses the form by the node's type, and
 * strings and object keys both pass through writeString with the same escape setting.
 */
#include "text/json_writer.h"

namespace {

void writeString(std::u16string_view text, bool escape, std::u16string& out) {
    out += u'"';
    // Unescaped, quotes and controls inside the text are written as they stand.
    if (!escape) {
        out += text;
        out += u'"';
        return;
    }
    for (char16_t c : text) {
        switch (c) {
            case u'\\':
            case u'/':
            case u'"':
                out += u'\\';
                out += c;
                break;
            case u'\b':
                out += u"\\b";
                break;
            case u'\t':
                out += u"\\t";
                break;
            case u'\n':
                out += u"\\n";
                break;
            case u'\r':
                out += u"\\r";
                break;
            case u'\f':
                out += u"\\f";
                break;
            default:
                out += c;
        }
    }
    out += u'"';
}

// `depth` is the number of containers around `node`.
void writeNode(const JsonNode& node, bool pretty, bool escape, int depth, std::u16string& out) {
    switch (node.type()) {
        // Null writes null whatever text the node holds.
        case JsonType::Null:
            out += u"null";
            return;
        case JsonType::String:
            writeString(node.text(), escape, out);
            return;
        case JsonType::Array:
            // Arrays stay on one line even when pretty.
            out += u'[';
            for (std::size_t i = 0; i < node.size(); ++i) {
                if (i > 0) out += u',';
                writeNode(node.at(i), pretty, escape, depth + 1, out);
            }
            out += u']';
            return;
        case JsonType::Object:
            out += u'{';
            // Pretty output for {"a":1} at depth 0 is "{", CR LF, a tab, "a":1, CR LF, "}"; an
            // empty object still gets its line break.
            if (pretty) out += u"\r\n";
            for (std::size_t i = 0; i < node.size(); ++i) {
                const JsonNode& member = node.at(i);
                if (pretty) out.append(static_cast<std::size_t>(depth) + 1, u'\t');
                writeString(member.key(), escape, out);
                out += u':';
                writeNode(member, pretty, escape, depth + 1, out);
                if (i + 1 < node.size()) out += u',';
                if (pretty) out += u"\r\n";
            }
            if (pretty) out.append(static_cast<std::size_t>(depth), u'\t');
            out += u'}';
            return;
        default:
            // Numbers and booleans write the text they were read from, so 1.50 stays 1.50.
            out += node.text();
    }
}

}  // namespace

void writeJson(const JsonNode& node, bool pretty, bool escape, std::u16string& out) {
    writeNode(node, pretty, escape, 0, out);
}
