#include "platform/ui/ListCtrl.h"

#include <QAbstractTableModel>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyleOptionHeader>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>

// The rows as Qt's views want them: the count fixed at the last
// DeleteAllItems or ShowAllItems, the cells asked of the source when shown.
class CListModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_nRows;
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The source may have lost rows since the count was fixed (the
        // records are emptied before a new listing arrives): those show
        // nothing until the next ShowAllItems.
        if (!index.isValid() || !m_pRows || index.row() >= m_pRows->RowCount())
            return {};
        if (role == Qt::DisplayRole)
            return m_pRows->Text(index.row(), index.column());
        if (role == Qt::ToolTipRole)
            return m_pRows->ToolTip(index.row(), index.column());
        if (role == Qt::AccessibleDescriptionRole)
            return m_pRows->Description(index.row());
        if (role == Qt::DecorationRole && m_pImages)
            return m_pImages->Get(index.column() == 0
                                      ? m_pRows->Image(index.row())
                                      : m_pRows->CellImage(index.row(), index.column()));
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section >= int(m_headings.size()))
            return {};
        const Heading& heading = m_headings[size_t(section)];
        switch (role)
        {
        case Qt::DisplayRole:
            return heading.text;
        case Qt::DecorationRole:
            return heading.image >= 0 && m_pImages ? QVariant(m_pImages->Get(heading.image))
                                                   : QVariant();
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            return heading.name.isEmpty() ? QVariant() : QVariant(heading.name);
        default:
            return {};
        }
    }
    void SetHeadingImage(int column, int image, const QString& name)
    {
        m_headings[size_t(column)].image = image;
        m_headings[size_t(column)].name = name;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }

    void AddColumn(int position, const QString& heading)
    {
        beginInsertColumns({}, position, position);
        m_headings.insert(m_headings.begin() + position, Heading{heading, -1, {}});
        endInsertColumns();
    }
    void Reset(int rows)
    {
        beginResetModel();
        m_nRows = rows;
        endResetModel();
    }
    void SetRows(const CListRows* rows)
    {
        m_pRows = rows;
        Reset(0);
    }
    const CListRows* Rows() const { return m_pRows; }
    void SetImages(const CImageList* images) { m_pImages = images; }

private:
    struct Heading
    {
        QString text;
        int image = -1;
        QString name; // of a heading that is a picture
    };
    std::vector<Heading> m_headings;
    const CListRows* m_pRows = nullptr;
    const CImageList* m_pImages = nullptr;
    int m_nRows = 0;
};

namespace
{
// The column headings, measured in the font they are drawn in. The header
// view measures a heading in bold, for a heading drawn highlighted; these
// never are, and the bold face would be one more font read at start.
class CListHeader : public QHeaderView
{
public:
    explicit CListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    QSize sectionSizeFromContents(int section) const override
    {
        ensurePolished();
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = section;
        option.text = model()->headerData(section, orientation(), Qt::DisplayRole).toString();
        option.icon =
            model()->headerData(section, orientation(), Qt::DecorationRole).value<QIcon>();
        if (isSortIndicatorShown())
            option.sortIndicator = QStyleOptionHeader::SortDown;
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }
};
} // namespace

CListCtrl::CListCtrl(QWidget* parent) : QTableView(parent), m_pModel(new CListModel)
{
    setHorizontalHeader(new CListHeader(this));
    m_pModel->setParent(this);
    setModel(m_pModel);
    // A list, not a table: no grid, no row headings, Tab leaves the view,
    // and every row as high as a line of text with its icon.
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(0);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    FitRowHeight();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(0);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    connect(header(), &QHeaderView::sectionClicked, this, &CListCtrl::ColumnClick);
    connect(header(), &QHeaderView::sectionResized, this,
            [this](int column)
            {
                if (!m_bSettingWidth)
                    emit ColumnResized(column);
            });
    // The table view would fit the column to the rows in sight; the owner
    // fits it to all of them instead.
    disconnect(header(), SIGNAL(sectionHandleDoubleClicked(int)), this,
               SLOT(resizeColumnToContents(int)));
    connect(header(), &QHeaderView::sectionHandleDoubleClicked, this, &CListCtrl::ColumnFitAsked);
}

void CListCtrl::FitRowHeight()
{
    verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height(), iconSize().height()) +
                                            4);
}

void CListCtrl::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitRowHeight();
}

bool CListCtrl::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    if (const QString own = index.data(Qt::ToolTipRole).toString(); !own.isEmpty())
    {
        // The rows' own tooltips are plain text (a header's, as sent), shown
        // as rich text, which the tooltip breaks into lines of a readable
        // width: plain text would stand on one line as wide as the screen.
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(own, Qt::WhiteSpaceNormal),
                           viewport(), visualRect(index));
        return true;
    }
    const QString text = index.isValid() ? index.data().toString() : QString();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int needed =
        text.isEmpty() ? 0 : itemDelegateForIndex(index)->sizeHint(option, index).width();
    if (needed > visualRect(index).width())
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
    else
        QToolTip::hideText();
    return true;
}

void CListCtrl::SetSortableColumns(bool on)
{
    header()->setSectionsClickable(on);
}

