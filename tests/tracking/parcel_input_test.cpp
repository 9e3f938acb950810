// A number is cleaned the same however it comes in: as the import reads a
// line, so a number typed into 查快递 or given to the command line asks
// what its import would; and a parcel's name is trimmed and cut.
#include <gtest/gtest.h>

#include "batch/import_rules.h"
#include "tracking/gbk_qstring.h"
#include "tracking/parcel_input.h"

namespace {

TEST(ParcelInput, ANumberIsCleanedAsItsImportIs) {
    const struct {
        const char* given;
        const char* cleaned;
    } cases[] = {
        {"YT1234567890123", "YT1234567890123"},
        {"  YT1234567890123\t", "YT1234567890123"},
        {"\u3000ＹＴ１２３４５６７８９０１２３\u3000", "YT1234567890123"},
        {"yt1234567890123 ", "yt1234567890123"},  // letters keep their case
        {"A 1", "A 1"},                           // blanks inside stay
        {" \t\u3000", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const QString given = QString::fromUtf8(c.given);
        EXPECT_EQ(cleanWaybill(given), QString::fromUtf8(c.cleaned)) << c.given;
        // The import of the same line gives the same number (a line with
        // blanks inside is notes to it, not one number).
        if (std::string(c.cleaned).find(' ') == std::string::npos) {
            const std::vector<std::string> imported = importTextRows(toGbk(given));
            EXPECT_EQ(imported.empty() ? QString() : fromGbk(imported.front()),
                      QString::fromUtf8(c.cleaned))
                << c.given;
        }
    }
}

TEST(ParcelInput, ANameIsTrimmedAndCutToThirtyCharacters) {
    EXPECT_EQ(parcelName(QStringLiteral("  妈妈的药 \t")), QStringLiteral("妈妈的药"));
    EXPECT_EQ(parcelName(QStringLiteral("   ")), QString());
    const QString longName = QString(40, u'书');
    EXPECT_EQ(parcelName(longName), QString(kLongestParcelName, u'书'));
    EXPECT_EQ(kLongestParcelName, 30);
}

}  // namespace
