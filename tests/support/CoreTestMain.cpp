#include "tests/support/PrivateKeyring.h"
#include <QCoreApplication>
#include <gtest/gtest.h>

// Tests of non-window code still want an application object, as the
// program has: child processes and settings rely on it.
int main(int argc, char** argv)
{
    KeepTestsFromTheDesktopKeyring();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
