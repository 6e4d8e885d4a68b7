#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QStyleOptionViewItem>
#include <array>
#include <functional>
#include <vector>

// The small icons of a list view, by index.
class CImageList
{
public:
    int Add(const QIcon& icon)
    {
        m_icons.push_back(icon);
        return static_cast<int>(m_icons.size()) - 1;
    }
    QIcon Get(int index) const
    {
        return index >= 0 && index < int(m_icons.size()) ? m_icons[index] : QIcon();
    }

private:
    std::vector<QIcon> m_icons;
};

// Where a list view's rows come from. The view keeps no copy of them: it
// asks for a cell's text when it paints the cell, so a list of 100000 rows
// costs the view nothing but the rows on screen.
class CListRows
{
public:
    virtual ~CListRows() = default;
    virtual int RowCount() const = 0;
    virtual QString Text(int row, int column) const = 0;
    // A cell's own tooltip; empty: a cut text shows whole as its tooltip.
    virtual QString ToolTip(int /*row*/, int /*column*/) const { return {}; }
    virtual int Image(int row) const = 0;
    // The icon of a cell past the first column; -1: none.
    virtual int CellImage(int /*row*/, int /*column*/) const { return -1; }
    virtual quintptr Data(int row) const = 0;
    // What a screen reader says of a row beyond its texts (that it is
    // marked, say); empty: nothing.
    virtual QString Description(int /*row*/) const { return {}; }
};

class CListColumns;
class CListHeader;
class QHeaderView;

// A list view in report mode: rows of sub-item texts with an icon and a
// number of item data each, under column headings whose widths the program
// sets. It draws the rows in sight straight from the source and keeps
// nothing per row but a selection bit, so that a million rows cost it an
// eighth of a megabyte.
class CListCtrl : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit CListCtrl(QWidget* parent = nullptr);
    ~CListCtrl() override;

    int InsertColumn(int position, const QString& heading, int width);
    // A heading that is a picture from the image list, with its name as its
    // tooltip and for screen readers.
    void SetColumnImage(int column, int image, const QString& name);
    void SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    // Every column at least as wide as its widest text and the room beside
    // it: no cell cut (for lists of a few thousand rows; the main list fits
    // its own).
    void GrowColumnsToTexts();
    static constexpr int kCellTextMargin = 20;
    int GetColumnCount() const;
    // The column headings.
    QHeaderView* header() const;
    QString GetColumnHeading(int column) const;
    // What a screen reader calls a column: its heading, or the name of the
    // picture that heads it.
    QString GetColumnName(int column) const;

    // Neither is owned: the owner keeps them alive while the view uses them.
    void SetImageList(const CImageList* images);
    void SetRows(const CListRows* rows);
    void SetFullRowSelect(bool on);

    // Shows no rows, or all the rows the source has now; either way the
    // selection is gone.
    void DeleteAllItems();
    void ShowAllItems();
    // The rows' images may have changed, nothing else: only the first
    // column, where they are drawn, is painted again.
    void RepaintImages();
    // No row selected and none current, as after the rows were refilled.
    void ClearSelection();

    QString GetItemText(int row, int subItem) const;
    // A cell's own tooltip (CListRows::ToolTip), and what a screen reader
    // says of a row beyond its texts.
    QString GetItemToolTip(int row, int subItem) const;
    QString GetItemDescription(int row) const;
    int GetItemImage(int row) const;
    quintptr GetItemData(int row) const;
    int GetItemCount() const { return m_nRows; }
    // A line the view shows while it has no rows (what to do first, say),
    // wrapped to its width; empty: none.
    void SetEmptyText(const QString& text);
    QString EmptyText() const { return m_strEmptyText; }
    // The first selected row, or -1.
    int GetSelectedItem() const;
    // The row the keyboard is on when it is selected, else the first
    // selected row, or -1: the row a command on one message acts on.
    int GetCurrentItem() const;
    // Every selected row, in row order.
    std::vector<int> GetSelectedItems() const;
    bool IsItemSelected(int row) const
    {
        return row >= 0 && row < m_nRows && m_selected[size_t(row)];
    }
    // Several rows may be selected (click, Shift, Ctrl), or one at a time.
    void SetMultipleSelection(bool on);
    // Where the last row menu asked for opens, in screen coordinates.
    QPoint RowMenuPosition() const { return m_menuPos; }
    // Selects these rows alone; the first becomes the current one.
    void SelectItems(const std::vector<int>& rows);
    // Every row, when several may be selected.
    void SelectAll();
    // The row the keyboard is on, selected or not; -1 for none.
    int GetFocusedItem() const { return m_nCurrent; }

    // Where a cell is drawn, in the viewport's coordinates (empty for a cell
    // that is not there), and the row drawn at a height there, -1 for none.
    QRect GetCellRect(int row, int column) const;
    int RowAtY(int y) const;
    // Scrolls so that the row is in sight, and the column when one is named.
    void EnsureVisible(int row, int column = -1);
    // Every row is as high as a line of text with its icon.
    int RowHeight() const { return m_nRowHeight; }

    // The pixel width of a text in the view's font.
    int GetStringWidth(const QString& text) const;
    // The advances of the 128 ASCII characters in the view's font, the
    // control characters as a space, for any byte (a byte beyond ASCII as
    // its low seven bits): 256 of them. Good until the font changes.
    // Whoever measures many texts fetches them once and sums with
    // AsciiWidth.
    const int* AsciiAdvances() const;
    // The width of bytes of plain ASCII from those advances, without
    // converting them to a text. Four sums side by side: a column of 100000
    // texts is measured at once.
    static int AsciiWidth(const int* advances, QByteArrayView ascii)
    {
        const auto* bytes = reinterpret_cast<const uchar*>(ascii.data());
        const qsizetype size = ascii.size();
        int sums[4] = {};
        qsizetype i = 0;
        for (; i + 4 <= size; i += 4)
        {
            sums[0] += advances[bytes[i]];
            sums[1] += advances[bytes[i + 1]];
            sums[2] += advances[bytes[i + 2]];
            sums[3] += advances[bytes[i + 3]];
        }
        for (; i < size; ++i)
            sums[0] += advances[bytes[i]];
        return sums[0] + sums[1] + sums[2] + sums[3];
    }

    // Headings that can be clicked (ColumnClick), and the arrow on the
    // heading of the column the rows are sorted by; -1 shows none.
    void SetSortableColumns(bool on);
    void SetSortIndicator(int column, bool ascending);

    // A cell's place among what a screen reader finds in the list: the
    // headings first, then the rows' cells, row by row; a heading's row is
    // -1.
    int AccessibleIndex(int row, int column) const { return (row + 1) * GetColumnCount() + column; }

