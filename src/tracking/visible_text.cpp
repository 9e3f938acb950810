#include "tracking/visible_text.h"

namespace {

bool needsEscape(char16_t unit, TextLines lines) {
    if (unit == u'\n' || unit == u'\t') return lines == TextLines::Escaped;
    switch (QChar::category(unit)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            return false;
    }
}

// JSON's short escapes where it has one, else \u and four hex digits.
QString escapeOf(char16_t unit) {
    switch (unit) {
        case u'\b':
            return QStringLiteral("\\b");
        case u'\f':
            return QStringLiteral("\\f");
        case u'\n':
            return QStringLiteral("\\n");
        case u'\r':
            return QStringLiteral("\\r");
        case u'\t':
            return QStringLiteral("\\t");
        default:
            return QStringLiteral("\\u%1").arg(static_cast<uint>(unit), 4, 16, QLatin1Char('0'));
    }
}

// A format character beyond the first plane (a tag, say) is a surrogate
// pair; its category is that of the pair, and both halves are escaped.
bool pairNeedsEscape(char16_t high, char16_t low) {
    const char32_t code = QChar::surrogateToUcs4(high, low);
    return QChar::category(code) == QChar::Other_Format;
}

}  // namespace

QString visibleText(const QString& text, TextLines lines) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            const char16_t low = text.at(i + 1).unicode();
            if (pairNeedsEscape(unit, low)) {
                shown += escapeOf(unit) + escapeOf(low);
            } else {
                shown += QChar(unit);
                shown += QChar(low);
            }
            ++i;
        } else if (needsEscape(unit, lines)) {
            shown += escapeOf(unit);
        } else {
            shown += QChar(unit);
        }
    }
    return shown;
}

QString quotedAnswer(const QString& answer) {
    // Each unit is a byte at least: what lies past the limit is never
    // escaped, so a huge answer is never copied whole.
    const QString shown = visibleText(answer.left(kQuotedAnswerBytes + 1));
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t unit = shown.at(i).unicode();
        if (QChar::isLowSurrogate(unit)) continue;  // counted with its high half
        const qsizetype width = unit < 0x80                    ? 1
                                : unit < 0x800                 ? 2
                                : QChar::isHighSurrogate(unit) ? 4
                                                               : 3;
        if (bytes + width > kQuotedAnswerBytes) return shown.left(i) + QStringLiteral("…");
        bytes += width;
    }
    return shown;
}
