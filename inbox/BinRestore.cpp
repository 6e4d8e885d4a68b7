#include "inbox/BinRestore.h"

#include "inbox/MailSession.h"
#include "mailbox/MailDate.h"
#include "settings/Settings.h"

#include <QCoreApplication>

int RestoreTarget(const CSettings& settings, const CBinCopy& copy)
{
    const auto imap = [&](int i)
    { return ProtocolFromStored(settings.AccountSettings(i).Protocol) == Protocol::Imap; };
    // A copy knows its account by id and by the name it had.
    int same = -1, first = -1;
    for (int i = 0; i < settings.AccountCount(); ++i)
    {
        if (!imap(i))
            continue;
        if (settings.AccountId(i) == copy.accountId)
            return i;
        const CAccount account = settings.AccountSettings(i);
        if (same < 0 && (settings.AccountName(i) == copy.accountName ||
                         (!account.SUser.isEmpty() && copy.accountName.startsWith(account.SUser))))
            same = i;
        if (first < 0)
            first = i;
    }
    return same >= 0 ? same : first;
}

bool RestoreCopy(const CSettings& settings, int account, const CBinCopy& copy,
                 const QByteArray& message, int budgetMs, QString& why)
{
    CSettings target = settings;
    target.SelectAccount(account);
    if (target.Pass.isEmpty() && AuthFromStored(target.Auth) != Auth::OAuth2)
    {
        why = QCoreApplication::translate("BinRestore", "no password of %1 is saved")
                  .arg(QString::fromUtf8(target.AccountName(account)));
        return false;
    }
    const Auth auth = AuthFromStored(target.Auth);
    const std::unique_ptr<IMailSession> session = OpenMailSession(
        target, {},
        auth == Auth::Automatic ? CSettings::StrongestLogin(target.Server, target.Port)
                                : Auth::Automatic,
        budgetMs);
    if (session->Outcome().kind != LoginOutcome::Kind::LoggedIn)
    {
        why = QCoreApplication::translate("BinRestore", "the login to %1 failed: %2")
                  .arg(QString::fromUtf8(target.AccountName(account)),
                       QString::fromUtf8(session->LastStatus().trimmed()));
        return false;
    }
    const int64_t sent = MailDateTime(copy.date);
    const bool appended = session->Append(message, sent == INT64_MIN ? 0 : sent);
    if (!appended)
        why = QCoreApplication::translate("BinRestore", "the server refused it: %1")
                  .arg(QString::fromUtf8(session->LastStatus().trimmed()));
    session->Commit();
    return appended;
}
