#pragma once

// The main window against the scripted server: what the connection tests share.
#include "platform/ui/ListCtrl.h"
#include "platform/ui/LogBox.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/FakePop3Server.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using Server = CFakePop3Server;
using Steps = std::vector<Server::Step>;

inline const std::vector<int> kDisconnectedControls = {IDC_CONNECT, IDC_HELP_MAIN, IDOK};
inline const std::vector<int> kConnectedControls = {
    IDC_STATUS, IDC_LIST, IDC_DETAILS, IDC_RESET, IDC_DISCONNECT, IDC_HELP_MAIN, IDOK};

// A loopback port where nothing listens any more: a login there is refused
// at once.
inline uint16_t ClosedPort()
{
    const Server gone({});
    return gone.Port();
}

inline Steps ListAnswer()
{
    return {Server::Expect("list"), Server::Send("+OK 2 messages\r\n1 1200\r\n2 2000\r\n.\r\n")};
}

class Connection : public WindowTest
{
protected:
    using WindowTest::LogIn;
    void LogIn(const Server& server) { LogIn(server.Port()); }
    // A saved login to the server that is used at start.
    void StoreAutomaticLogin(const Server& server)
    {
        Store([&](CSettings& s) { AutomaticLogin(s, server, "bob", "pw"); });
    }
    // The current account logs in to the server by itself, in the clear.
    static void AutomaticLogin(CAccount& account, const Server& server, const QByteArray& user,
                               const QByteArray& password)
    {
        account.Save = 1;
        account.Auto = 1;
        account.Server = "127.0.0.1";
        account.Port = server.Port();
        account.SUser = user;
        account.Pass = password;
        account.Auth = static_cast<int32_t>(Auth::UserPass);
        account.Security = static_cast<int32_t>(Security::None);
    }
};
