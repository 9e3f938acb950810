/*
 * Runs the one-time user interface set-up in a fixed order: compiled-in pictures, font mapping,
 * accessible roles, then keyboard navigation.
 */
#include "ui/desktop/user_interface.h"

#include <QCoreApplication>

#include "ui/common/fonts.h"
#include "ui/desktop/accessibility.h"
#include "ui/desktop/keyboard_navigation.h"

static void initPictures() { Q_INIT_RESOURCE(pictures); }

void prepareUserInterface() {
    initPictures();
    mapUiFont(uiFontStandIns());
    installAccessibleRoles();
    // The static flag means a second call installs no second keyboard navigation object; that
    // object is parented to the application instance.
    static bool keyboard = false;
    if (!keyboard) {
        keyboard = true;
        new KeyboardNavigation(QCoreApplication::instance());
    }
}
