#pragma once

#include <QString>
#include <QtGlobal>

// Tests never reach the keyring of the desktop they run on: a saved
// password of a test would land among the user's own. Only a test run
// inside a private keyring (tests/support/with-keyring) keeps the bus.
inline void KeepTestsFromTheDesktopKeyring()
{
    if (qEnvironmentVariable("MAILVANE_TEST_KEYRING") != "1")
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}
