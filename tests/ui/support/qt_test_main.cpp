// The widget tests need one QApplication for the whole run. They always use
// the offscreen platform, also when ctest lists them at build time.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/desktop/user_interface.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prepareUserInterface();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
