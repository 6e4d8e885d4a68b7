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

bool CInboxDlg::AskAndConnect(ConnectFocus focus)
{
    CConnectDlg dlg(this);
    dlg.m_bSelectPassword = focus == ConnectFocus::Password;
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
    dlg.m_nProtocol = m_settings.Protocol;
    dlg.m_strMailbox = m_settings.Mailbox;
    dlg.m_nAuth = m_settings.Auth;
    dlg.m_strServer = m_settings.Server;
    dlg.m_bSave = m_settings.Save;
    dlg.m_bAuto = m_settings.Auto;
    if (dlg.DoModal() != IDOK)
        return false;
    const CConnectChoice choice{dlg.m_strServer, dlg.m_nPort,     dlg.m_nSecurity,
                                dlg.m_nAuth,     dlg.m_strUser,   dlg.m_strPassword,
                                dlg.m_bSave,     dlg.m_bAuto,     dlg.m_strAccountName,
                                dlg.m_strEmail,  dlg.m_nProtocol, dlg.m_strMailbox};
    if (QString why; !m_controller.ApplyConnect(choice, why))
        AppendToLog(why.toUtf8() + "\r\n");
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
    const int added = m_controller.BeginNewAccount();
    if (added < 0)
        return;
    FillAccounts();
    if (!AskAndConnect())
    {
        m_controller.CancelNewAccount(before, added);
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
    QString why;
    const bool removed = m_controller.RemoveCurrentAccount(why);
    if (!why.isEmpty())
        AppendToLog(why.toUtf8() + "\r\n");
    FillAccounts();
    if (removed)
        StartSession();
}
