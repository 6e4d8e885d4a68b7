#pragma once

// The tests' HTTPS server for one-click unsubscribe requests
// (scripts/serve-unsubscribe, which the demo runs too), with a certificate of the test
// authority for localhost and 127.0.0.1, which this process and its
// children trust once it started. It keeps every request it gets.
#include "tests/support/ScriptServer.h"

#include <QJsonObject>
#include <vector>

class CUnsubscribeEndpoint
{
public:
    // False with why when it did not come up.
    bool Start(QString& why);
    int Port() const { return m_server.Port(); }
    // "https://HOST:PORT" + path.
    QByteArray Uri(const char* host, const char* path) const;
    // The requests it got, oldest first: method, path, headers, body.
    std::vector<QJsonObject> Requests() const;

private:
    QString Log() const { return m_server.Folder() + "/requests.jsonl"; }
    CScriptServer m_server;
};
