// The main window's Connect and its account choice: the Connect dialog
// for the current account, and switching, adding and removing accounts.
#include "app/ConnectDlg.h"
#include "app/InboxDlg.h"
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
} // namespace

bool CInboxDlg::AskAndConnect()
{
    CConnectDlg dlg(this);
    dlg.m_strAccountName = m_settings.Name;
    // Find reaches the network through the inbox, as every other command.
    dlg.m_findSettings = [](const QByteArray& address)
    { return CInbox::FindAccountSettings(address); };
    for (int i = 0; i < m_settings.AccountCount(); ++i)
    {
        if (i != m_settings.CurrentAccount())
            dlg.m_otherAccountNames.append(m_settings.AccountName(i));
    }
    dlg.m_strUser = m_settings.SUser;
    dlg.m_strPassword = m_settings.Pass;
    dlg.m_nPort = static_cast<uint32_t>(m_settings.Port);
    dlg.m_nSecurity = m_settings.Security;
    dlg.m_nAuth = m_settings.Auth;
    dlg.m_strServer = m_settings.Server;
    dlg.m_bSave = m_settings.Save;
    dlg.m_bAuto = m_settings.Auto;
    if (dlg.DoModal() != IDOK)
        return false;
    if (dlg.m_strServer != m_settings.Server || dlg.m_strUser != m_settings.SUser)
        m_inbox.ForgetTokens(); // tokens belong to one account
    m_settings.SUser = dlg.m_strUser;
    m_settings.Pass = dlg.m_strPassword;
    m_settings.Port = static_cast<int32_t>(dlg.m_nPort);
    m_settings.Security = std::max(dlg.m_nSecurity, 0);
    m_settings.Auth = std::max(dlg.m_nAuth, 0);
    m_settings.Server = dlg.m_strServer;
    m_settings.Save = dlg.m_bSave;
    m_settings.Auto = dlg.m_bAuto;
    // Named by the address it was set up from, unless the user named it.
    m_settings.Name = dlg.m_strAccountName.isEmpty() ? dlg.m_strEmail : dlg.m_strAccountName;
    KeepAccounts();
    FillAccounts();
    ConnectToServer();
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
    if (m_settings.AccountCount() > 1)
        accounts->addItem(RemoveAccountText());
    accounts->setCurrentIndex(m_settings.CurrentAccount());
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
    const int before = m_settings.CurrentAccount();
    // The new account is the current one while Connect asks for it; if the
    // user cancels, it is gone again.
    const int added = m_inbox.NewAccount();
    if (added < 0)
        return;
    FillAccounts();
    if (!AskAndConnect())
    {
        m_inbox.SwitchAccount(before);
        m_settings.RemoveAccount(added);
        FillAccounts();
    }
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
    // Another account becomes the window's first, then this one goes.
    if (!SwitchAccount(index == 0 ? 1 : 0))
        return;
    m_settings.RemoveAccount(index);
    KeepAccounts();
    FillAccounts();
    StartSession();
}

void CInboxDlg::KeepAccounts()
{
    // Kept at once, as the rules are: an account must not hang on Exit.
    if (!m_settings.SaveAccounts())
        AppendToLog(m_settings.SaveFailure().toUtf8() + "\r\n");
}
