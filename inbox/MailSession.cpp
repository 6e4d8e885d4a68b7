// The mail session an account speaks.
#include "inbox/MailSession.h"

#include "imap/ImapSession.h"
#include "inbox/ImapMailbox.h"
#include "inbox/Pop3Mailbox.h"
#include "settings/Settings.h"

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
