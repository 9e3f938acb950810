/*
 * Installs Qt's Chinese translator once per process; a failed load is undone and may be tried
 * again by a later call.
 */
#include "ui/desktop/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool loadQtTranslations() {
    // Once per process: the translator stays installed in the application.
    static QTranslator* installed = nullptr;
    if (installed) return true;
    // Owned by the application object, which deletes it.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}
