#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The tests' HTTPS server of autoconfig documents
// (tests/support/autoconfig/server.py), with a certificate of the test
// authority, which this process then trusts. Stopped when destroyed.
class CAutoconfigServer
{
public:
    CAutoconfigServer() = default;
    ~CAutoconfigServer();
    CAutoconfigServer(const CAutoconfigServer&) = delete;
    CAutoconfigServer& operator=(const CAutoconfigServer&) = delete;

    // False, with why, when it did not come up.
    bool Start(QString& why);
    int Port() const { return m_nPort; }
    // A source for the [Autoconfig] Sources setting: the server's path
    // (kind, as server.py names them) with {domain} and {email} in it.
    QByteArray Source(const QByteArray& kind) const;

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_nPort = 0;
};
