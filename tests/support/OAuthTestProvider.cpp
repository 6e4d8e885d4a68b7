/*
 * Runs a Python script as a child process and exchanges data with it through its standard output,
 * files in a temporary folder and environment variables. Start() must come first: it learns the
 * port that Url() and WriteSettings() put into addresses. The environment changes hold for this
 * whole process and for what it launches later, until the destructor takes them back.
 */
#include "tests/support/OAuthTestProvider.h"

#include <QDir>
#include <QFile>

namespace
{
constexpr int kStartTimeoutMs = 10000;
const QString kBrowserDir = MV_SOURCE_DIR "/tests/support/oauth";
} // namespace

COAuthTestProvider::~COAuthTestProvider()
{
    // Ended and waited for here, while m_dir and the folder given to the child still exist.
    m_process.kill();
    m_process.waitForFinished();
    // The port is non-zero only when Start() got as far as changing PATH, so a failed start leaves
    // the environment alone.
    if (m_nPort != 0)
    {
        qputenv("PATH", m_oldPath);
        qunsetenv("MAILVANE_TEST_BROWSER_LOG");
        qunsetenv("MAILVANE_TEST_BROWSER");
    }
}

bool COAuthTestProvider::Start(QString& why)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start("/usr/bin/python3", {kBrowserDir + "/provider.py", m_dir.path()});
    if (!m_process.waitForStarted() || !m_process.waitForReadyRead(kStartTimeoutMs))
    {
        why = "the test provider did not start: " + m_process.errorString();
        return false;
    }
    // toUInt() gives 0 for text that is no number, so an unreadable line fails below just as a
    // literal 0 does.
    m_nPort = static_cast<uint16_t>(m_process.readLine().trimmed().toUInt());
    if (m_nPort == 0)
    {
        why = "the test provider named no port";
        return false;
    }
    m_oldPath = qgetenv("PATH");
    qputenv("PATH", kBrowserDir.toUtf8() + ':' + m_oldPath);
    qputenv("MAILVANE_TEST_BROWSER_LOG", (m_dir.path() + "/browser").toUtf8());
    return true;
}

QByteArray COAuthTestProvider::Url(const char* path) const
{
    return "http://127.0.0.1:" + QByteArray::number(m_nPort) + path;
}

void COAuthTestProvider::SetMode(const QByteArray& json) const
{
    QFile file(m_dir.path() + "/mode.json");
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(json);
}

QStringList COAuthTestProvider::Lines(const QString& name) const
{
    QFile file(m_dir.path() + '/' + name);
    // A file that is not there yet reads as no lines.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

QStringList COAuthTestProvider::Events() const
{
    return Lines("events");
}

QStringList COAuthTestProvider::BrowserOpens() const
{
    return Lines("browser");
}

void COAuthTestProvider::SetBrowserIdle(bool idle) const
{
    if (idle)
        qputenv("MAILVANE_TEST_BROWSER", "idle");
    else
        qunsetenv("MAILVANE_TEST_BROWSER");
}

QString COAuthTestProvider::BrowserPath()
{
    return kBrowserDir + "/xdg-open";
}

bool COAuthTestProvider::WriteSettings(const QString& configHome) const
{
    QDir().mkpath(configHome + "/Quorvik");
    QFile conf(configHome + "/Quorvik/Mailvane.conf");
    if (!conf.open(QIODevice::WriteOnly))
        return false;
    conf.write("[OAuth2]\nAuthorizationUrl=" + Url("/authorize") + "\nTokenUrl=" + Url("/token") +
               "\nScope=pop\nClientId=" + kClientId + "\n");
    return true;
}
