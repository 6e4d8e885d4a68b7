#include "tests/support/PrivateData.h"
#include "tests/support/PrivateKeyring.h"
#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

// Tests of non-window code still want an application object, as the
// program has: child processes and settings rely on it.
int main(int argc, char** argv)
{
    KeepTestsFromTheDesktopKeyring();
    KeepTestsFromTheUsersData();
    QCoreApplication app(argc, argv);
    // Numbers and times as the tests write them, whatever the machine's
    // language; a test of another language sets its own.
    QLocale::setDefault(QLocale::c());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
