/*
 * Puts a mail kept as a copy back on its server, or fetches it from the server's trash. Each
 * operation logs in to one account with the saved login, does its one step, commits and drops the
 * session; a false comes with the reason in why. A copy whose bytes are at hand can be appended to
 * a substitute account, which RestoreTarget picks. The trash operations accept only the account
 * with the copy's own id, because the mail lies on that account's server.
 */
#include "inbox/BinRestore.h"

#include "inbox/MailSession.h"
#include "mailbox/MailDate.h"
#include "settings/Settings.h"

#include <QCoreApplication>

// Returns an index among the IMAP accounts: the one with the copy's id, else the first that
// matches by name, else the first of all, and -1 when there is none.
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
        // A name match is only remembered, since a later account may still match by id and wins.
        // An empty user is ruled out because every name starts with an empty string.
        if (same < 0 && (settings.AccountName(i) == copy.accountName ||
                         (!account.SUser.isEmpty() && copy.accountName.startsWith(account.SUser))))
            same = i;
        if (first < 0)
            first = i;
    }
    return same >= 0 ? same : first;
}

namespace
{
// A session logged in to account with its saved login; null with why.
std::unique_ptr<IMailSession> OpenAccount(const CSettings& settings, int account, int budgetMs,
                                          QString& why)
{
    // SelectAccount changes the settings it is called on, so it works on a copy and the caller's
    // selection stays.
    CSettings target = settings;
    target.SelectAccount(account);
    // Checked before any connection is made. OAuth2 is let through, as it does not log in with a
    // saved password.
    if (target.Pass.isEmpty() && AuthFromStored(target.Auth) != Auth::OAuth2)
    {
        why = QCoreApplication::translate("BinRestore", "no password of %1 is saved")
                  .arg(QString::fromUtf8(target.AccountName(account)));
        return nullptr;
    }
    const Auth auth = AuthFromStored(target.Auth);
    std::unique_ptr<IMailSession> session = OpenMailSession(
        target, {},
        auth == Auth::Automatic ? CSettings::StrongestLogin(target.Server, target.Port)
                                : Auth::Automatic,
        budgetMs);
    if (session->Outcome().kind != LoginOutcome::Kind::LoggedIn)
    {
        why = QCoreApplication::translate("BinRestore", "the login to %1 failed: %2")
                  .arg(QString::fromUtf8(target.AccountName(account)),
                       QString::fromUtf8(session->LastStatus().trimmed()));
        return nullptr;
    }
    return session;
}

QString Refused(const IMailSession& session)
{
    return QCoreApplication::translate("BinRestore", "the server refused it: %1")
        .arg(QString::fromUtf8(session.LastStatus().trimmed()));
}

// The session of the account a copy the server keeps came from.
std::unique_ptr<IMailSession> OpenCopysAccount(const CSettings& settings, const CBinCopy& copy,
                                               int budgetMs, QString& why)
{
    const int account = AccountOf(settings, copy);
    if (account < 0)
    {
        why = QCoreApplication::translate("BinRestore", "the account %1 is gone")
                  .arg(QString::fromUtf8(copy.accountName));
        return nullptr;
    }
    return OpenAccount(settings, account, budgetMs, why);
}
} // namespace

// Unlike RestoreTarget, it looks at accounts of any protocol and has no fallback: without the id
// the answer is -1.
int AccountOf(const CSettings& settings, const CBinCopy& copy)
{
    for (int i = 0; i < settings.AccountCount(); ++i)
        if (settings.AccountId(i) == copy.accountId)
            return i;
    return -1;
}

bool RestoreCopy(const CSettings& settings, int account, const CBinCopy& copy,
                 const QByteArray& message, int budgetMs, QString& why)
{
    const std::unique_ptr<IMailSession> session = OpenAccount(settings, account, budgetMs, why);
    if (!session)
        return false;
    const int64_t sent = MailDateTime(copy.date);
    // INT64_MIN from MailDateTime is passed on as 0; any other value goes through unchanged.
    const bool appended = session->Append(message, sent == INT64_MIN ? 0 : sent, copy.flags);
    // The reason is taken before Commit, so it is the status as the append left it. Commit then
    // runs after a refusal too.
    if (!appended)
        why = Refused(*session);
    session->Commit();
    return appended;
}

bool ReadFromTrash(const CSettings& settings, const CBinCopy& copy, QByteArray& message,
                   int budgetMs, QString& why)
{
    const std::unique_ptr<IMailSession> session = OpenCopysAccount(settings, copy, budgetMs, why);
    if (!session)
        return false;
    const bool read = session->ReadFromTrash(copy.messageId, message);
    if (!read)
        why = Refused(*session);
    session->Commit();
    return read;
}

bool RestoreFromTrash(const CSettings& settings, const CBinCopy& copy, int budgetMs, QString& why)
{
    const std::unique_ptr<IMailSession> session = OpenCopysAccount(settings, copy, budgetMs, why);
    if (!session)
        return false;
    const bool moved = session->RestoreFromTrash(copy.messageId);
    if (!moved)
        why = Refused(*session);
    session->Commit();
    return moved;
}
