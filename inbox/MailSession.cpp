// The mail session an account speaks.
#include "inbox/MailSession.h"

#include "imap/ImapSession.h"
#include "inbox/ImapMailbox.h"
#include "inbox/Pop3Mailbox.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>

std::unique_ptr<IMailSession> OpenMailSession(const CSettings& settings,
                                              const QByteArray& accessToken, Auth strongest,
                                              int budgetMs)
{
    const CSecurity security{SecurityFromStored(settings.Security),
                             CSettings::TrustedCertificate(settings.Server, settings.Port),
                             AuthFromStored(settings.Auth), accessToken, strongest};
    const uint32_t port = static_cast<uint32_t>(settings.Port);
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
    const QString count =
        QCoreApplication::translate("MailSession", "%1 messages", nullptr, plural(messages))
            .arg(QLocale().toString(messages));
    if (bytes < 0)
        return count.toUtf8();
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
