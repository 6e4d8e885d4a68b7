/*
 * Runs a private Dovecot for the tests as a child process, over a Maildir in a temporary
 * directory. Start writes the given messages there, then brings the server up on fresh loopback
 * ports and counts it as up once the POP3 port greets. SetAuth and SetOAuth2 only fill the child's
 * environment, so they have to come before Start. AddMessage, MailboxFiles, SeenFiles and Log go
 * straight to the directory that Start creates, not through the server, and need it to exist.
 */
#include "tests/support/DovecotFixture.h"

#include "tests/support/Loopback.h"
#include "tests/support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
constexpr int kStartTimeoutMs = 15000;
constexpr int kStopTimeoutMs = 5000;
constexpr int kRetryMs = 50;
// Starts on ports another test took in the meantime, tried again.
constexpr int kMostStartAttempts = 5;

// A port that was free a moment ago, for the server to listen on.
uint16_t FreeLoopbackPort()
{
    uint16_t port = 0;
    const int fd = ListenOnLoopback(port);
    ::close(fd);
    return port;
}

// True once the server greets on the port.
bool Greets(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    bool ok = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
    {
        // Two seconds at most for the greeting, so a server that accepts but stays silent cannot
        // hold up the start loop for good.
        timeval tv{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char buf[3];
        // MSG_WAITALL holds out for all three bytes of "+OK", even if they arrive in pieces; only
        // the '+' is compared.
        ok = ::recv(fd, buf, sizeof buf, MSG_WAITALL) == 3 && buf[0] == '+';
    }
    ::close(fd);
    return ok;
}
} // namespace

bool CDovecotServer::Available()
{
    return QFile::exists("/usr/sbin/dovecot") ||
           !QStandardPaths::findExecutable("dovecot").isEmpty();
}

void CDovecotServer::SetAuth(const QString& mechanisms, const QString& passwordScheme)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DOVECOT_AUTH_MECHANISMS", mechanisms);
    environment.insert("DOVECOT_PASSWORD_SCHEME", passwordScheme);
    m_process.setProcessEnvironment(environment);
}

// SetAuth rebuilds the environment from the system's, so it runs first: called afterwards, it
// would drop the introspection variable.
void CDovecotServer::SetOAuth2(const QString& mechanisms, const QByteArray& introspectionUrl)
{
    SetAuth(mechanisms);
    QProcessEnvironment environment = m_process.processEnvironment();
    environment.insert("DOVECOT_OAUTH2_INTROSPECTION", QString::fromUtf8(introspectionUrl));
    m_process.setProcessEnvironment(environment);
}

bool CDovecotServer::Start(const std::vector<QByteArray>& messages, QString& why,
                           const QString& certificate, const QString& password)
{
    m_pDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/mv-dovecot-XXXXXX");
    const QString root = m_pDir->path();
    const QString newDir = root + "/mail/" + kUser + "/new";
    QDir().mkpath(newDir);
    // Numbered names keep the server's numbering in the order given.
    for (size_t i = 0; i < messages.size(); ++i)
    {
        // Message 0 becomes 1000000000.M0.mailvane and message 1 becomes 1000000001.M1.mailvane;
        // the leading numbers are equally long, so sorting by name keeps the order.
        QFile file(QString("%1/%2.M%3.mailvane").arg(newDir).arg(1000000000 + i).arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(messages[i]) != messages[i].size())
        {
            why = "cannot write " + file.fileName();
            return false;
        }
    }

    // A free port is free when asked, not when Dovecot binds it: a test
    // beside this one may have taken it meanwhile. Then new ports, again.
    for (int attempt = 0; attempt < kMostStartAttempts; ++attempt)
    {
        QString output;
        if (StartOnFreePorts(root, certificate, password, output))
            return true;
        why = output;
        // Only a taken port is worth another attempt; any other failure ends here, with its output
        // in why.
        if (!output.contains("Address already in use"))
            return false;
    }
    return false;
}

