// The rules in the window: the Rules window, the row menu's rules for a
// sender, which rule marked a row; the check for new mail on a timer,
// with its tray icon and notices; and the bin of what was deleted.
#include "app/InboxDlg.h"

#include "app/BinDlg.h"
#include "app/MailWatch.h"
#include "app/RulesDlg.h"
#include "inbox/MailCheck.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageBox.h"
#include "settings/RulesStore.h"

void CInboxDlg::OnRules()
{
    QByteArrayList names, ids;
    for (int i = 0; i < m_settings.AccountCount(); ++i)
    {
        names << m_settings.AccountName(i);
        ids << m_settings.AccountId(i);
    }
    CRulesDlg dlg(m_inbox.RuleBook(), names, ids, this);
    dlg.checkNow = [this] { m_pMailWatch->CheckNow(); };
    dlg.DoModal();
    if (!dlg.Changed())
        return;
    m_pMailWatch->SetPeriod(CheckEveryMinutes());
    // What the rules no longer mark is unmarked, and what they mark now
    // goes out, as after Details.
    m_inbox.RulesChanged();
}

void CInboxDlg::OnBin()
{
    CBinDlg dlg(CMessageBin(), this);
    dlg.m_pSettings = &m_settings;
    dlg.DoModal();
}

void CInboxDlg::AddSenderRule(int row, CRule::Action action)
{
    if (QString why; !m_controller.AddSenderRule(m_rows.SenderOf(row), action, why))
        MessageBox(this, tr("The rule could not be kept: %1").arg(why), MbIcon::Warning,
                   MbButtons::Ok);
}

void CInboxDlg::StartMailWatch()
{
    m_rows.markNote = [this](const CMessageInfo& record) { return m_controller.MarkNote(record); };
    m_pMailWatch = std::make_unique<CMailWatch>(m_hIcon, m_controller.Checks());
    m_pMailWatch->onShow = [this](const QByteArray& account) { ShowAccount(account); };
    // Quit as Exit does: the commit question first, when marks are pending.
    m_pMailWatch->onQuit = [this] { OnOK(); };
    m_pMailWatch->SetPeriod(CheckEveryMinutes());
    m_pMailWatch->ShowTray();
}

void CInboxDlg::ShowAccount(const QByteArray& account)
{
    showNormal();
    raise();
    activateWindow();
    m_pMailWatch->Seen(account);
    const int index = m_settings.FindAccount(account);
    if (index < 0 || (index == m_settings.CurrentAccount() && m_inbox.IsConnected()))
        return;
    if (!SwitchAccount(index))
        return;
    // The user asked to see what is new there: the saved login the check
    // used logs in, whether or not the account logs in at start.
    if (m_inbox.ReadSavedSecrets() && HasSavedLogin(m_settings))
        ConnectToServer();
    else
        OnConnect();
}
