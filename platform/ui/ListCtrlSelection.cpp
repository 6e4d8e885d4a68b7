// The list's selection, and the keys, clicks and drags that change it.
#include "platform/ui/ListCtrl.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <utility>

void CListCtrl::ClearSelection()
{
    SelectNone();
    m_nAnchor = -1;
    SetCurrent(-1);
}

int CListCtrl::GetSelectedItem() const
{
    const auto found = std::find(m_selected.begin(), m_selected.end(), true);
    return found == m_selected.end() ? -1 : int(found - m_selected.begin());
}

int CListCtrl::GetCurrentItem() const
{
    return IsItemSelected(m_nCurrent) ? m_nCurrent : GetSelectedItem();
}

std::vector<int> CListCtrl::GetSelectedItems() const
{
    std::vector<int> rows;
    for (int row = GetSelectedItem(); row >= 0 && row < m_nRows; ++row)
    {
        if (m_selected[size_t(row)])
            rows.push_back(row);
    }
    return rows;
}

void CListCtrl::SetMultipleSelection(bool on)
{
    m_bMultiple = on;
}

void CListCtrl::SelectItems(const std::vector<int>& rows)
{
    ChangeSelection(
        [&]
        {
            std::fill(m_selected.begin(), m_selected.end(), false);
            for (const int row : rows)
            {
                if (row >= 0 && row < m_nRows)
                    m_selected[size_t(row)] = true;
            }
        });
    if (!rows.empty())
    {
        m_nAnchor = rows.front();
        SetCurrent(rows.front());
    }
}

void CListCtrl::SelectAll()
{
    if (m_bMultiple)
        ChangeSelection([this] { std::fill(m_selected.begin(), m_selected.end(), true); });
}

void CListCtrl::SelectNone()
{
    ChangeSelection([this] { std::fill(m_selected.begin(), m_selected.end(), false); });
}

void CListCtrl::Toggle(int row)
{
    m_selected[size_t(row)] = !m_selected[size_t(row)];
    m_nAnchor = row;
    UpdateRow(row);
}

void CListCtrl::SelectFromAnchor(int row, bool keep)
{
    if (!keep)
        std::fill(m_selected.begin(), m_selected.end(), false);
    const int first = std::max(std::min(m_nAnchor, row), 0);
    const int last = std::min(std::max(m_nAnchor, row), m_nRows - 1);
    for (int at = first; at <= last; ++at)
        m_selected[size_t(at)] = true;
}

void CListCtrl::ChangeSelection(const std::function<void()>& change)
{
    // Only the rows in sight whose mark changed are painted again.
    const int first = FirstRowInSight();
    const int last = std::min(m_nRows - 1, first + RowsInSight());
    std::vector<bool> before;
    for (int row = first; row <= last; ++row)
        before.push_back(m_selected[size_t(row)]);
    change();
    for (int row = first; row <= last; ++row)
    {
        if (m_selected[size_t(row)] != before[size_t(row - first)])
            UpdateRow(row);
    }
}

void CListCtrl::UpdateRow(int row)
{
    if (row >= 0 && row < m_nRows)
        viewport()->update(
            QRect(0, (row - FirstRowInSight()) * RowHeight(), viewport()->width(), RowHeight()));
}

void CListCtrl::SetCurrent(int row)
{
    if (row == m_nCurrent)
        return;
    UpdateRow(m_nCurrent);
    m_nCurrent = row;
    UpdateRow(m_nCurrent);
    TellFocus();
}

void CListCtrl::TellFocus()
{
    if (!QAccessible::isActive() || !hasFocus() || m_nCurrent < 0 || GetColumnCount() == 0)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(AccessibleIndex(m_nCurrent, 0));
    QAccessible::updateAccessibility(&focus);
}

void CListCtrl::MoveTo(int row, Qt::KeyboardModifiers modifiers, bool extend)
{
    if (row < 0 || row >= m_nRows)
        return;
    if (m_bMultiple && extend)
    {
        // From the anchor to the row; with Ctrl, beside what was selected.
        if (m_nAnchor < 0)
            m_nAnchor = m_nCurrent >= 0 ? m_nCurrent : row;
        ChangeSelection([&] { SelectFromAnchor(row, modifiers & Qt::ControlModifier); });
    }
    else if (!m_bMultiple || !(modifiers & Qt::ControlModifier))
    {
        ChangeSelection(
            [&]
            {
                std::fill(m_selected.begin(), m_selected.end(), false);
                m_selected[size_t(row)] = true;
            });
        m_nAnchor = row;
    }
    // Ctrl alone moves the keyboard and leaves the selection as it is.
    SetCurrent(row);
    EnsureVisible(row);
}

void CListCtrl::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The keyboard comes to the first row, selected or not.
    if (m_nCurrent < 0 && m_nRows > 0)
        m_nCurrent = std::max(GetSelectedItem(), 0);
    UpdateFocusedLook();
    TellFocus();
}

void CListCtrl::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    UpdateFocusedLook();
}

