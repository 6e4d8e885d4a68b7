#include "tests/support/UnsubscribeEndpoint.h"

#include "tests/support/TestCertificates.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

CUnsubscribeEndpoint::~CUnsubscribeEndpoint()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.closeWriteChannel();
    if (!m_server.waitForFinished(3000))
        m_server.kill();
}

bool CUnsubscribeEndpoint::Start(QString& why)
{
    TrustTestAuthority();
    const QString portFile = m_dir.path() + "/port";
    m_server.start("/usr/bin/python3",
                   {MV_SOURCE_DIR "/scripts/serve-unsubscribe", TestCertificate("good"),
                    TestCertificateKey("good"), portFile, Log()});
    if (!m_server.waitForStarted())
    {
        why = m_server.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(portFile) && clock.elapsed() < 10000)
        QThread::msleep(20);
    QFile file(portFile);
    if (!file.open(QIODevice::ReadOnly))
    {
        why = "the unsubscribe server did not come up: " + m_server.readAllStandardError();
        return false;
    }
    m_nPort = file.readAll().toInt();
    return m_nPort > 0;
}

QByteArray CUnsubscribeEndpoint::Uri(const char* host, const char* path) const
{
    return "https://" + QByteArray(host) + ':' + QByteArray::number(m_nPort) + path;
}

std::vector<QJsonObject> CUnsubscribeEndpoint::Requests() const
{
    std::vector<QJsonObject> requests;
    QFile file(Log());
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                requests.push_back(QJsonDocument::fromJson(line).object());
    return requests;
}
