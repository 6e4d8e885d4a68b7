// The main window's commands on the mailbox and its messages: List,
// Status, Message ID, Delete, Reset, Top and Details, and the list's own
// double click and sorting. Each runs the steps of CInboxDlg's command
// shape: StartCommand, Exchange, its own effect, FinishCommand.

#include "app/BatchProgress.h"
#include "app/InboxDlg.h"
#include "platform/ui/ListCtrl.h"
#include "pop3/Pop3Session.h"
#include "viewer/MessageDlg.h"

#include <QMenu>

#include <utility>

void CInboxDlg::OnList()
{
    if (m_bConnected)
        m_settings.SortColumn = -1;
    ListMessages();
}

void CInboxDlg::ListMessages()
{
    if (!StartCommand())
        return;
    RemoveAllMessages();
    ApplyStoredSort();
    Exchange(Pop3::List(), true);
    ParseList(m_pSession->GetTranscript(), m_messages);
    RefreshMessageList();
    FinishCommand();
}

void CInboxDlg::OnStatus()
{
    if (!StartCommand())
        return;
    Exchange(Pop3::Stat(), false);
    FinishCommand();
}

void CInboxDlg::OnMessageId()
{
    CMessageInfo* record = StartMessageCommand();
    if (!record)
        return;
    Exchange(Pop3::Uidl(record->m_nNumber), false);
    FinishCommand();
}

void CInboxDlg::OnDelete()
{
    std::vector<CMessageInfo*> records =
        m_bConnected ? SelectedMessages() : std::vector<CMessageInfo*>();
    // One row goes out as it is, so that the server's word on a message
    // marked already reaches the log; of several, only the unmarked ones.
    if (records.size() > 1)
        std::erase_if(records, [](const CMessageInfo* record) { return record->m_bDeleted; });
    if (records.empty())
    {
        ScrollLogToEnd();
        return;
    }
    BeginCommand();
    int marked = 0;
    const auto dele = [&](int i) { return Pop3::Dele(records[size_t(i)]->m_nNumber); };
    const auto mark = [&](int i, bool positive)
    {
        if (!positive)
            return;
        records[size_t(i)]->MarkDeleted();
        ++marked;
    };
    const int count = static_cast<int>(records.size());
    if (count == 1)
        mark(0, Exchange(dele(0), false));
    else
    {
        CBatchProgress progress(*this, "Delete", count);
        const auto step = [&](int i, bool positive)
        {
            mark(i, positive);
            progress.Step();
        };
        if (m_pSession->CanPipeline())
            m_pSession->Pipeline(
                count, false, [&](int i, QByteArray& to) { to += dele(i); }, step,
                [&] { return !progress.Stopping(); });
        else
        {
            for (int i = 0; i < count && m_pSession->IsOpen() && !progress.Stopping(); ++i)
                step(i, Exchange(dele(i), false));
        }
    }
    if (marked > 0)
    {
        m_bDeletePending = true;
        m_nDeletesPending += marked;
    }
    // A refused one alone leaves its row selected; the title, which showed
    // the progress, gets its total back either way.
    if (marked > 0 || count > 1)
        RefreshMessageList();
    FinishCommand();
}

void CInboxDlg::OnReset()
{
    if (!StartCommand())
        return;
    if (Exchange(Pop3::Rset(), false))
    {
        m_bDeletePending = false;
        m_nDeletesPending = 0;
        for (POSITION pos = m_messages.GetHeadPosition(); pos;)
            m_messages.GetNext(pos).ClearDeleted();
        RefreshMessageList();
    }
    FinishCommand();
}

void CInboxDlg::OnTop()
{
    CMessageInfo* record = StartMessageCommand();
    if (!record)
        return;
    // A Top lines text that the exchange refuses has had its message; the
    // last number accepted goes out.
    UpdateData(true);
    const QByteArray number = QByteArray::number(record->m_nNumber);
    const QByteArray lines = QByteArray::number(m_nTopLines);
    Exchange(Pop3::Top(record->m_nNumber, m_nTopLines), true);

    CMessageDlg dlg(this);
    dlg.m_pSettings = &m_settings;
    dlg.m_strTitle = kAppName + QByteArray(" - Top ") + lines + " lines of Message " + number;
    dlg.m_strText = m_pSession->GetTranscript();
    // While the viewer is open no exchange is under way: keep-alive ticks
    // run at once, and their flush takes the Top exchange into the log.
    const int depth = std::exchange(m_nCommandDepth, 0);
    dlg.DoModal();
    m_nCommandDepth = depth;
    FinishCommand();
}

