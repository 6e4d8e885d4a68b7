/*
 * Runs a Python server as a child process and learns its port through a file in the temporary
 * folder, which Start polls for. The destructor asks the child to end by closing its input, and
 * kills it after three seconds.
 */
#include "tests/support/ScriptServer.h"

#include "tests/support/TestCertificates.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

CScriptServer::~CScriptServer()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.closeWriteChannel();
    if (!m_server.waitForFinished(3000))
        m_server.kill();
}

bool CScriptServer::Start(const QString& script, const QStringList& arguments, QString& why)
{
    TrustTestAuthority();
    const QString portFile = m_dir.path() + "/port";
    m_server.start("/usr/bin/python3",
                   QStringList{MV_SOURCE_DIR "/" + script, TestCertificate("good"),
                               TestCertificateKey("good"), portFile} +
                       arguments);
    if (!m_server.waitForStarted())
    {
        why = script + " did not start: " + m_server.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Also ends after ten seconds; the open below then fails and reports the script's error
    // output.
    while (!QFile::exists(portFile) && clock.elapsed() < 10000)
        QThread::msleep(20);
    QFile file(portFile);
    if (!file.open(QIODevice::ReadOnly))
    {
        why = script + " did not come up: " + m_server.readAllStandardError();
        return false;
    }
    // Text that is no number gives 0, which counts as not started.
    m_nPort = file.readAll().toInt();
    return m_nPort > 0;
}
