#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// One of the tests' HTTPS servers written in Python: started with the test
// authority's certificate for localhost, its key and a file to write its
// port to (then the script's own arguments), trusted by this process and
// its children once started, and ended when its standard input closes.
class CScriptServer
{
public:
    CScriptServer() = default;
    ~CScriptServer();
    CScriptServer(const CScriptServer&) = delete;
    CScriptServer& operator=(const CScriptServer&) = delete;

    // script: a path below the source tree. False, with why, when it did
    // not come up.
    bool Start(const QString& script, const QStringList& arguments, QString& why);
    int Port() const { return m_nPort; }
    // A folder of its own, for what it keeps.
    QString Folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_nPort = 0;
};
