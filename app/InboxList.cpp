// The main window's message list: the rows and their selection, the
// filter box and its count, sorting by a heading, the columns' widths and
// the row menu, and the refresh after the records changed.
#include "app/InboxDlg.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/ListCtrl.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

CMessageInfo* CInboxDlg::SelectedMessage()
{
    const int row = m_list->GetCurrentItem();
    if (row < 0)
        return nullptr;
    const auto pos = reinterpret_cast<POSITION>(m_list->GetItemData(row));
    return pos ? &m_messages.GetAt(pos) : nullptr;
}

std::vector<CMessageInfo*> CInboxDlg::SelectedMessages()
{
    std::vector<CMessageInfo*> records;
    for (const int row : m_list->GetSelectedItems())
    {
        if (const auto pos = reinterpret_cast<POSITION>(m_list->GetItemData(row)))
            records.push_back(&m_messages.GetAt(pos));
    }
    return records;
}

void CInboxDlg::OnListClick()
{
    const bool selected = m_list->GetSelectedItem() >= 0;
    EnableMessageControls(selected);
}

void CInboxDlg::RemoveAllMessages()
{
    m_list->DeleteAllItems();
    m_messages.RemoveAll();
    m_rows.UpdateTexts(); // lets go of the old records' texts
    m_rows.Resort();
    ShowFilterCount();
}

bool CInboxDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The texts are gathered before the first key rather than at it.
    if (event->type() == QEvent::FocusIn && watched == GetDlgItem(IDC_FILTER))
        m_rows.PrepareFilter();
    return CDialog::eventFilter(watched, event);
}

bool CInboxDlg::FilterKey(QKeyEvent* event)
{
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (event->key())
    {
    case Qt::Key_Escape:
        // Never the window's Escape, which would end the program: a
        // second press on an empty box does nothing.
        Item<QLineEdit>(IDC_FILTER)->clear();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        m_list->setFocus(Qt::OtherFocusReason);
        return true;
    default:
        return false;
    }
}

void CInboxDlg::OnFilterChange()
{
    m_rows.SetFilter(Item<QLineEdit>(IDC_FILTER)->text());
    m_rows.Resort();
    // The rows are others now: none is selected.
    m_list->ShowAllItems();
    EnableMessageControls(false);
    ShowFilterCount();
}

void CInboxDlg::ShowFilterCount()
{
    auto* count = Item<QLabel>(IDC_FILTER_COUNT);
    if (!m_rows.IsFiltered())
        count->clear();
    else
        count->setText(QString("%1 of %2 shown").arg(m_rows.RowCount()).arg(m_messages.GetCount()));
}

void CInboxDlg::RefreshMessageList()
{
    m_list->DeleteAllItems();
    EnableMessageControls(false);

    // The rows are the records themselves (m_rows); what is left to do
    // here is the widths of the columns and the total. The total is summed
    // in 64 bits: a mailbox can hold more than 2 GB.
    int64_t total = 0;
    for (POSITION pos = m_messages.GetHeadPosition(); pos;)
    {
        const CMessageInfo& record = m_messages.GetNext(pos);
        if (!record.m_bDeleted)
            total += record.m_nSize;
    }
    m_rows.UpdateTexts();
    m_rows.Resort();
    m_list->ShowAllItems();
    FitMessageColumns(*m_list, m_rows, m_userWidths);
    ShowFilterCount();

    QByteArray unit;
    const int64_t shown = ScaleToUnit(total, unit);
    SetWindowText(QString("%1 - %2 %3").arg(kAppName).arg(shown).arg(ToDisplay(unit)));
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
