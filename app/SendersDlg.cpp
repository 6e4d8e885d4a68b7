/*
 * Shows mail grouped by sender in a table and lets the user act on the chosen group. m_groups
 * backs the table and is sorted in place, so a row number is an index into it, and Chosen turns
 * the current row into a group for the handlers. Selecting, deleting and adding rules are handed
 * to the callbacks selectInList, deleteAll and addRule, each tested before use. Unsubscribing runs
 * through AskAndUnsubscribe, whose answer goes into m_history, where the Unsubscribe column finds
 * it.
 */
#include "app/SendersDlg.h"

#include "app/UnsubscribeFlow.h"

#include "inbox/MailSession.h"
#include "inbox/SendersReport.h"
#include "mailbox/MessageInfo.h"
#include "mailbox/MessageList.h"
#include "platform/ui/MessageBox.h"
#include "res/Resources.h"

#include <QDateTime>
#include <QLocale>
#include <QPlainTextEdit>
#include <algorithm>

namespace
{
// "Shop News <news@shop.example>", or the address alone.
QString SenderText(const CSenderGroup& group)
{
    const QString name = SenderName(group.from);
    const QString address = QString::fromUtf8(group.address);
    return name.isEmpty() ? address : name + " <" + address + '>';
}

// The day in local time and without its year, such as "3 May".
QString Day(int64_t ms)
{
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms).date(), "d MMMM");
}
} // namespace

QString CSendersDlg::CSenderRows::Text(int row, int column) const
{
    const CSenderGroup& group = m_groups[size_t(row)];
    switch (column)
    {
    case kSender:
        return SenderText(group);
    case kMessages:
        return QLocale().toString(group.count);
    case kSize:
        return SizeText(group.bytes);
    case kNewest:
        // INT64_MIN stands for a group without a date, which gets an empty cell; sorted by date it
        // counts as the oldest.
        return group.newestMs == INT64_MIN
                   ? QString()
                   : QLocale().toString(QDateTime::fromMSecsSinceEpoch(group.newestMs),
                                        QLocale::ShortFormat);
    case kJunk:
        return group.junk == 0 ? QString() : QLocale().toString(group.junk);
    case kUnsubscribe:
    {
        QString way;
        switch (group.unsubscribe)
        {
        case CUnsubscribe::Kind::OneClick:
            way = CSendersDlg::tr("one click");
            break;
        case CUnsubscribe::Kind::Link:
            way = CSendersDlg::tr("its page");
            break;
        case CUnsubscribe::Kind::Mailto:
            way = CSendersDlg::tr("by mail");
            break;
        case CUnsubscribe::Kind::None:
            break;
        }
        // An earlier request outranks the offer: the cell then tells its day and outcome instead
        // of the way.
        const auto asked = m_history.find(group.address);
        if (asked == m_history.end())
            return way;
        return asked->accepted ? CSendersDlg::tr("unsubscribed %1").arg(Day(asked->whenMs))
                               : CSendersDlg::tr("asked %1, refused").arg(Day(asked->whenMs));
    }
    default:
        return {};
    }
}

CSendersDlg::CSendersDlg(std::vector<CSenderGroup> groups, const CMessageList& messages,
                         QWidget* parent)
    : CDialog(LoadDialogTemplate(IDD_SENDERS), parent), m_groups(std::move(groups)),
      m_messages(messages), m_history(CUnsubscribeHistory().All())
{
    SetDispatchTable({
        {Notify::ItemClick, IDC_SENDER_LIST, [this](int) { EnableButtons(); }},
        {Notify::SelChange, IDC_SENDER_LIST, [this](int) { EnableButtons(); }},
        {Notify::ItemDblClick, IDC_SENDER_LIST, [this](int) { OnSelect(); }},
        {Notify::ColumnClick, IDC_SENDER_LIST, [this](int column) { OnSort(column); }},
        {Notify::Clicked, IDC_SENDER_SELECT, [this](int) { OnSelect(); }},
        {Notify::Clicked, IDC_SENDER_DELETE, [this](int) { OnDeleteAll(); }},
        {Notify::Clicked, IDC_SENDER_ALWAYS, [this](int) { OnRule(CRule::Action::Delete); }},
        {Notify::Clicked, IDC_SENDER_NEVER, [this](int) { OnRule(CRule::Action::Keep); }},
        {Notify::Clicked, IDC_SENDER_UNSUBSCRIBE, [this](int) { OnUnsubscribe(); }},
    });
}

