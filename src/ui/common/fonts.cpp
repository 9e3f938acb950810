#include "ui/common/fonts.h"

#include <QString>

QStringList uiFontStandIns() {
    return {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Droid Sans Fallback")};
}

void mapUiFont(const QStringList& standIns) {
    for (const QString& family :
         {QString::fromUtf16(kUiFontFamily), QStringLiteral("Microsoft YaHei")}) {
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, standIns);
    }
}

QFont uiFont(int pixelHeight, bool bold) {
    QFont font(QString::fromUtf16(kUiFontFamily));
    // Where the CJK font has no Latin letters, they come from a sans font.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}