void CListCtrl::UpdateFocusedLook()
{
    // The focus changes the frame of the row the keyboard is on and the
    // colour of the chosen rows, and nothing else.
    const int first = std::max(FirstRowInSight(), 0);
    const int last = std::min(m_nRows - 1, first + viewport()->height() / RowHeight() + 1);
    for (int row = first; row <= last; ++row)
    {
        if (row == m_nCurrent || IsItemSelected(row))
            UpdateRow(row);
    }
}

void CListCtrl::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const int current = m_nCurrent;
    // A first key on a row not selected, with nothing selected, selects it.
    const int step = current >= 0 && (IsItemSelected(current) || GetSelectedItem() >= 0) ? 1 : 0;
    const int page = std::max(1, RowsInSight() - 1);
    const std::pair<int, int> moves[] = {{Qt::Key_Up, -step},      {Qt::Key_Down, step},
                                         {Qt::Key_PageUp, -page},  {Qt::Key_PageDown, page},
                                         {Qt::Key_Home, -m_nRows}, {Qt::Key_End, m_nRows}};
    for (const auto& [key, by] : moves)
    {
        if (event->key() != key)
            continue;
        if (m_nRows > 0)
        {
            MoveTo(std::clamp(std::max(current, 0) + by, 0, m_nRows - 1), modifiers, shift);
            emit KeySelection();
        }
        return;
    }
    switch (event->key())
    {
    case Qt::Key_Space:
        if (current < 0)
            break;
        if (m_bMultiple && ctrl)
            Toggle(current);
        else
            MoveTo(current, {}, false);
        emit KeySelection();
        return;
    case Qt::Key_A:
        if (ctrl && !shift && m_bMultiple)
        {
            SelectAll();
            emit KeySelection();
            return;
        }
        event->ignore();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        horizontalScrollBar()->triggerAction(event->key() == Qt::Key_Left
                                                 ? QAbstractSlider::SliderSingleStepSub
                                                 : QAbstractSlider::SliderSingleStepAdd);
        return;
    default:
        if (!ctrl && !(modifiers & Qt::AltModifier) && Search(event->text()))
        {
            emit KeySelection();
            return;
        }
        // Enter, Delete, F5 and the like are the window's.
        event->ignore();
        return;
    }
}

bool CListCtrl::Search(const QString& typed)
{
    if (typed.isEmpty() || !typed.front().isPrint() || m_nRows == 0 || GetColumnCount() == 0)
        return false;
    // Keys typed in quick succession make one word; a pause starts anew.
    if (!m_searchClock.isValid() || m_searchClock.elapsed() > QApplication::keyboardInputInterval())
        m_search.clear();
    m_searchClock.start();
    m_search += typed;
    // A new word looks past the keyboard's row, a longer one from it.
    const int start = std::max(m_nCurrent, 0) + (m_search.size() == typed.size() ? 1 : 0);
    for (int i = 0; i < m_nRows; ++i)
    {
        const int row = (start + i) % m_nRows;
        if (GetItemText(row, 0).startsWith(m_search, Qt::CaseInsensitive))
        {
            MoveTo(row, {}, false);
            break;
        }
    }
    return true;
}

void CListCtrl::mousePressEvent(QMouseEvent* event)
{
    const int row = RowAtY(event->position().toPoint().y());
    // A right click's row is chosen by the row menu.
    if (event->button() != Qt::LeftButton)
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (row < 0)
    {
        // Below the rows: nothing selected, unless a key adds to it.
        if (!shift && !ctrl)
            SelectNone();
        return;
    }
    if (m_bMultiple && ctrl && !shift)
    {
        Toggle(row);
        SetCurrent(row);
        return;
    }
    MoveTo(row, modifiers, shift);
}

void CListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging with the button down selects from the anchor to the row
    // under the pointer, scrolling on past the edges.
    if (!(event->buttons() & Qt::LeftButton) || !m_bMultiple || m_nAnchor < 0 || m_nRows == 0)
        return;
    const int y = event->position().toPoint().y();
    const int row = std::clamp(FirstRowInSight() + (y < 0 ? -1 : y / RowHeight()), 0, m_nRows - 1);
    if (row == m_nCurrent)
        return;
    ChangeSelection([&] { SelectFromAnchor(row, event->modifiers() & Qt::ControlModifier); });
    SetCurrent(row);
    EnsureVisible(row);
}

void CListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit ItemClicked();
}

void CListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    mousePressEvent(event);
    if (RowAtY(event->position().toPoint().y()) >= 0)
        emit ItemDoubleClicked();
}

void CListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    int row = -1;
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Mouse)
    {
        row = RowAtY(event->pos().y());
        // A right click on a row outside the selection selects that row
        // alone, as file managers do; inside it, the selection stays.
        if (row >= 0 && !IsItemSelected(row))
            SelectItems({row});
        else if (row >= 0)
            SetCurrent(row);
    }
    else
    {
        row = GetCurrentItem();
        if (row >= 0)
        {
            EnsureVisible(row);
            at = viewport()->mapToGlobal(GetCellRect(row, 0).center());
        }
    }
    m_menuPos = at;
    if (row >= 0)
        emit RowMenu(row);
}
