/*
 * Answers Qt's accessibility queries for the list, the log box and top-level windows through one
 * factory function, OurAccessible, which Qt calls with a class name and an object. For a list it
 * makes a table interface that creates cell interfaces on demand and remembers their ids under a
 * key built from row and column. A cell holds only its position and a guarded pointer to the list,
 * so text, state and rectangle are read afresh at each call. Rows count from 0 and the headings
 * are row -1; child indices count the headings first. A table model change drops the remembered
 * cells.
 */
#include "platform/ui/Accessible.h"

#include "platform/ui/AccessibleLogBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/LogBox.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <vector>

namespace
{
// A cell of the list, or a heading (row -1), as a screen reader finds it:
// its text, whether it is selected, what a row says beyond its texts.
class CListCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    CListCellAccessible(CListCtrl* list, int row, int column)
        : m_list(list), m_nRow(row), m_nColumn(column)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // A heading (row -1) is no table cell to its reader, so it offers no cell interface.
        if (type == QAccessible::TableCellInterface && m_nRow >= 0)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }
    bool isValid() const override
    {
        // A heading passes the row test because -1 is below every count. The guarded pointer turns
        // null when the list is destroyed, and a cell whose row or column has gone turns invalid
        // here, which the methods below check before they ask the list.
        return m_list && m_nRow < m_list->GetItemCount() && m_nColumn < m_list->GetColumnCount();
    }
    // With no object behind it, a cell is known to Qt by its registered id alone, and nothing but
    // Forget() in the table takes it away again.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        // The query gives the interface Qt already keeps for the list, or makes one through the
        // factory; indexOfChild() relies on getting the same object back when it compares this
        // with itself.
        return m_list ? QAccessible::queryAccessibleInterface(m_list.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t)
        {
        case QAccessible::Name:
            return m_nRow < 0 ? m_list->GetColumnName(m_nColumn)
                              : m_list->GetItemText(m_nRow, m_nColumn);
        case QAccessible::Description:
            return m_nRow < 0 ? QString() : m_list->GetItemDescription(m_nRow);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        if (m_nRow < 0)
        {
            const QHeaderView* header = m_list->header();
            // The section's position already takes horizontal scrolling into account, and is
            // relative to the header's viewport, not the list's; hence the different mapping from
            // that of a cell below.
            const QRect local(header->sectionViewportPosition(m_nColumn), 0,
                              header->sectionSize(m_nColumn), header->height());
            return QRect(header->viewport()->mapToGlobal(local.topLeft()), local.size());
        }
        const QRect local = m_list->GetCellRect(m_nRow, m_nColumn);
        return QRect(m_list->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override
    {
        return m_nRow < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid() || m_nRow < 0)
            return state;
        state.selectable = true;
        state.selected = m_list->IsItemSelected(m_nRow);
        state.focusable = true;
        // The focus belongs to the row, so each cell of the focused row reports it, whereas
        // focusChild() names only the cell in column 0.
        state.focused = m_list->hasFocus() && m_list->GetFocusedItem() == m_nRow;
        const QRect cell = m_list->GetCellRect(m_nRow, m_nColumn);
        // A cell that shows even in part counts as visible; only one wholly outside the viewport
        // is off screen.
        state.invisible = state.offscreen = !m_list->viewport()->rect().intersects(cell);
        return state;
    }

    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    // Defined after the table class, whose Cell() it calls.
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_nColumn; }
    int rowIndex() const override { return m_nRow; }
    bool isSelected() const override { return isValid() && m_list->IsItemSelected(m_nRow); }
    QAccessibleInterface* table() const override { return parent(); }

    int Row() const { return m_nRow; }
    int Column() const { return m_nColumn; }

private:
    QPointer<CListCtrl> m_list;
    int m_nRow;
    int m_nColumn;
};

