// Top's viewer over the main window, and its way through the list's rows:
// Previous, Next, and Delete that goes on to the next message.
#include "app/InboxDlg.h"

#include "platform/ui/ListCtrl.h"

CMessageInfo* CInboxDlg::RecordAtRow(int row)
{
    if (row < 0 || row >= m_list->GetItemCount())
        return nullptr;
    const auto pos = reinterpret_cast<POSITION>(m_list->GetItemData(row));
    return pos ? &m_messages.GetAt(pos) : nullptr;
}

CViewedMessage CInboxDlg::Viewed(const CMessageInfo& record, const QByteArray& answer,
                                 const CMessagePreview& preview) const
{
    CViewedMessage shown;
    shown.title = tr("%1 - Top %2 lines of Message %3")
                      .arg(QLatin1String(kAppName))
                      .arg(m_nViewedLines)
                      .arg(record.m_nNumber)
                      .toUtf8();
    shown.text = answer;
    shown.preview = preview;
    // A server that holds the marks shows a marked message no more: the
    // page says why.
    if (record.m_bDeleted)
        shown.note = tr("This message is marked for deletion; Reset brings it back.");
    return shown;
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
    m_nViewedRow = m_list->GetCurrentItem();
    m_nViewedLines = m_nTopLines;
    m_inbox.Top(*record, m_nViewedLines,
                [&](const QByteArray& answer, const CMessagePreview& preview)
                {
                    CMessageDlg dlg(this);
                    dlg.m_pSettings = &m_settings;
                    dlg.Load(Viewed(*record, answer, preview));
                    dlg.m_pSource = this;
                    dlg.DoModal();
                });
    ScrollLogToEnd();
}

bool CInboxDlg::HasStep(int step) const
{
    const int row = m_nViewedRow + step;
    return m_inbox.IsConnected() && row >= 0 && row < m_list->GetItemCount();
}

bool CInboxDlg::Step(int step, CViewedMessage& shown)
{
    const int row = m_nViewedRow + step;
    CMessageInfo* record = HasStep(step) ? RecordAtRow(row) : nullptr;
    if (!record)
        return false;
    // The list follows the viewer: the row shown is the row chosen.
    m_nViewedRow = row;
    m_list->SelectItems({row});
    m_list->EnsureVisible(row);
    // The commands act on the row chosen, as after a click on it.
    OnListClick();
    QByteArray answer;
    CMessagePreview preview;
    const bool read = m_inbox.Read(*record, m_nViewedLines, answer, preview);
    ScrollLogToEnd();
    if (!read)
        return false;
    shown = Viewed(*record, answer, preview);
    return true;
}

bool CInboxDlg::DeleteAndStep(CViewedMessage& shown)
{
    if (CMessageInfo* record = RecordAtRow(m_nViewedRow))
        m_inbox.Delete({record});
    ScrollLogToEnd();
    // On to the next message not marked, else back to one before.
    for (const int direction : {1, -1})
    {
        for (int row = m_nViewedRow + direction; row >= 0 && row < m_list->GetItemCount();
             row += direction)
        {
            const CMessageInfo* other = RecordAtRow(row);
            if (other && !other->m_bDeleted)
                return Step(row - m_nViewedRow, shown);
        }
    }
    return false;
}