void CListCtrl::SetSortIndicator(int column, bool ascending)
{
    header()->setSortIndicatorShown(column >= 0);
    header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

int CListCtrl::InsertColumn(int position, const QString& heading, int width)
{
    m_bSettingWidth = true;
    m_pModel->AddColumn(position, heading);
    m_bSettingWidth = false;
    SetColumnWidth(position, width);
    return position;
}

void CListCtrl::SetColumnImage(int column, int image, const QString& name)
{
    m_pModel->SetHeadingImage(column, image, name);
}

void CListCtrl::SetColumnWidth(int column, int width)
{
    m_bSettingWidth = true;
    header()->resizeSection(column, std::max(width, 0));
    m_bSettingWidth = false;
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

void CListCtrl::SetRows(const CListRows* rows)
{
    m_pModel->SetRows(rows);
}

void CListCtrl::SetFullRowSelect(bool on)
{
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void CListCtrl::DeleteAllItems()
{
    m_pModel->Reset(0);
}

void CListCtrl::ShowAllItems()
{
    m_pModel->Reset(m_pModel->Rows() ? m_pModel->Rows()->RowCount() : 0);
}

void CListCtrl::RepaintImages()
{
    // The images are the first column's, wherever it stands.
    viewport()->update(QRect(columnViewportPosition(0), 0, columnWidth(0), viewport()->height()));
}

void CListCtrl::ClearSelection()
{
    selectionModel()->clear();
}

QString CListCtrl::GetItemText(int row, int subItem) const
{
    return m_pModel->data(m_pModel->index(row, subItem), Qt::DisplayRole).toString();
}

int CListCtrl::GetItemImage(int row) const
{
    return row >= 0 && row < GetItemCount() ? m_pModel->Rows()->Image(row) : -1;
}

quintptr CListCtrl::GetItemData(int row) const
{
    return row >= 0 && row < GetItemCount() ? m_pModel->Rows()->Data(row) : 0;
}

int CListCtrl::GetItemCount() const
{
    return m_pModel->rowCount();
}

int CListCtrl::GetSelectedItem() const
{
    const std::vector<int> rows = GetSelectedItems();
    return rows.empty() ? -1 : rows.front();
}

int CListCtrl::GetCurrentItem() const
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && selectionModel()->isRowSelected(current.row()))
        return current.row();
    return GetSelectedItem();
}

std::vector<int> CListCtrl::GetSelectedItems() const
{
    // By ranges: Ctrl+A on a million rows is one range, not a million
    // indexes.
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
    {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void CListCtrl::SetMultipleSelection(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                        : QAbstractItemView::SingleSelection);
}

void CListCtrl::SelectItems(const std::vector<int>& rows)
{
    QItemSelection selection;
    const int columns = m_pModel->columnCount() - 1;
    for (size_t i = 0; i < rows.size();)
    {
        // Runs of neighbouring rows as one range each.
        size_t end = i + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1)
            ++end;
        selection.select(m_pModel->index(rows[i], 0), m_pModel->index(rows[end - 1], columns));
        i = end;
    }
    if (!rows.empty())
        selectionModel()->setCurrentIndex(m_pModel->index(rows.front(), 0),
                                          QItemSelectionModel::NoUpdate);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void CListCtrl::ForgetAdvancesOfOtherFont() const
{
    if (m_advanceFont != font() || !m_bAsciiMeasured)
    {
        m_advanceFont = font();
        m_advances.clear();
        // The control characters count as a space: no font has them, and
        // asking for them sends the toolkit through every fallback font.
        const QFontMetrics metrics = fontMetrics();
        const int space = metrics.horizontalAdvance(QChar(u' '));
        for (size_t c = 0; c < 128; ++c)
            m_asciiAdvances[c] = m_asciiAdvances[c + 128] =
                c < 0x20 || c == 0x7f ? space : metrics.horizontalAdvance(QChar(char16_t(c)));
        m_bAsciiMeasured = true;
    }
}

const int* CListCtrl::AsciiAdvances() const
{
    ForgetAdvancesOfOtherFont();
    return m_asciiAdvances.data();
}

int CListCtrl::GetStringWidth(const QString& text) const
{
    // The width of a text is the sum of its characters' advances, without
    // kerning: a column sized by it fits its text in any shaping, and the
    // advances can be kept per character, so that measuring the texts of
    // 100000 rows stays quick.
    ForgetAdvancesOfOtherFont();
    int width = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        const QChar c = text[i];
        if (c.unicode() < 128)
        {
            width += m_asciiAdvances[c.unicode()];
            continue;
        }
        if (c.isSurrogate())
        {
            // Outside the basic plane: measure what is left as a whole.
            return width + fontMetrics().horizontalAdvance(text.mid(i));
        }
        auto found = m_advances.constFind(c.unicode());
        if (found == m_advances.constEnd())
            found = m_advances.insert(c.unicode(), fontMetrics().horizontalAdvance(c));
        width += *found;
    }
    return width;
}

void CListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit ItemClicked();
}

void CListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    int row = -1;
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Mouse)
    {
        row = indexAt(event->pos()).row();
        // A right click on a row outside the selection selects that row
        // alone, as file managers do; inside it, the selection stays.
        if (row >= 0 && !selectionModel()->isRowSelected(row))
            SelectItems({row});
        else if (row >= 0)
            selectionModel()->setCurrentIndex(m_pModel->index(row, 0),
                                              QItemSelectionModel::NoUpdate);
    }
    else
    {
        row = GetCurrentItem();
        if (row >= 0)
            at = viewport()->mapToGlobal(visualRect(m_pModel->index(row, 0)).center());
    }
    m_menuPos = at;
    if (row >= 0)
        emit RowMenu(row);
}

void CListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit ItemDoubleClicked();
}