bool CSendersDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list = Item<CListCtrl>(IDC_SENDER_LIST);
    m_list->SetFullRowSelect(true);
    const int width = m_list->width() - 4;
    // Must stand in the order of the column numbers that Text and ShowGroups switch on. The shares
    // add up to 99 percent, so a width of 600 gives columns of 594 in all.
    const std::pair<QString, int> columns[kColumnCount] = {
        {tr("Sender"), width * 38 / 100}, {tr("Messages"), width * 11 / 100},
        {tr("Size"), width * 11 / 100},   {tr("Newest"), width * 16 / 100},
        {tr("Junk"), width * 7 / 100},    {tr("Unsubscribe"), width * 16 / 100}};
    for (int column = 0; column < kColumnCount; ++column)
        m_list->InsertColumn(column, columns[column].first, columns[column].second);
    m_list->SetRows(&m_rows);
    m_list->SetSortableColumns(true);
    SetWindowText(tr("Senders - %n senders", nullptr, int(m_groups.size())));
    ShowGroups();
    return true;
}

void CSendersDlg::OnSort(int column)
{
    // A second click on the same column turns the order round; numbers
    // and dates start with the largest.
    m_bAscending = column == m_nSortColumn ? !m_bAscending : column == kSender;
    // Set after m_bAscending, which is worked out from the old column. A first click on Messages
    // gives false, largest first, and a second gives true; a first click on Sender gives true,
    // from A on.
    m_nSortColumn = column;
    m_list->SetSortIndicator(column, m_bAscending);
    ShowGroups();
}

void CSendersDlg::ShowGroups()
{
    const CSenderGroup* chosen = Chosen();
    // Copied, because chosen points to a place in m_groups and sorting can put another group
    // there.
    const QByteArray address = chosen ? chosen->address : QByteArray();
    const auto key = [this](const CSenderGroup& a, const CSenderGroup& b)
    {
        switch (m_nSortColumn)
        {
        case kSender:
            return QString::localeAwareCompare(SenderText(a), SenderText(b)) < 0;
        case kMessages:
            return a.count < b.count;
        case kNewest:
            return a.newestMs < b.newestMs;
        case kJunk:
            return a.junk < b.junk;
        case kUnsubscribe:
            return a.unsubscribe < b.unsubscribe;
        default:
            return a.bytes < b.bytes;
        }
    };
    m_list->DeleteAllItems();
    // A negative column leaves the groups in the order they came in. Descending order swaps the
    // arguments; negating the comparison would put equal groups each before the other, which
    // std::stable_sort does not allow. Being stable, it keeps equal groups in the order they had
    // before.
    if (m_nSortColumn >= 0)
        std::stable_sort(m_groups.begin(), m_groups.end(),
                         [&](const CSenderGroup& a, const CSenderGroup& b)
                         { return m_bAscending ? key(a, b) : key(b, a); });
    m_list->ShowAllItems();
    FitColumns();
    int row = 0;
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].address == address)
            row = int(i);
    if (!m_groups.empty())
        m_list->SelectItems({row});
    EnableButtons();
}

void CSendersDlg::FitColumns()
{
    // Every cell whole: a column grows to its widest text.
    m_list->GrowColumnsToTexts();
}

void CSendersDlg::EnableButtons()
{
    const CSenderGroup* chosen = Chosen();
    for (const int id : {IDC_SENDER_SELECT, IDC_SENDER_DELETE})
        EnableDlgItem(id, chosen != nullptr);
    // A rule needs an address to name.
    for (const int id : {IDC_SENDER_ALWAYS, IDC_SENDER_NEVER})
        EnableDlgItem(id, chosen && !chosen->address.isEmpty());
    // Goes by the offer alone, so a sender asked before can be asked again.
    EnableDlgItem(IDC_SENDER_UNSUBSCRIBE,
                  chosen && chosen->unsubscribe != CUnsubscribe::Kind::None);
}

