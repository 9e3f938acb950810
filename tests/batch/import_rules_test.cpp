#include "batch/import_rules.h"

#include <gtest/gtest.h>

namespace {

using Pieces = std::vector<std::string>;

// Changed with the import rules: empty lines and lines of blanks give no
// row now, not even a first one, and a CR at a line's end is trimmed.
TEST(BoxTextRows, EmptyAndBlankLinesGo) {
    const struct {
        const char* box;
        Pieces rows;
    } cases[] = {
        {"A\n\n\nB", {"A", "B"}},  {"\nA", {"A"}},         {"\n", {}},
        {"A\n \nB\n", {"A", "B"}}, {"A\r\nB", {"A", "B"}}, {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.box)));
        EXPECT_EQ(boxTextRows(c.box), c.rows);
    }
}

}  // namespace
