/*
 * Shows a table through a tree view without branches, and a growing log in a plain text box.
 * CListCtrl hands its rows and headings to a model, which announces insertions, text changes and
 * clearing so that the view follows. Rows are known by position alone, so an insertion shifts the
 * numbers of the rows below it. The log box remembers the bytes it last showed and compares new
 * ones with them to find what to append.
 */
#include "Controls.h"

#include "Dialog.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <array>

namespace
{
// Each row has room for this many texts, so a sub-item index runs from 0 to 5.
constexpr int kMaxColumns = 6;

// The box breaks lines at LF; the CR of each CR LF is not shown.
QString LogText(const QByteArray& bytes)
{
    QString text = ToDisplay(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}
} // namespace

// Holds the rows by value. Callers must pass row numbers that exist, as the accessors index the
// vector directly.
class CListModel : public QAbstractTableModel
{
public:
    struct Row
    {
        std::array<QString, kMaxColumns> texts;
        int image = 0;
        // The caller's own number, handed back as it was given and never interpreted here.
        quintptr data = 0;
    };

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // Rows have no children. Without this test the tree view would find the whole table again
        // under every row.
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const Row& row = m_rows[index.row()];
        if (role == Qt::DisplayRole)
            return row.texts[index.column()];
        // Only the first column carries an icon; an image index outside the list gives an empty
        // one.
        if (role == Qt::DecorationRole && index.column() == 0 && m_pImages)
            return m_pImages->Get(row.image);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole &&
            section < int(m_headings.size()))
            return m_headings[section];
        return {};
    }

    void AddColumn(int position, const QString& heading)
    {
        // Only the headings move. Texts stay under their column number, so columns are best added
        // from left to right before rows are filled.
        beginInsertColumns({}, position, position);
        m_headings.insert(m_headings.begin() + position, heading);
        endInsertColumns();
    }
    void Clear()
    {
        // The reset also makes the view drop its selection and current item, whose rows are gone.
        beginResetModel();
        m_rows.clear();
        // clear() alone would keep the memory of a long list.
        m_rows.shrink_to_fit();
        endResetModel();
    }
    int Insert(int position, Row row)
    {
        // The view must be told the final index before the row goes in, so the position is clamped
        // first: with 3 rows, 10 becomes 3 and -1 becomes 0.
        const int at = std::min<int>(std::max(position, 0), static_cast<int>(m_rows.size()));
        beginInsertRows({}, at, at);
        m_rows.insert(m_rows.begin() + at, std::move(row));
        endInsertRows();
        return at;
    }
    void SetText(int row, int column, const QString& text)
    {
        m_rows[row].texts[column] = text;
        const QModelIndex changed = index(row, column);
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    }
    const Row& At(int row) const { return m_rows[row]; }
    void SetImages(const CImageList* images) { m_pImages = images; }

private:
    std::vector<Row> m_rows;
    std::vector<QString> m_headings;
    const CImageList* m_pImages = nullptr;
};

CListCtrl::CListCtrl(QWidget* parent) : QTreeView(parent), m_pModel(new CListModel)
{
    // setModel does not take ownership; as a child, the model is deleted with the view.
    m_pModel->setParent(this);
    setModel(m_pModel);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets the view work from one row height instead of measuring every row, which matters for
    // long lists.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Stretching would override the width set for the last column, and a minimum above 0 would
    // keep a column from being shrunk to nothing.
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(0);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
}

int CListCtrl::InsertColumn(int position, const QString& heading, int width)
{
    // The section must exist in the header before it can be given a width.
    m_pModel->AddColumn(position, heading);
    SetColumnWidth(position, width);
    return position;
}

void CListCtrl::SetColumnWidth(int column, int width)
{
    header()->resizeSection(column, std::max(width, 0));
}

int CListCtrl::GetColumnWidth(int column) const
{
    return header()->sectionSize(column);
}

int CListCtrl::GetColumnCount() const
{
    return m_pModel->columnCount();
}