// The pointer leads into m_groups and names the same group only until the next sort, so
// OnUnsubscribe copies what it needs for longer. Null stands for no choice.
const CSenderGroup* CSendersDlg::Chosen() const
{
    const int row = m_list ? m_list->GetCurrentItem() : -1;
    return row >= 0 && row < int(m_groups.size()) ? &m_groups[size_t(row)] : nullptr;
}

void CSendersDlg::Note(const QString& text)
{
    Item<QPlainTextEdit>(IDC_SENDER_NOTE)->setPlainText(text);
}

void CSendersDlg::OnSelect()
{
    const CSenderGroup* chosen = Chosen();
    if (!chosen)
        return;
    // Called while the dialog is still open; EndDialog follows even when no callback is set.
    if (selectInList)
        selectInList(*chosen);
    EndDialog(IDOK);
}

void CSendersDlg::OnDeleteAll()
{
    const CSenderGroup* chosen = Chosen();
    if (!chosen || !deleteAll)
        return;
    const int marked = deleteAll(*chosen);
    Note(tr("%n messages from %1 are marked for deletion; Disconnect deletes them, Reset brings "
            "them back.",
            nullptr, marked)
             .arg(QString::fromUtf8(chosen->address)));
}

void CSendersDlg::OnRule(CRule::Action action)
{
    const CSenderGroup* chosen = Chosen();
    if (!chosen || !addRule)
        return;
    QString why;
    if (!addRule(chosen->address, action, why))
    {
        MessageBox(this, tr("The rule could not be kept: %1").arg(why), MbIcon::Warning,
                   MbButtons::Ok);
        return;
    }
    const QString address = QString::fromUtf8(chosen->address);
    Note(action == CRule::Action::Delete
             ? tr("A rule now deletes what %1 sends.").arg(address)
             : tr("A rule now keeps what %1 sends from every rule that deletes.").arg(address));
}

void CSendersDlg::OnUnsubscribe()
{
    const CSenderGroup* chosen = Chosen();
    if (!chosen)
        return;
    // A copy, since the group is needed again after the request, to file the answer and to offer
    // tidying.
    const CSenderGroup group = *chosen;
    const CUnsubscribeResult result = AskAndUnsubscribe(
        *this, group.address, SenderOffer(group, m_messages), m_bAllowPrivateTargets, openUrl);
    // A refusal is an answer too: the row then shows it in place of an older entry for the
    // address, while the note and the tidying wait for acceptance.
    if (result.answered)
    {
        m_history.insert(group.address, result.entry);
        // The new text may be wider than the old; update() then has the cells drawn anew.
        FitColumns();
        m_list->viewport()->update();
    }
    if (!result.accepted)
        return;
    // Both texts go in through one arg() call, so a %1 in the server's answer is not taken for a
    // place to fill.
    Note(tr("%1: %2").arg(QString::fromUtf8(group.address), result.entry.said));
    OfferTidying(group);
}

void CSendersDlg::OfferTidying(const CSenderGroup& group)
{
    const QString address = QString::fromUtf8(group.address);
    // The two offers are independent: a no to the first still brings the second. OnDeleteAll works
    // on the chosen row and not on group, so this counts on that row still being chosen.
    if (deleteAll &&
        MessageBox(this,
                   tr("Delete the %n messages from %1 as well?", nullptr, group.count).arg(address),
                   MbIcon::Question, MbButtons::YesNo) == IDYES)
        OnDeleteAll();
    QString why;
    // The order of the tests does the work: without a callback nothing is asked, the rule is added
    // only after a yes, and the message appears only when adding fails.
    if (addRule &&
        MessageBox(this, tr("Always delete what %1 sends from now on?").arg(address),
                   MbIcon::Question, MbButtons::YesNo) == IDYES &&
        !addRule(group.address, CRule::Action::Delete, why))
        MessageBox(this, tr("The rule could not be kept: %1").arg(why), MbIcon::Warning,
                   MbButtons::Ok);
}
