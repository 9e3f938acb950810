/*
 * Registers the compiled-in pictures and maps the window family and its Latin-script name to one
 * installed family, then builds the window font from pixel heights.
 */
#include "ui/fonts.h"

#include <QString>

static void initPictures() { Q_INIT_RESOURCE(pictures); }

void prepareUserInterface() {
    initPictures();
    const QString installed = QStringLiteral("WenQuanYi Micro Hei");
    // Both the family constant and its Latin-script name map to the same installed family.
    QFont::insertSubstitution(QString::fromUtf16(kUiFontFamily), installed);
    QFont::insertSubstitution(QStringLiteral("Microsoft YaHei"), installed);
}

QFont uiFont(int pixelHeight, bool bold) {
    QFont font(QString::fromUtf16(kUiFontFamily));
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}
