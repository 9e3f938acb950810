/*
 * Checks that csvField quotes a field only when it holds a comma, a quotation mark, a CR or an LF,
 * doubling each mark inside; semicolons and tabs stay bare. It also checks that csvRecord joins
 * fields with commas and ends each record with CR LF.
 */
#include "sheets/csv_text.h"

#include <gtest/gtest.h>

namespace {

struct FieldCase {
    const char* what;
    std::string text;
    std::string written;
};

TEST(CsvText, FieldsAreQuotedOnlyWhenTheyMustBe) {
    const FieldCase cases[] = {
        {"plain", "YT1234", "YT1234"},
        {"empty", "", ""},
        {"blanks kept", "  a b ", "  a b "},
        {"a comma", "a,b", "\"a,b\""},
        {"a quotation mark", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"only a quotation mark", "\"", "\"\"\"\""},
        {"CR LF", "a\r\nb", "\"a\r\nb\""},
        {"a bare LF", "a\nb", "\"a\nb\""},
        {"a bare CR", "a\rb", "\"a\rb\""},
        {"Chinese with a comma", "已签收，中通,快递", "\"已签收，中通,快递\""},
        {"a semicolon and a tab", "a;b\tc", "a;b\tc"},
    };
    for (const FieldCase& c : cases) EXPECT_EQ(csvField(c.text), c.written) << c.what;
}

TEST(CsvText, RecordsJoinFieldsWithCommasAndEndWithCrLf) {
    EXPECT_EQ(csvRecord({"1", "a,b", "", "\"x\""}), "1,\"a,b\",,\"\"\"x\"\"\"\r\n");
    // One empty field and no fields at all both give just the line end, so the two records write
    // the same.
    EXPECT_EQ(csvRecord({""}), "\r\n");
    EXPECT_EQ(csvRecord({}), "\r\n");
}

}  // namespace
