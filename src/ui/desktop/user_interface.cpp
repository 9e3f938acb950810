#include "ui/desktop/user_interface.h"

#include <QCoreApplication>
#include <QFont>
#include <QString>

#include "ui/common/fonts.h"
#include "ui/desktop/accessibility.h"
#include "ui/desktop/keyboard_navigation.h"

static void initPictures() { Q_INIT_RESOURCE(pictures); }

void prepareUserInterface() {
    initPictures();
    QFont::insertSubstitutions(QString::fromUtf16(kUiFontFamily), uiFontStandIns());
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), uiFontStandIns());
    installAccessibleRoles();
    static bool keyboard = false;
    if (!keyboard) {
        keyboard = true;
        new KeyboardNavigation(QCoreApplication::instance());
    }
}