void CInboxDlg::OnDetails()
{
    if (!StartCommand())
        return;
    std::vector<CMessageInfo*> records;
    records.reserve(m_messages.GetCount());
    for (POSITION pos = m_messages.GetHeadPosition(); pos;)
        records.push_back(&m_messages.GetNext(pos));
    const auto top = [&](int i) { return Pop3::Top(records[i]->m_nNumber, 1); };

    CBatchProgress progress(*this, "Details", static_cast<int>(records.size()));
    // One answer in the transcript: its headers go into the record, then
    // the exchange is dropped, unless the connection failed.
    const auto fill = [&](int i, bool positive)
    {
        if (positive)
            records[i]->ParseHeaders(m_pSession->GetTranscript());
        if (m_pSession->IsOpen())
            m_pSession->ClearTranscript();
        progress.Step();
    };
    const bool pipelined = m_pSession->CanPipeline();
    if (m_pSession->IsOpen())
        m_pSession->ClearTranscript();
    if (pipelined)
    {
        m_pSession->Pipeline(
            static_cast<int>(records.size()), true,
            [&](int i, QByteArray& to) { Pop3::AppendTop(to, records[i]->m_nNumber, 1); }, fill,
            [&] { return !progress.Stopping(); });
    }
    else
    {
        for (int i = 0; i < int(records.size()) && m_pSession->IsOpen() && !progress.Stopping();
             ++i)
            fill(i, Exchange(top(i), true));
    }
    RefreshMessageList();
    // The exchanges never reach the log; but when the connection failed,
    // the failure is told there and the window goes back to disconnected.
    FinishCommand(!m_pSession->IsOpen());
}

void CInboxDlg::OnListDblClk()
{
    OnTop();
}

void CInboxDlg::OnRowMenu(int row)
{
    QMenu menu(this);
    menu.addAction("&Top", this, &CInboxDlg::OnTop);
    menu.addAction("&Message ID", this, &CInboxDlg::OnMessageId);
    menu.addAction("D&elete", this, &CInboxDlg::OnDelete);
    menu.addSeparator();
    menu.addAction("Select all from this &sender", this, [this, row] { SelectAllFromSender(row); });
    menu.exec(m_list->RowMenuPosition());
}

void CInboxDlg::SelectAllFromSender(int row)
{
    m_list->SelectItems(m_rows.RowsFromSameSender(row));
    OnListClick();
}

void CInboxDlg::OnColumnClick(int column)
{
    // A second click on the same heading reverses the order.
    const bool ascending = m_rows.SortColumn() != column || !m_rows.SortAscending();
    m_rows.SetSortOrder(column, ascending);
    m_list->SetSortIndicator(column, ascending);
    m_settings.SortColumn = column;
    m_settings.SortAscending = ascending ? 1 : 0;
    RefreshMessageList();
}

void CInboxDlg::ApplyStoredSort()
{
    const int column = m_settings.SortColumn;
    if (column < 0 || column >= CMessageRows::kColumnCount)
    {
        ClearSort();
        return;
    }
    const bool ascending = m_settings.SortAscending != 0;
    m_rows.SetSortOrder(column, ascending);
    m_list->SetSortIndicator(column, ascending);
}

void CInboxDlg::OnColumnResize(int column)
{
    if (column >= 0 && column < CMessageRows::kColumnCount)
        m_userWidths[size_t(column)] = m_list->GetColumnWidth(column);
}

void CInboxDlg::OnColumnFit(int column)
{
    if (column < 0 || column >= CMessageRows::kColumnCount)
        return;
    m_userWidths[size_t(column)] = -1;
    FitMessageColumns(*m_list, m_rows, m_userWidths);
}

void CInboxDlg::ClearSort()
{
    m_rows.ClearSort();
    m_list->SetSortIndicator(-1, true);
}
