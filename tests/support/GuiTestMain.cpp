#include "res/Resources.h"
#include "tests/support/PrivateData.h"
#include "tests/support/PrivateKeyring.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

// Window tests run on the offscreen platform: no display is needed.
int main(int argc, char** argv)
{
    KeepTestsFromTheDesktopKeyring();
    KeepTestsFromTheUsersData();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the program sets it: message boxes take their caption from the
    // display name, which is this name.
    QApplication::setApplicationName(kAppName);
    // Numbers and times as the tests write them, whatever the machine's
    // language; a test of another language sets its own.
    QLocale::setDefault(QLocale::c());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
