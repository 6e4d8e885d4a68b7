// The main window's commands on the mailbox and its messages: List,
// Status, Message ID, Delete, Reset, Top and Details. Each hands its command
// to the inbox and shows what came of it.

#include "app/InboxDlg.h"
#include "platform/ui/ListCtrl.h"

void CInboxDlg::OnList()
{
    if (m_inbox.IsConnected())
        m_settings.SortColumn = -1;
    ListMessages();
}

void CInboxDlg::ListMessages()
{
    m_controller.List();
    ScrollLogToEnd();
}

void CInboxDlg::OnStatus()
{
    m_inbox.Status();
    ScrollLogToEnd();
}

void CInboxDlg::OnMessageId()
{
    if (const CMessageInfo* record = m_inbox.IsConnected() ? SelectedMessage() : nullptr)
        m_inbox.MessageId(record->m_nNumber);
    ScrollLogToEnd();
}

void CInboxDlg::OnDelete()
{
    m_inbox.Delete(m_inbox.IsConnected() ? SelectedMessages() : std::vector<CMessageInfo*>());
    ScrollLogToEnd();
}

void CInboxDlg::OnReset()
{
    m_inbox.Reset();
    ScrollLogToEnd();
}

void CInboxDlg::OnDetails()
{
    m_inbox.Details();
    ScrollLogToEnd();
}
