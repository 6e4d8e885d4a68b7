// The senders of the messages the list shows, and what the Senders window
// does to the list: its choice selected, its messages marked, its rules.
#include "app/InboxDlg.h"

#include "app/SendersDlg.h"
#include "app/UnsubscribeFlow.h"
#include "inbox/SendersReport.h"
#include "mailbox/HeaderText.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QSet>
#include <algorithm>

// Hands the Senders window groups whose records are indexes into m_messages, not list rows.
// SelectRecords and DeleteRecords expect the same indexes, so a sort or filter in the list cannot
// make a choice land on another message.
void CInboxDlg::OnSenders()
{
    // Built from what Details read, without another exchange; before
    // Details there is nothing to group.
    bool read = false;
    // One record with headers is enough to end the loop, so a mailbox read only in part is grouped
    // as it stands, without the question.
    for (POSITION pos = m_messages.GetHeadPosition(); pos && !read;)
        read = m_messages.HasHeaders(m_messages.GetNext(pos));
    // Asked only when connected and the mailbox holds something; after a No the window still
    // opens.
    if (!read && m_inbox.IsConnected() && !m_messages.IsEmpty() &&
        MessageBox(this,
                   tr("The senders come from the headers Details reads, which it has not read "
                      "yet. Read them now?"),
                   MbIcon::Question, MbButtons::YesNo) == IDYES)
        OnDetails();
    // The messages the list shows: its filter holds here too.
    std::vector<bool> shown(size_t(m_messages.GetCount()), false);
    // Filled after OnDetails has returned, so it follows the rows as they then stand. If row 0
    // holds record 7, shown[7] is set; a record without a row stays false.
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        if (const auto pos = reinterpret_cast<POSITION>(m_list->GetItemData(row)))
            shown[size_t(CMessageList::IndexAt(pos))] = true;
    CSendersDlg dlg(GroupBySender(m_messages, &shown), m_messages, this);
    dlg.m_bAllowPrivateTargets = m_settings.UnsubscribeAllowPrivate != 0;
    dlg.selectInList = [this](const CSenderGroup& group) { SelectRecords(group.records); };
    dlg.deleteAll = [this](const CSenderGroup& group) { return DeleteRecords(group.records); };
    dlg.addRule = [this](const QByteArray& address, CRule::Action action, QString& why)
    { return m_controller.AddSenderRule(address, action, why); };
    dlg.openUrl = OpenOnDesktop;
    dlg.DoModal();
}

namespace
{
// Null when the row carries no record or no headers are found for it; both callers test for that.
const CMessageHeaders* HeadersAtRow(const CListCtrl& list, const CMessageList& messages, int row)
{
    const auto pos = reinterpret_cast<POSITION>(list.GetItemData(row));
    return pos ? messages.FindHeaders(messages.GetAt(pos)) : nullptr;
}
} // namespace

bool CInboxDlg::OpenOnDesktop(const QUrl& url)
{
    // The second opener starts only when the first returns false. The URL goes as one fully
    // encoded argument, with no shell in between.
    return QDesktopServices::openUrl(url) ||
           QProcess::startDetached("xdg-open", {url.toString(QUrl::FullyEncoded)});
}

// Reads the same two header fields as UnsubscribeFrom, so the row menu's entry is enabled only
// where that method has a way to unsubscribe.
bool CInboxDlg::CanUnsubscribe(int row) const
{
    const CMessageHeaders* headers = HeadersAtRow(*m_list, m_messages, row);
    return headers && UnsubscribeOf(headers->m_strListUnsubscribe, headers->m_bOneClick).kind !=
                          CUnsubscribe::Kind::None;
}

// Up to three consents in a row: the unsubscribing itself, deleting what is there, and a rule for
// what comes. Declining the first ends it; the other two are independent of each other.
void CInboxDlg::UnsubscribeFrom(int row)
{
    const CMessageHeaders* headers = HeadersAtRow(*m_list, m_messages, row);
    if (!headers)
        return;
    const QByteArray address = SenderAddress(headers->m_strFrom);
    const CUnsubscribeResult result = AskAndUnsubscribe(
        *this, address, UnsubscribeOf(headers->m_strListUnsubscribe, headers->m_bOneClick),
        m_settings.UnsubscribeAllowPrivate != 0, OpenOnDesktop);
    if (!result.accepted)
        return;
    AppendLog(QString("%1: %2").arg(QString::fromUtf8(address), result.entry.said).toUtf8() +
              "\r\n");
    // What it sent so far, and what it sends from now on.
    const std::vector<CSenderGroup> groups = GroupBySender(m_messages);
    // Grouped without the shown flags, unlike in OnSenders: the count in the question and the
    // deletion also cover messages the filter hides.
    const CSenderGroup* sender = FindSender(groups, address);
    if (sender && m_inbox.IsConnected() &&
        MessageBox(this,
                   QCoreApplication::translate("CSendersDlg",
                                               "Delete the %n messages from %1 as well?", nullptr,
                                               sender->count)
                       .arg(QString::fromUtf8(address)),
                   MbIcon::Question, MbButtons::YesNo) == IDYES)
        DeleteRecords(sender->records);
    QString why;
    // The order of the conditions matters: the rule is added only after a Yes, and the warning
    // appears only when adding it fails. No connection is needed for this step.
    if (MessageBox(
            this,
            QCoreApplication::translate("CSendersDlg", "Always delete what %1 sends from now on?")
                .arg(QString::fromUtf8(address)),
            MbIcon::Question, MbButtons::YesNo) == IDYES &&
        !m_controller.AddSenderRule(address, CRule::Action::Delete, why))
        MessageBox(this, tr("The rule could not be kept: %1").arg(why), MbIcon::Warning,
                   MbButtons::Ok);
}

// Returns how many of the given records are marked afterwards, including those marked before the
// call: of five records with one already marked and one that Delete leaves unmarked, the result is
// 4. Without a connection it is 0.
int CInboxDlg::DeleteRecords(const std::vector<int>& indexes)
{
    if (!m_inbox.IsConnected())
        return 0;
    // These point into m_messages and are read again after Delete, which therefore has to leave
    // the records in place and only mark them.
    std::vector<CMessageInfo*> records;
    for (const int index : indexes)
        if (const POSITION pos = m_messages.FindIndex(index))
            records.push_back(&m_messages.GetAt(pos));
    m_inbox.Delete(records);
    ScrollLogToEnd();
    return int(std::count_if(records.begin(), records.end(),
                             [](const CMessageInfo* record) { return record->m_bDeleted; }));
}

// Turns record indexes into rows: for records 2 and 7, with rows holding 7, 4 and 2, rows 0 and 2
// are selected. A record the filter hides has no row and is left out.
void CInboxDlg::SelectRecords(const std::vector<int>& indexes)
{
    const QSet<int> wanted(indexes.begin(), indexes.end());
    std::vector<int> rows;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        if (const auto pos = reinterpret_cast<POSITION>(m_list->GetItemData(row));
            pos && wanted.contains(int(CMessageList::IndexAt(pos))))
            rows.push_back(row);
    m_list->SelectItems(rows);
    // Brings the message controls in line with the new selection, which may be empty.
    OnListClick();
}
