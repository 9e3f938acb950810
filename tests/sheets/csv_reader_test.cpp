#include "sheets/csv_reader.h"

#include <gtest/gtest.h>

#include "sparse_rows.h"
#include "text/charset.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

TEST(CsvReader, ReadsRecordsAsRfc4180Says) {
    const struct {
        const char* what;
        std::string text;
        char delimiter;
        Records expected;
    } cases[] = {
        {"plain", "a,b\r\nc,d\r\n", ',', {{"a", "b"}, {"c", "d"}}},
        {"LF ends and no final break", "a,b\nc,d", ',', {{"a", "b"}, {"c", "d"}}},
        {"quoted delimiter and break", "\"a,1\",\"x\r\ny\"\n", ',', {{"a,1", "x\r\ny"}}},
        {"doubled quotation mark", "\"say \"\"hi\"\"\",b", ',', {{"say \"hi\"", "b"}}},
        {"empty fields", ",,\n", ',', {{}}},
        {"a field after empty ones", ",,c\n", ',', {{"", "", "c"}}},
        // Changed with the bounds: records without text after the first go.
        {"empty line", "a\n\nb", ',', {{"a"}, {"b"}}},
        {"a first empty line stays", "\n\n,\na", ',', {{}, {"a"}}},
        {"a quotation mark inside a field", "a\"b,c", ',', {{"a\"b", "c"}}},
        {"tabs", "a\tb,c\n", '\t', {{"a", "b,c"}}},
        {"no delimiter keeps quotation marks", "\"a,b\nc", '\0', {{"\"a,b"}, {"c"}}},
        {"bare CR is no break", "a\rb,c", ',', {{"a\rb", "c"}}},
        {"GBK", gbk("中通,\"韵达\"\r\n"), ',', {{gbk("中通"), gbk("韵达")}}},
        // Changed: an unclosed mark is text, not a field to the end.
        {"unclosed quotation mark", "\"a,b\nc", ',', {{"\"a", "b"}, {"c"}}},
        {"unclosed after doubled marks", "x,\"a\"\"", ',', {{"x", "\"a\"\""}}},
        {"unclosed after a closed field", "\"a\",\"b\nc", ',', {{"a", "\"b"}, {"c"}}},
        {"empty", "", ',', {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readDelimited(c.text, c.delimiter), sparse(c.expected));
    }
}

TEST(CsvReader, TheFirstLineTellsTheDelimiter) {
    EXPECT_EQ(guessDelimiter("a\tb,c\nx"), '\t');
    EXPECT_EQ(guessDelimiter("a,b\nx\ty"), ',');
    EXPECT_EQ(guessDelimiter("ab\nx\ty"), '\0');
    EXPECT_EQ(guessDelimiter(""), '\0');
}

}  // namespace
