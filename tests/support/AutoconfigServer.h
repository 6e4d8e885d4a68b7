#pragma once

#include "tests/support/ScriptServer.h"

#include <QByteArray>

// The tests' HTTPS server of autoconfig documents
// (tests/support/autoconfig/server.py), which this process then trusts.
class CAutoconfigServer
{
public:
    // False, with why, when it did not come up.
    bool Start(QString& why)
    {
        return m_server.Start("tests/support/autoconfig/server.py", {}, why);
    }
    int Port() const { return m_server.Port(); }
    // A source for the [Autoconfig] Sources setting: the server's path
    // (kind, as server.py names them) with {domain} and {email} in it.
    QByteArray Source(const QByteArray& kind) const
    {
        return "https://localhost:" + QByteArray::number(Port()) + '/' + kind +
               "/{domain}?e={email}";
    }

private:
    CScriptServer m_server;
};
