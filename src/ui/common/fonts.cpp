#include "ui/common/fonts.h"

#include <QCoreApplication>
#include <QString>

#include "ui/desktop/accessibility.h"
#include "ui/desktop/keyboard_navigation.h"
#include "ui/desktop/qt_translations.h"

namespace {

QString& familyInUse() {
    static QString family = QString::fromUtf16(kUiFontFamily);
    return family;
}

}  // namespace

static void initPictures() { Q_INIT_RESOURCE(pictures); }

QStringList uiFontStandIns() {
    return {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Droid Sans Fallback")};
}

void prepareUserInterface() {
    initPictures();
    QFont::insertSubstitutions(QString::fromUtf16(kUiFontFamily), uiFontStandIns());
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), uiFontStandIns());
    loadQtTranslations();
    installAccessibleRoles();
    static bool keyboard = false;
    if (!keyboard) {
        keyboard = true;
        new KeyboardNavigation(QCoreApplication::instance());
    }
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
