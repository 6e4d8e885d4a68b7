#include "inbox/MailboxController.h"

#include "inbox/MailCheck.h"

#include <QCoreApplication>

CMailboxController::CMailboxController(IInboxHost& host) : m_inbox(m_settings, m_messages, host)
{
    m_checks.accounts = [this] { return AccountsToCheck(); };
    m_checks.settings = [this] { return m_settings; };
    m_checks.busy = [this] { return m_inbox.IsBusy(); };
}

bool CMailboxController::ApplyConnect(const CConnectChoice& choice, QString& why)
{
    if (choice.server != m_settings.Server || choice.user != m_settings.SUser)
        m_inbox.ForgetTokens(); // tokens belong to one account
    m_settings.SUser = choice.user;
    m_settings.Pass = choice.password;
    m_settings.Port = static_cast<int32_t>(choice.port);
    m_settings.Security = std::max(choice.security, 0);
    m_settings.Auth = std::max(choice.auth, 0);
    m_settings.Protocol = static_cast<int32_t>(ProtocolFromStored(choice.protocol));
    m_settings.Mailbox = choice.mailbox.trimmed();
    m_settings.Server = choice.server;
    m_settings.Save = choice.save;
    m_settings.Auto = choice.autoLogin;
    m_settings.DetailsAfterList = choice.detailsAfterList;
    // Named by the address it was set up from, unless the user named it.
    m_settings.Name = choice.accountName.isEmpty() ? choice.email : choice.accountName;
    return KeepAccounts(why);
}

void CMailboxController::List()
{
    m_inbox.List();
    if (m_settings.DetailsAfterList != 0 && m_inbox.IsConnected() && m_messages.GetCount() > 0)
        m_inbox.Details();
}

bool CMailboxController::KeepAccounts(QString& why)
{
    // Kept at once, as the rules are: an account must not hang on Exit.
    if (m_settings.SaveAccounts())
        return true;
    why = m_settings.SaveFailure();
    return false;
}

bool CMailboxController::RenameCurrentAccount(const QByteArray& name, QString& why)
{
    // Its rules and check state go by its id, which stays.
    m_settings.Name = name.trimmed();
    return KeepAccounts(why);
}

int CMailboxController::BeginNewAccount()
{
    return m_inbox.NewAccount();
}

bool CMailboxController::RemoveCurrentAccount(QString& why)
{
    const int index = m_settings.CurrentAccount();
    if (m_settings.AccountCount() < 2)
        return false;
    // Another account becomes the current one, then this one goes.
    if (!m_inbox.SwitchAccount(index == 0 ? 1 : 0))
        return false;
    m_settings.RemoveAccount(index);
    KeepAccounts(why);
    return true;
}

QByteArrayList CMailboxController::AccountsToCheck() const
{
    QByteArrayList names;
    const int connected = m_inbox.IsConnected() ? m_settings.CurrentAccount() : -1;
    // A copy to look through, so that the current account stays as it is;
    // the live settings, so that an account added now is checked too.
    CSettings accounts = m_settings;
    for (int i = 0; i < accounts.AccountCount(); ++i)
    {
        accounts.SelectAccount(i);
        if (i != connected && HasSavedLogin(accounts))
            names << accounts.AccountName(i);
    }
    return names;
}

bool CMailboxController::AddSenderRule(const QByteArray& sender, CRule::Action action, QString& why)
{
    if (sender.isEmpty())
        return true;
    CRule rule;
    rule.field = CRule::Field::From;
    rule.contains = QString::fromUtf8(sender);
    rule.action = action;
    if (!m_inbox.RuleBook().Add(rule, why))
        return false;
    m_inbox.RulesChanged();
    return true;
}

QString CMailboxController::MarkNote(const CMessageInfo& record) const
{
    const int rule = m_inbox.MarkingRule(record);
    if (rule < 0 || rule >= int(m_inbox.Rules().size()))
        return {};
    return QCoreApplication::translate("CMailboxController", "Marked for deletion by the rule %1")
        .arg(m_inbox.Rules()[size_t(rule)].Describe());
}
