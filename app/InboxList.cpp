// The main window's message list: the rows and their selection, the
// filter box and its count, sorting by a heading, the columns' widths and
// the row menu, and the refresh after the records changed.
#include "app/InboxDlg.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/ListCtrl.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

CMessageInfo* CInboxDlg::SelectedMessage()
{
    return RecordAtRow(m_list->GetCurrentItem());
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

namespace
{
// The filter's clear button draws its own cross: the toolkit's would be
// looked up in the desktop's icon theme while the window is made, a
// search that costs more than the rest of the start.
QIcon ClearIcon(const QPalette& palette, qreal scale)
{
    constexpr int kSize = 16;
    QPixmap pixmap(QSize(kSize, kSize) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.color(QPalette::Mid));
    painter.drawEllipse(QRectF(1, 1, kSize - 2, kSize - 2));
    painter.setPen(QPen(palette.color(QPalette::Base), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    painter.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    return QIcon(pixmap);
}
} // namespace

void CInboxDlg::AddFilterClearButton()
{
    auto* filter = Item<QLineEdit>(IDC_FILTER);
    QAction* clear = filter->addAction(ClearIcon(filter->palette(), filter->devicePixelRatioF()),
                                       QLineEdit::TrailingPosition);
    clear->setObjectName("clearFilter");
    clear->setText(tr("Clear the filter"));
    clear->setToolTip(clear->text());
    clear->setVisible(false);
    connect(clear, &QAction::triggered, filter, &QLineEdit::clear);
    connect(filter, &QLineEdit::textChanged, clear,
            [clear](const QString& text) { clear->setVisible(!text.isEmpty()); });
}

QString CInboxDlg::FilterCountText(int shown, int all, int marked)
{
    const QString filtered = shown < 0 ? QString() : tr("%1 of %2 shown").arg(shown).arg(all);
    if (marked <= 0)
        return filtered;
    const QString marks = tr("%n marked", nullptr, marked);
    return filtered.isEmpty() ? marks : tr("%1, %2").arg(filtered, marks);
}

void CInboxDlg::ShowFilterCount()
{
    auto* count = Item<QLabel>(IDC_FILTER_COUNT);
    // What the filter shows, and how many the commit would delete.
    const QString text = FilterCountText(m_rows.IsFiltered() ? m_rows.RowCount() : -1,
                                         int(m_messages.GetCount()), m_inbox.PendingDeletions());
    if (text == count->text())
        return;
    count->setText(text);
    // A screen reader hears the count as the label's name when it changes.
    count->setAccessibleName(text.isEmpty() ? QCoreApplication::translate("Resources", "Rows shown")
                                            : text);
}

void CInboxDlg::RefreshMessageList()
{
    m_list->DeleteAllItems();
    EnableMessageControls(false);

    // The rows are the records themselves (m_rows); what is left to do
    // here is the widths of the columns and the total.
    m_rows.UpdateTexts();
    m_rows.Resort();
    m_list->ShowAllItems();
    FitMessageColumns(*m_list, m_rows, m_userWidths);
    // The filter row makes room for this mailbox's count.
    OnSize();
    ShowFilterCount();
    ShowTotal();
}

void CInboxDlg::RefreshMarks()
{
    m_list->ClearSelection();
    EnableMessageControls(false);
    m_list->RepaintImages();
    ShowTotal();
    ShowFilterCount();
}

void CInboxDlg::ShowTotal()
{
    // Summed in 64 bits: a mailbox can hold more than 2 GB.
    int64_t total = 0;
    for (POSITION pos = m_messages.GetHeadPosition(); pos;)
    {
        const CMessageInfo& record = m_messages.GetNext(pos);
        if (!record.m_bDeleted)
            total += record.m_nSize;
    }
    SetWindowText(QString("%1 - %2").arg(QLatin1String(kAppName), SizeText(total)));
}

void CInboxDlg::OnListDblClk()
{
    OnTop();
}

void CInboxDlg::OnRowMenu(int row)
{
    QMenu menu(this);
    menu.addAction(tr("&Top"), this, &CInboxDlg::OnTop);
    menu.addAction(tr("&Message ID"), this, &CInboxDlg::OnMessageId);
    menu.addAction(tr("D&elete"), this, &CInboxDlg::OnDelete);
    menu.addSeparator();
    menu.addAction(tr("Select all from this &sender"), this,
                   [this, row] { SelectAllFromSender(row); });
    // The sender's address is known once Details has read the header.
    const bool known = !m_rows.SenderOf(row).isEmpty();
    menu.addAction(tr("&Always delete from this sender"), this,
                   [this, row] { AddSenderRule(row, CRule::Action::Delete); })
        ->setEnabled(known);
    menu.addAction(tr("&Never delete from this sender"), this,
                   [this, row] { AddSenderRule(row, CRule::Action::Keep); })
        ->setEnabled(known);
    menu.addAction(tr("&Unsubscribe..."), this, [this, row] { UnsubscribeFrom(row); })
        ->setEnabled(CanUnsubscribe(row));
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
