#pragma once

#include "settings/Settings.h"

#include <QByteArray>
#include <cstdint>

// Stores an automatic login (POP3 unless asked) to 127.0.0.1:port in the settings file that
// XDG_CONFIG_HOME leads to, so that the main window logs in and lists as
// soon as it is shown.
inline void StoreAutomaticLogin(uint16_t port, const QByteArray& user, const QByteArray& password,
                                Protocol protocol = Protocol::Pop3)
{
    CSettings settings;
    settings.Protocol = static_cast<int32_t>(protocol);
    settings.Server = "127.0.0.1";
    settings.Port = port;
    settings.SUser = user;
    settings.Pass = password;
    settings.Save = settings.Auto = 1;
    settings.Security = static_cast<int32_t>(Security::None); // the servers here speak no TLS
    settings.SaveSettings();
}
