// What a person is shown of text from outside: every character that could
// drive a terminal or reorder a line as an escape, everything else as it
// came; a quoted answer cut to a few hundred bytes.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "tracking/visible_text.h"

namespace {

struct VisibleCase {
    const char16_t* text;
    const char16_t* oneLine;
    const char16_t* lines;
};

TEST(VisibleTextTest, ControlAndFormatCharactersBecomeEscapes) {
    const VisibleCase cases[] = {
        {u"圆通速递 快件已签收", u"圆通速递 快件已签收", u"圆通速递 快件已签收"},
        {u"\x1b[2J\x1b]2;owned\a!", u"\\u001b[2J\\u001b]2;owned\\u0007!",
         u"\\u001b[2J\\u001b]2;owned\\u0007!"},
        {u"a\tb\nc\rd", u"a\\tb\\nc\\rd", u"a\tb\nc\\rd"},
        {u"\b\f\x7f\x85\x9b", u"\\b\\f\\u007f\\u0085\\u009b", u"\\b\\f\\u007f\\u0085\\u009b"},
        // Overrides that reverse what follows, zero-width characters, and
        // the line and paragraph separators.
        {u"x\u202Eabc\u2066\u200B\u2028\u2029", u"x\\u202eabc\\u2066\\u200b\\u2028\\u2029",
         u"x\\u202eabc\\u2066\\u200b\\u2028\\u2029"},
        // A tag character beyond the first plane; an ideograph there stays.
        {u"\U000E0001\U00020000", u"\\udb40\\udc01\U00020000", u"\\udb40\\udc01\U00020000"},
        {u"C:\\path\\u001b", u"C:\\path\\u001b", u"C:\\path\\u001b"},
    };
    for (const VisibleCase& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(visibleText(text), QString::fromUtf16(c.oneLine)) << text.toStdString();
        EXPECT_EQ(visibleText(text, TextLines::Kept), QString::fromUtf16(c.lines))
            << text.toStdString();
    }
}

// The escapes are JSON's: a JSON text passed through the rule reads back
// as the same values.
TEST(VisibleTextTest, JsonTextKeepsItsValues) {
    const QString value = QString::fromUtf16(u"\x1b[31m\x7f\x85\u202E步\U000E0001");
    const QByteArray json =
        QJsonDocument(QJsonObject{{QStringLiteral("k"), value}}).toJson(QJsonDocument::Compact);
    const QString shown = visibleText(QString::fromUtf8(json), TextLines::Kept);
    for (const QChar c : shown)
        EXPECT_TRUE(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format &&
                    !c.isSurrogate())
            << shown.toStdString();
    EXPECT_EQ(
        QJsonDocument::fromJson(shown.toUtf8()).object().value(QStringLiteral("k")).toString(),
        value);
}

TEST(VisibleTextTest, AQuotedAnswerIsOneVisibleLineOfAFewHundredBytes) {
    EXPECT_EQ(quotedAnswer(QStringLiteral("单号不存在")), QStringLiteral("单号不存在"));
    EXPECT_EQ(quotedAnswer(QStringLiteral("a\nb")), QStringLiteral("a\\nb"));
    const QString ascii(kQuotedAnswerBytes, u'x');
    EXPECT_EQ(quotedAnswer(ascii), ascii);
    EXPECT_EQ(quotedAnswer(ascii + u'y'), ascii + QStringLiteral("…"));

    // Fifteen megabytes of a hostile answer: cut at a character's end,
    // escapes counted as what is shown.
    const QString huge = QString(15 * 1024 * 1024 / 3, u'错') + QStringLiteral("\x1b[2J");
    const QString quoted = quotedAnswer(huge);
    EXPECT_TRUE(quoted.endsWith(QStringLiteral("…")));
    EXPECT_LE(quoted.chopped(1).toUtf8().size(), kQuotedAnswerBytes);
    EXPECT_GT(quoted.chopped(1).toUtf8().size(), kQuotedAnswerBytes - 3);
    EXPECT_EQ(quoted.chopped(1), QString(quoted.size() - 1, u'错'));

    const QString escapes = quotedAnswer(QString(400, u'\x1b'));
    EXPECT_EQ(escapes,
              QStringLiteral("\\u001b").repeated(kQuotedAnswerBytes / 6) + QStringLiteral("…"));
    const QString pairs =
        quotedAnswer(QString(kQuotedAnswerBytes - 2, u'x') + QString::fromUtf16(u"\U00020000"));
    EXPECT_EQ(pairs, QString(kQuotedAnswerBytes - 2, u'x') + QStringLiteral("…"));
}

}  // namespace
