// The main window's commands on the mailbox and its messages: List,
// Status, Message ID, Delete, Reset, Top and Details. Each hands its command
// to the inbox and shows what came of it.

#include "app/InboxDlg.h"
#include "platform/ui/ListCtrl.h"
#include "viewer/MessageDlg.h"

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

void CInboxDlg::OnTop()
{
    const CMessageInfo* record = m_inbox.IsConnected() ? SelectedMessage() : nullptr;
    if (!record)
    {
        ScrollLogToEnd();
        return;
    }
    // A Top lines text that the exchange refuses has had its message; the
    // last number accepted goes out.
    UpdateData(true);
    const int number = record->m_nNumber;
    const bool marked = record->m_bDeleted;
    const uint32_t lines = m_nTopLines;
    m_inbox.Top(*record, lines,
                [&](const QByteArray& answer, const CMessagePreview& preview)
                {
                    CMessageDlg dlg(this);
                    dlg.m_pSettings = &m_settings;
                    dlg.m_strTitle = tr("%1 - Top %2 lines of Message %3")
                                         .arg(QLatin1String(kAppName))
                                         .arg(lines)
                                         .arg(number)
                                         .toUtf8();
                    dlg.m_strText = answer;
                    dlg.m_preview = preview;
                    // A server that holds the marks shows a marked message
                    // no more: the page says why.
                    if (marked)
                        dlg.m_strNote =
                            tr("This message is marked for deletion; Reset brings it back.");
                    dlg.DoModal();
                });
    ScrollLogToEnd();
}

void CInboxDlg::OnDetails()
{
    m_inbox.Details();
    ScrollLogToEnd();
}
