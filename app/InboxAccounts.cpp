// The main window's Connect and its account choice: the Connect dialog
// for the current account, and switching, adding and removing accounts.
#include "app/AccountNameDlg.h"
#include "app/ConnectDlg.h"
#include "app/InboxDlg.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <algorithm>

namespace
{
// The account choice's entries after the accounts.
QString NewAccountText()
{
    return CInboxDlg::tr("New account...");
}

QString RemoveAccountText()
{
    return CInboxDlg::tr("Remove this account...");
}

QString RenameAccountText()
{
    return CInboxDlg::tr("Rename this account...");
}
} // namespace

void CInboxDlg::FillConnect(CConnectDlg& dlg, const CAccount& account, int self) const
{
    // An account set up now lists with its headers; one kept from before
    // as it was.
    const bool settingUp = self < 0 || (m_bSetUpAtFirstStart && HasNoAccount());
    dlg.m_bDetailsAfterList = settingUp ? 1 : account.DetailsAfterList;
    dlg.m_strAccountName = account.Name;
    // An account named by the address it was set up from shows it there.
    if (account.Name.contains('@'))
        dlg.m_strEmail = account.Name;
    // Find reaches the network through the inbox, as every other command.
    dlg.m_findSettings = [](const QByteArray& address)
    { return CInbox::FindAccountSettings(address); };
    for (int i = 0; i < m_settings.AccountCount(); ++i)
    {
        if (i != self)
            dlg.m_otherAccountNames.append(m_settings.AccountName(i));
    }
    dlg.m_strUser = account.SUser;
    dlg.m_strPassword = account.Pass;
    dlg.m_nPort = static_cast<uint32_t>(account.Port);
    dlg.m_nSecurity = account.Security;
    dlg.m_nProtocol = account.Protocol;
    dlg.m_strMailbox = account.Mailbox;
    dlg.m_nAuth = account.Auth;
    dlg.m_strServer = account.Server;
    dlg.m_bSave = account.Save;
    dlg.m_bAuto = account.Auto;
}

void CInboxDlg::ApplyConnectAndLogIn(const CConnectDlg& dlg)
{
    const CConnectChoice choice{
        dlg.m_strServer,        dlg.m_nPort,       dlg.m_nSecurity, dlg.m_nAuth,
        dlg.m_strUser,          dlg.m_strPassword, dlg.m_bSave,     dlg.m_bAuto,
        dlg.m_strAccountName,   dlg.m_strEmail,    dlg.m_nProtocol, dlg.m_strMailbox,
        dlg.m_bDetailsAfterList};
    if (QString why; !m_controller.ApplyConnect(choice, why))
        AppendToLog(why.toUtf8() + "\r\n");
    FillAccounts();
    ConnectToServer();
}

bool CInboxDlg::AskAndConnect(ConnectFocus focus)
{
    CConnectDlg dlg(this);
    dlg.m_bSelectPassword = focus == ConnectFocus::Password;
    FillConnect(dlg, m_settings, m_settings.CurrentAccount());
    if (dlg.DoModal() != IDOK)
        return false;
    ApplyConnectAndLogIn(dlg);
    return true;
}

void CInboxDlg::FillAccounts()
{
    auto* accounts = Item<QComboBox>(IDC_ACCOUNT);
    const QSignalBlocker quiet(accounts);
    accounts->clear();
    for (int i = 0; i < m_settings.AccountCount(); ++i)
        accounts->addItem(m_settings.AccountShownName(i));
    accounts->insertSeparator(accounts->count());
    accounts->addItem(NewAccountText());
    if (!HasNoAccount())
        accounts->addItem(RenameAccountText());
    if (m_settings.AccountCount() > 1)
        accounts->addItem(RemoveAccountText());
    accounts->setCurrentIndex(m_settings.CurrentAccount());
    m_list->SetEmptyText(
        HasNoAccount() ? tr("No account yet: type your e-mail address to set one up") : QString());
    // Names change the choice's width.
    OnSize();
}

void CInboxDlg::OnAccountChoice()
{
    auto* accounts = Item<QComboBox>(IDC_ACCOUNT);
    const int chosen = accounts->currentIndex();
    const QString text = accounts->currentText();
    // The choice shows the account the window is on until something else
    // is decided.
    accounts->setCurrentIndex(m_settings.CurrentAccount());
    if (chosen >= 0 && chosen < m_settings.AccountCount())
    {
        if (SwitchAccount(chosen))
            StartSession();
    }
    else if (text == NewAccountText())
        NewAccount();
    else if (text == RemoveAccountText())
        RemoveAccount();
    else if (text == RenameAccountText())
        RenameAccount();
}

void CInboxDlg::RenameAccount()
{
    CAccountNameDlg dlg(this);
    dlg.m_strName = m_settings.Name;
    for (int i = 0; i < m_settings.AccountCount(); ++i)
    {
        if (i != m_settings.CurrentAccount())
            dlg.m_otherAccountNames.append(m_settings.AccountName(i));
    }
    if (dlg.DoModal() != IDOK)
        return;
    if (QString why; !m_controller.RenameCurrentAccount(dlg.m_strName, why))
        AppendLog(why.toUtf8() + "\r\n");
    FillAccounts();
}

bool CInboxDlg::SwitchAccount(int index)
{
    if (!m_inbox.SwitchAccount(index))
        return false;
    FillAccounts();
    return true;
}

void CInboxDlg::NewAccount()
{
    // Nothing changes until the user says OK: Cancel leaves the window on
    // the account it is on, connected as it was.
    CConnectDlg dlg(this);
    FillConnect(dlg, CAccount{}, -1);
    if (dlg.DoModal() != IDOK)
        return;
    // The new account is the current one once the session before is
    // over; a user who keeps that session keeps it.
    if (m_controller.BeginNewAccount() < 0)
        return;
    ApplyConnectAndLogIn(dlg);
}

void CInboxDlg::RemoveAccount()
{
    const int index = m_settings.CurrentAccount();
    const QString question = tr("Remove the account %1? Mailvane forgets its server, user "
                                "name and saved password.")
                                 .arg(m_settings.AccountShownName(index));
    if (m_settings.AccountCount() < 2 ||
        MessageBox(this, question, MbIcon::Question, MbButtons::YesNoDefaultNo) != IDYES)
        return;
    QString why;
    const bool removed = m_controller.RemoveCurrentAccount(why);
    if (!why.isEmpty())
        AppendToLog(why.toUtf8() + "\r\n");
    FillAccounts();
    if (removed)
        StartSession();
}