signals:
    void ItemClicked();
    // The user moved or chose with the keys (arrows, Space, Ctrl+A, typing
    // a row's beginning), as a click does with the mouse.
    void KeySelection();
    void ItemDoubleClicked();
    void ColumnClick(int column);
    // The user dragged a column's divider, or double-clicked it to have
    // the column fitted to its texts.
    void ColumnResized(int column);
    void ColumnFitAsked(int column);
    // The user asked for a row's menu (right click, or the menu key); the
    // row is selected by then, and RowMenuPosition says where it opens.
    void RowMenu(int row);

protected:
    // A cell shows its own tooltip, or when its text is cut ("…") the
    // whole text.
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void FitRowHeight();
    // Shows this many of the source's rows, none selected.
    void Reset(int rows);
    // The header's place over the rows and the scroll bars' ranges.
    void UpdateGeometries();
    int FirstRowInSight() const;
    int RowsInSight() const;
    int ColumnAtX(int x) const;
    // A cell as the style draws and measures it.
    QStyleOptionViewItem CellOption(int row, int column) const;
    // Moves the keyboard to row and selects as a click or a key with these
    // modifiers does.
    void MoveTo(int row, Qt::KeyboardModifiers modifiers, bool extend);
    // Whether the source still has a row that is shown.
    bool HasRow(int row) const;
    void SelectNone();
    // Selects the row or takes it away, and makes it the anchor.
    void Toggle(int row);
    // Selects from the anchor to row, beside what was selected when keep.
    void SelectFromAnchor(int row, bool keep);
    // Makes a change to the selection and paints the rows it changed.
    void ChangeSelection(const std::function<void()>& change);
    void SetCurrent(int row);
    void UpdateRow(int row);
    // What a focus change repaints: the current row and the chosen ones.
    void UpdateFocusedLook();
    // Typed text goes to the next row whose first column begins with it;
    // false for a key that types nothing.
    bool Search(const QString& typed);
    // Tells a screen reader which cell the keyboard is on.
    void TellFocus();
    // The advances kept are of the font they were measured in.
    void ForgetAdvancesOfOtherFont() const;

    CListColumns* m_pColumns;
    CListHeader* m_pHeader;
    const CListRows* m_pRows = nullptr;
    const CImageList* m_pImages = nullptr;
    int m_nRows = 0; // fixed at the last DeleteAllItems or ShowAllItems
    QString m_strEmptyText;
    std::vector<bool> m_selected;
    int m_nCurrent = -1;
    int m_nAnchor = -1;
    bool m_bMultiple = false;
    bool m_bFullRow = false;
    int m_nRowHeight = 20;
    QPoint m_menuPos;
    QString m_search; // typed so far, and when last
    QElapsedTimer m_searchClock;
    // While the program sets a width: the resize is not the user's.
    bool m_bSettingWidth = false;
    mutable QFont m_advanceFont;
    mutable QHash<char16_t, int> m_advances;
    mutable std::array<int, 256> m_asciiAdvances{}; // of m_advanceFont
    mutable bool m_bAsciiMeasured = false;
};
