/*
 * Runs the Python autoconfig server as a child process for as long as the object lives, and builds
 * the source URLs that point at it. Start has to succeed before Source is of use, since the port
 * in the URL is the one read from the script's port file.
 */
#include "tests/support/AutoconfigServer.h"

#include "tests/support/TestCertificates.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

CAutoconfigServer::~CAutoconfigServer()
{
    m_server.closeWriteChannel();
    if (m_server.state() != QProcess::NotRunning && !m_server.waitForFinished(3000))
        m_server.kill();
}

bool CAutoconfigServer::Start(QString& why)
{
    TrustTestAuthority();
    const QString portFile = m_dir.path() + "/port";
    m_server.start("/usr/bin/python3",
                   {MV_SOURCE_DIR "/tests/support/autoconfig/server.py", TestCertificate("good"),
                    TestCertificateKey("good"), portFile});
    if (!m_server.waitForStarted())
    {
        why = "the autoconfig server did not start: " + m_server.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // If no port file appears within 10 s, the loop ends and the open below reports it.
    while (!QFile::exists(portFile) && clock.elapsed() < 10000)
        QThread::msleep(20);
    QFile file(portFile);
    if (!file.open(QIODevice::ReadOnly))
    {
        why = "the autoconfig server did not come up";
        return false;
    }
    m_nPort = file.readAll().toInt();
    return true;
}

QByteArray CAutoconfigServer::Source(const QByteArray& kind) const
{
    return "https://localhost:" + QByteArray::number(m_nPort) + '/' + kind + "/{domain}?e={email}";
}