// The list as a table: its headings, then its rows' cells. A cell is made
// when a screen reader asks for it and kept until the rows change.
class CListCtrlAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit CListCtrlAccessible(CListCtrl* list) : QAccessibleWidget(list, QAccessible::Table) {}
    ~CListCtrlAccessible() override { Forget(); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The headings count as one more row: 3 items in 7 columns give 28 children, and an empty list
    // still has its 7 headings.
    int childCount() const override { return (List()->GetItemCount() + 1) * Columns(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // With 7 columns, index 2 is the heading of column 2 (2 / 7 - 1 = -1) and index 9 is row
        // 0, column 2. A list without columns has no children, so the check above also keeps the
        // division from meeting a zero.
        return Cell(index / Columns() - 1, index % Columns());
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* cell = dynamic_cast<const CListCellAccessible*>(child);
        // AccessibleIndex() has to number the cells as child() does, headings first, or a reader
        // going from a cell to its index and back lands on another cell.
        return cell && cell->parent() == this ? List()->AccessibleIndex(cell->Row(), cell->Column())
                                              : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const CListCtrl* list = List();
        const QPoint at = list->viewport()->mapFromGlobal(QPoint(x, y));
        const int column = list->header()->logicalIndexAt(at.x());
        if (column < 0)
            return nullptr;
        // The headings lie just above the viewport, so their y is negative here: with a header 24
        // pixels high, -24 to -1 hits a heading and -25 nothing.
        if (at.y() < 0)
            return at.y() >= -list->header()->height() ? Cell(-1, column) : nullptr;
        const int row = list->RowAtY(at.y());
        return row >= 0 ? Cell(row, column) : nullptr;
    }

    // The cell the keyboard is on, while the list has the focus.
    QAccessibleInterface* focusChild() const override
    {
        const CListCtrl* list = List();
        if (!list->hasFocus() || list->GetFocusedItem() < 0 || Columns() == 0)
            return nullptr;
        return Cell(list->GetFocusedItem(), 0);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // Table rows leave out the headings: row -1 is refused here and reached through child(),
        // childAt() or columnHeaderCells().
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return Cell(row, column);
    }
    int columnCount() const override { return Columns(); }
    int rowCount() const override { return List()->GetItemCount(); }
    QString columnDescription(int column) const override { return List()->GetColumnName(column); }
    QString rowDescription(int row) const override { return List()->GetItemDescription(row); }

    // This counts the whole selection, so it can exceed the number of cells that selectedCells()
    // hands out.
    int selectedCellCount() const override { return selectedRowCount() * Columns(); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        // The cells of the first selected rows: Ctrl+A on a million rows
        // must not make seven million of them.
        QList<QAccessibleInterface*> cells;
        for (const int row : selectedRows())
        {
            // Tested before each row, so a row once begun is completed: with 7 columns, 142 rows
            // make 994 cells, row 143 brings them to 1001, and the loop ends.
            if (cells.size() >= kMostSelectedCells)
                break;
            for (int column = 0; column < Columns(); ++column)
                cells.append(Cell(row, column));
        }
        return cells;
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(List()->GetSelectedItems().size()); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        const std::vector<int> rows = List()->GetSelectedItems();
        return QList<int>(rows.begin(), rows.end());
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return List()->IsItemSelected(row); }
    bool selectRow(int row) override
    {
        if (row < 0 || row >= rowCount())
            return false;
        // The list takes a selection as a whole, so the present rows are passed again with the new
        // one in front.
        std::vector<int> rows = List()->GetSelectedItems();
        rows.insert(rows.begin(), row);
        List()->SelectItems(rows);
        return true;
    }
    bool unselectRow(int row) override
    {
        std::vector<int> rows = List()->GetSelectedItems();
        // A row that was not selected leaves the others as they are, and the call still reports
        // success.
        rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
        List()->SelectItems(rows);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Whatever the change was, all cells go: their keys are positions, and after an insertion or
    // removal the same position may stand for another item.
    void modelChange(QAccessibleTableModelChangeEvent*) override { Forget(); }

    // Gives the one interface for a position, making it at the first request. It checks no range,
    // so callers must pass a row from -1 and a column that exist.
    QAccessibleInterface* Cell(int row, int column) const
    {
        // Adding 1 puts the headings at 0 in the upper half, so no key is negative; row 2, column
        // 3 becomes 3 in the upper 32 bits and 3 in the lower.
        const qint64 key = (qint64(row + 1) << 32) | quint32(column);
        if (const auto found = m_cells.constFind(key); found != m_cells.cend())
        {
            // The id may outlive its interface in Qt's registry; then a new cell is made below and
            // replaces the stale entry.
            if (QAccessibleInterface* cell = QAccessible::accessibleInterface(*found))
                return cell;
        }
        auto* cell = new CListCellAccessible(List(), row, column);
        // Registering hands the cell to Qt's registry, which owns it until Forget() deletes it by
        // its id.
        m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

private:
    static constexpr int kMostSelectedCells = 1000;

    CListCtrl* List() const { return static_cast<CListCtrl*>(widget()); }
    int Columns() const { return List()->GetColumnCount(); }
    // Deletes the cells themselves, so a pointer obtained from Cell() must not be kept across a
    // change of the model.
    void Forget()
    {
        for (const QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }

    mutable QHash<qint64, QAccessible::Id> m_cells;
};

QList<QAccessibleInterface*> CListCellAccessible::columnHeaderCells() const
{
    // The cast holds because the factory below makes this very class for a CListCtrl.
    auto* table = m_list ? static_cast<CListCtrlAccessible*>(parent()) : nullptr;
    return table ? QList<QAccessibleInterface*>{table->Cell(-1, m_nColumn)}
                 : QList<QAccessibleInterface*>{};
}

// Qt asks with the object's own class name first, then with those of its base classes, so classes
// derived from the two widgets are served as well. Null passes the question on to Qt's other
// factories.
QAccessibleInterface* OurAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("CLogBox"))
        return MakeLogBoxAccessible(static_cast<CLogBox*>(object));
    if (className == QLatin1String("CListCtrl"))
        return new CListCtrlAccessible(static_cast<CListCtrl*>(object));
    // A window of its own is a window to the screen reader; a dialog stays
    // a dialog, as the toolkit says.
    auto* widget = qobject_cast<QWidget*>(object);
    // Dialogs have the window type Qt::Dialog and fall through. The name comparison limits the
    // answer to the question about the object's own class.
    if (widget && widget->isWindow() && widget->windowType() == Qt::Window &&
        className == QLatin1String(object->metaObject()->className()))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}
} // namespace

void InstallAccessibility()
{
    // A static's initialiser runs at the first call only; the comma expression gives the void
    // installation a value to store.
    static const bool installed = (QAccessible::installFactory(OurAccessible), true);
    Q_UNUSED(installed);
}
