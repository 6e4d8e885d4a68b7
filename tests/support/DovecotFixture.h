#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <vector>

// A private Dovecot POP3 (and, when asked, IMAP) server for one test: its own config, maildir, logs
// and port in a temporary directory, started as a child process and stopped
// when the fixture goes.
class CDovecotServer
{
public:
    static constexpr char kUser[] = "alice";
    static constexpr char kPassword[] = "wonder-land";

    CDovecotServer() = default;
    ~CDovecotServer();

    // Before Start: the SASL mechanisms the server offers (Dovecot's names,
    // "plain" unless set; "apop" adds a timestamp to its greeting) and the
    // form it keeps the password in ("PLAIN" unless set, or for example
    // "SCRAM-SHA-256", as `doveadm pw` makes it).
    void SetAuth(const QString& mechanisms, const QString& passwordScheme = "PLAIN");
    // Before Start: the server takes OAuth 2.0 access tokens by these
    // mechanisms ("xoauth2", "oauthbearer" or both) and asks the provider at
    // introspectionUrl whether a token is active, and whose it is.
    void SetOAuth2(const QString& mechanisms, const QByteArray& introspectionUrl);

    // Starts with these messages (LF line ends, as files in a maildir) in
    // the mailbox; false with why when it does not come up. Given the name
    // of a test certificate, the server also offers STLS on Port() and TLS
    // from the start on TlsPort(), with that certificate.
    bool Start(const std::vector<QByteArray>& messages, QString& why,
               const QString& certificate = {}, const QString& password = kPassword);
    uint16_t Port() const { return m_nPort; }
    uint16_t TlsPort() const { return m_nTlsPort; }
    // Before Start: the server serves the same mailbox over IMAP too, on
    // ImapPort(), with the special-use folders Trash and Junk.
    void SetImap(bool on) { m_bImap = on; }
    uint16_t ImapPort() const { return m_nImapPort; }
    // Delivers one more message (LF line ends) into the running mailbox.
    bool AddMessage(const QByteArray& message);
    // What the server has logged so far.
    QByteArray Log() const;
    // The contents of every message file in the folder now (INBOX when
    // none is named).
    std::vector<QByteArray> MailboxFiles(const QString& folder = {}) const;
    // The files of the folder's messages that carry \Seen.
    QStringList SeenFiles(const QString& folder = {}) const;
    // Whether the dovecot binary is installed.
    static bool Available();

private:
    QString FolderPath(const QString& folder) const;
    bool StartOnFreePorts(const QString& root, const QString& certificate, const QString& password,
                          QString& why);

    std::unique_ptr<QTemporaryDir> m_pDir;
    QProcess m_process;
    uint16_t m_nPort = 0;
    uint16_t m_nTlsPort = 0;
    bool m_bImap = false;
    uint16_t m_nImapPort = 0;
};

// Skips the test loudly when Dovecot is missing, except under CI=true, where
// a missing Dovecot fails it.
#define REQUIRE_DOVECOT()                                                                          \
    do                                                                                             \
    {                                                                                              \
        if (!CDovecotServer::Available())                                                          \
        {                                                                                          \
            if (qEnvironmentVariable("CI") == "true")                                              \
                FAIL() << "dovecot is not installed (run scripts/install-deps)";                   \
            GTEST_SKIP() << "*** dovecot is not installed: skipping a real-server test ***";       \
        }                                                                                          \
    } while (0)
