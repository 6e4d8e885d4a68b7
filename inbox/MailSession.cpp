// The mail session an account speaks.
#include "inbox/MailSession.h"

#include "imap/ImapSession.h"
#include "inbox/ImapMailbox.h"
#include "inbox/Pop3Mailbox.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>

// Opens the session an account speaks and puts results into words for a person. OpenMailSession
// turns the stored security, login and protocol settings into an IMAP or POP3 mailbox, which the
// caller owns and uses through IMailSession alone. The functions after it keep no state: they take
// plain values, choose a translated sentence and fill it in. The texts that go beside a server's
// answer come back as UTF-8 bytes, the login failure as a QString.
std::unique_ptr<IMailSession> OpenMailSession(const CSettings& settings,
                                              const QByteArray& accessToken, Auth strongest,
                                              int budgetMs)
{
    // Filled by position, so the order must stay that of CSecurity's members. The certificate is
    // looked up by server and port, not by account.
    const CSecurity security{SecurityFromStored(settings.Security),
                             CSettings::TrustedCertificate(settings.Server, settings.Port),
                             AuthFromStored(settings.Auth), accessToken, strongest};
    const uint32_t port = static_cast<uint32_t>(settings.Port);
    // Whatever is not IMAP gets POP3 below. Only the IMAP mailbox is told which folder to open;
    // either one takes ownership of the session it wraps.
    if (ProtocolFromStored(settings.Protocol) == Protocol::Imap)
        return std::make_unique<CImapMailbox>(
            std::make_unique<CImapSession>(settings.Server, port, settings.SUser, settings.Pass,
                                           budgetMs, security),
            settings.Mailbox);
    return std::make_unique<CPop3Mailbox>(std::make_unique<CPop3Session>(
        settings.Server, port, settings.SUser, settings.Pass, budgetMs, security));
}

QByteArray StatusInWords(qint64 messages, qint64 bytes)
{
    // The count chooses the plural form; past what an int holds, any
    // large one does.
    const auto plural = [](qint64 n) { return int(std::min<qint64>(n, 1000000)); };
    // The number goes in through %1, not %n, so that QLocale formats it; the last argument only
    // picks the plural form. For 2500000 messages the form is chosen by 1000000, but the text
    // shows the full count.
    const QString count =
        QCoreApplication::translate("MailSession", "%1 messages", nullptr, plural(messages))
            .arg(QLocale().toString(messages));
    if (bytes < 0)
        return count.toUtf8();
    // The plural form follows the bytes here; the messages chose theirs above. Both values go in
    // by one arg call, so neither is searched for place markers.
    return QCoreApplication::translate("MailSession", "%1, %2 bytes in all", nullptr, plural(bytes))
        .arg(count, QLocale().toString(bytes))
        .toUtf8();
}

QByteArray UniqueIdInWords(uint32_t number, const QByteArray& id)
{
    return QCoreApplication::translate("MailSession", "Message %1's unique id is %2")
        .arg(number)
        .arg(QString::fromLatin1(id))
        .toUtf8();
}

// Gives an empty string for every outcome but Failed, so a caller can test the text itself.
QString LoginFailureInWords(const LoginOutcome& outcome, const QByteArray& server, uint32_t port,
                            const QByteArray& user, int budgetMs)
{
    if (outcome.kind != LoginOutcome::Kind::Failed)
        return {};
    const QString host = QString::fromUtf8(server);
    using Failure = LoginOutcome::Failure;
    switch (outcome.failure)
    {
    case Failure::HostNotFound:
        return QCoreApplication::translate(
                   "MailSession",
                   "Mailvane could not find the server %1. Check its name in Connect.")
            .arg(host);
    case Failure::Refused:
        return QCoreApplication::translate(
                   "MailSession",
                   "%1 refused the connection on port %2: no mail server answers there.")
            .arg(host)
            .arg(port);
    case Failure::Unreachable:
        return QCoreApplication::translate("MailSession",
                                           "Mailvane could not reach %1 on port %2: %3.")
            .arg(host)
            .arg(port)
            .arg(QString::fromLocal8Bit(outcome.failureText));
    case Failure::NoAnswer:
    {
        // Whole seconds, rounded down but at least 1: 120000 ms gives 120, 1999 gives 1, and so
        // does 500.
        const int seconds = std::max(1, budgetMs / 1000);
        // One second has its own sentence, since without a translation %n would read "1 seconds".
        if (seconds == 1)
            return QCoreApplication::translate("MailSession",
                                               "%1 did not answer within 1 second. Check the "
                                               "server and port in Connect, or "
                                               "try again later.")
                .arg(host);
        return QCoreApplication::translate("MailSession",
                                           "%1 did not answer within %n seconds. Check the server "
                                           "and port in Connect, or try again later.",
                                           nullptr, seconds)
            .arg(host);
    }
    case Failure::Stopped:
        return QCoreApplication::translate("MailSession", "You stopped waiting for %1.").arg(host);
    case Failure::Closed:
        return QCoreApplication::translate(
                   "MailSession",
                   "%1 ended the connection before the login was done. Try again later.")
            .arg(host);
    case Failure::Tls:
        return QCoreApplication::translate(
                   "MailSession",
                   "Mailvane could not set up an encrypted connection with %1 on port %2. Check "
                   "Security and Port in Connect.")
            .arg(host)
            .arg(port);
    case Failure::LoginRefused:
        return QCoreApplication::translate("MailSession", "%1 did not accept the password for %2.")
            .arg(host, QString::fromUtf8(user));
    // Shares the general sentence after the switch, as would a value with no case here.
    case Failure::Unknown:
        break;
    }
    return QCoreApplication::translate("MailSession",
                                       "Mailvane could not log in to %1; the log below says why.")
        .arg(host);
}
