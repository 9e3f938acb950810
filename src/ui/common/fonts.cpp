#include "ui/common/fonts.h"

#include <QString>

namespace {

// The family every form asks for; another only while a test tries how the
// forms fit other CJK fonts.
QString& familyInUse() {
    static QString family = QString::fromUtf16(kUiFontFamily);
    return family;
}

}  // namespace

QStringList uiFontStandIns() {
    return {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Droid Sans Fallback")};
}

QFont uiFont(int pixelHeight, bool bold) {
    QFont font(familyInUse());
    // Where the CJK font has no Latin letters, they come from a sans font.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

void setUiFontFamily(const QString& family) {
    familyInUse() = family.isEmpty() ? QString::fromUtf16(kUiFontFamily) : family;
}