QString CListCtrl::GetColumnHeading(int column) const
{
    return m_pModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void CListCtrl::SetImageList(const CImageList* images)
{
    m_pModel->SetImages(images);
}

void CListCtrl::SetFullRowSelect(bool on)
{
    // When off, a click selects just the cell under the mouse.
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void CListCtrl::DeleteAllItems()
{
    m_pModel->Clear();
}

// Fills only the first column; the other texts stay empty until SetItemText. Use the returned
// index for that, since it differs from position when position was clamped.
int CListCtrl::InsertItem(int position, const QString& text, int image, quintptr data)
{
    CListModel::Row row;
    row.texts[0] = text;
    row.image = image;
    row.data = data;
    return m_pModel->Insert(position, std::move(row));
}

void CListCtrl::SetItemText(int row, int subItem, const QString& text)
{
    m_pModel->SetText(row, subItem, text);
}

QString CListCtrl::GetItemText(int row, int subItem) const
{
    return m_pModel->At(row).texts[subItem];
}

int CListCtrl::GetItemImage(int row) const
{
    return m_pModel->At(row).image;
}

quintptr CListCtrl::GetItemData(int row) const
{
    return m_pModel->At(row).data;
}

int CListCtrl::GetItemCount() const
{
    return m_pModel->rowCount();
}

int CListCtrl::GetStringWidth(const QString& text) const
{
    // The width of a text is the sum of its characters' advances, without
    // kerning, as list views have always measured it. Advances are kept per
    // character, so measuring the texts of 100000 rows stays quick.
    if (m_advanceFont != font())
    {
        // Cached advances hold for one font only, so a font change empties the cache.
        m_advanceFont = font();
        m_advances.clear();
    }
    const QFontMetrics metrics = fontMetrics();
    int width = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        const QChar c = text[i];
        if (c.isSurrogate())
        {
            // Outside the basic plane: measure what is left as a whole.
            return width + metrics.horizontalAdvance(text.mid(i));
        }
        // Each UTF-16 unit is measured once and then looked up: advances of 9, 8 and 9 for "AVA"
        // give 26, even if kerning would draw it narrower.
        auto found = m_advances.constFind(c.unicode());
        if (found == m_advances.constEnd())
            found = m_advances.insert(c.unicode(), metrics.horizontalAdvance(c));
        width += *found;
    }
    return width;
}

void CListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeView::mouseReleaseEvent(event);
    // Sent for a release over empty space too, so a listener cannot assume that a row was hit. A
    // double click brings this signal as well as ItemDoubleClicked.
    if (event->button() == Qt::LeftButton)
        emit ItemClicked();
}

void CListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit ItemDoubleClicked();
}

CLogBox::CLogBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // An undo history would otherwise grow with every appended piece.
    setUndoRedoEnabled(false);
}

void CLogBox::SetBytes(const QByteArray& text)
{
    // With "+OK\r\n" shown, "+OK\r\nUSER" appends only "USER". An empty m_shown is a prefix of
    // everything, so it is excluded and the first text takes the full path.
    if (text.size() >= m_shown.size() && text.startsWith(m_shown) && !m_shown.isEmpty())
    {
        if (text.size() == m_shown.size())
            return;
        // A cursor of its own leaves the box's visible cursor alone and can insert although the
        // box is read-only for the user.
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(LogText(text.mid(m_shown.size())));
    }
    else
    {
        setPlainText(LogText(text));
    }
    // The raw bytes are kept, not the converted text, so that the next prefix test compares like
    // with like.
    m_shown = text;
}

int CLogBox::GetLineCount() const
{
    // Without wrapping, a block is one line; an empty box still counts 1.
    return document()->blockCount();
}

void CLogBox::ScrollLines(int lines)
{
    QScrollBar* bar = verticalScrollBar();
    // The scroll bar counts in lines here and clamps the value to its range, so a large or
    // negative step stops at the end.
    bar->setValue(bar->value() + lines);
}