bool CDovecotServer::StartOnFreePorts(const QString& root, const QString& certificate,
                                      const QString& password, QString& why)
{
    // What an attempt before logged is not this one's word.
    QFile::remove(root + "/dovecot.log");
    m_nPort = FreeLoopbackPort();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments = {MV_SOURCE_DIR "/scripts/private-dovecot", root,
                             QString::number(m_nPort), kUser, password};
    if (!certificate.isEmpty())
    {
        m_nTlsPort = FreeLoopbackPort();
        arguments << TestCertificate(certificate) << TestCertificateKey(certificate)
                  << QString::number(m_nTlsPort);
    }
    if (m_bImap)
    {
        m_nImapPort = FreeLoopbackPort();
        QProcessEnvironment environment = m_process.processEnvironment();
        // An empty environment means the child inherits this process's. With one variable inserted
        // it would get that one alone, so the system's is copied first; what SetAuth has set is
        // kept.
        if (environment.isEmpty())
            environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DOVECOT_IMAP_PORT", QString::number(m_nImapPort));
        m_process.setProcessEnvironment(environment);
    }
    m_process.start("bash", arguments);
    if (!m_process.waitForStarted())
    {
        why = "cannot start dovecot: " + m_process.errorString();
        return false;
    }
    // Only the 50 ms pauses are counted, up to 300 of them, so time spent in Greets comes on top
    // of the 15 s.
    for (int waited = 0; waited < kStartTimeoutMs; waited += kRetryMs)
    {
        if (Greets(m_nPort))
            return true;
        // This is the pause between tries too, cut short when the child exits, so a failed start
        // is not waited out.
        if (m_process.waitForFinished(kRetryMs))
            break;
    }
    // Start searches this text for "Address already in use", so the child's output and the log
    // both have to be in it.
    why = "dovecot did not come up: " + QString::fromLocal8Bit(m_process.readAll()) +
          QString::fromLocal8Bit(Log());
    if (m_process.state() != QProcess::NotRunning)
    {
        // The same QProcess is started again on the next attempt, which it refuses while a child
        // is still running.
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    return false;
}

bool CDovecotServer::AddMessage(const QByteArray& message)
{
    // Written aside, then moved in whole, as a delivery agent does.
    static int added = 0;
    const QString box = m_pDir->path() + "/mail/" + kUser;
    // Counting from 2000000000 sorts these after the messages Start wrote, and the static counter
    // keeps names apart between calls.
    const QString name = QString("%1.M%2.added").arg(2000000000 + added).arg(added);
    ++added;
    QDir().mkpath(box + "/tmp");
    QFile file(box + "/tmp/" + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(message) != message.size())
        return false;
    // Closing flushes what is still buffered, so the rename shows the server a complete file.
    file.close();
    return QFile::rename(file.fileName(), box + "/new/" + name);
}

QByteArray CDovecotServer::Log() const
{
    QFile log(m_pDir->path() + "/dovecot.log");
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

std::vector<QByteArray> CDovecotServer::MailboxFiles(const QString& folder) const
{
    std::vector<QByteArray> contents;
    const QString box = FolderPath(folder);
    // Sorted by name within each directory, but everything in new comes before cur, so the result
    // need not follow the order of delivery.
    for (const char* part : {"/new", "/cur"})
    {
        const QDir dir(box + part);
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                contents.push_back(file.readAll());
        }
    }
    return contents;
}

QString CDovecotServer::FolderPath(const QString& folder) const
{
    // Maildir++: INBOX at the top, every other folder in ".Name".
    const QString top = m_pDir->path() + "/mail/" + kUser;
    // "Work" gives mail/<user>/.Work, while an empty name and "INBOX" both give mail/<user>.
    return folder.isEmpty() || folder == "INBOX" ? top : top + "/." + folder;
}

QStringList CDovecotServer::SeenFiles(const QString& folder) const
{
    // A file's flags follow its ":2," (S: \Seen).
    QStringList seen;
    const QDir dir(FolderPath(folder) + "/cur");
    // For "1000000000.M0.mailvane:2,S" the search for 'S' begins at the ":2,", so a capital S
    // earlier in the name does not count.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        if (const qsizetype info = name.lastIndexOf(":2,"); info >= 0 && name.indexOf('S', info) > 0)
            seen << name;
    return seen;
}

// The child is asked to end and killed only after 5 s. This runs before the members are destroyed,
// so the wait comes before the temporary directory is removed.
CDovecotServer::~CDovecotServer()
{
    if (m_process.state() != QProcess::NotRunning)
    {
        m_process.terminate();
        if (!m_process.waitForFinished(kStopTimeoutMs))
        {
            m_process.kill();
            m_process.waitForFinished(kStopTimeoutMs);
        }
    }
}
