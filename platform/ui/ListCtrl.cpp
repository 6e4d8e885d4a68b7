// The list view: its columns and header, its rows as the source gives
// them, where they are drawn and how; its tooltips; text widths. The
// selection and the input that changes it are in ListCtrlSelection.cpp.
#include "platform/ui/ListCtrl.h"

#include "platform/ui/Accessible.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyleOptionHeader>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>

// The columns as the header view wants them: no rows, a heading each.
class CListColumns : public QAbstractTableModel
{
public:
    explicit CListColumns(QObject* parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& = {}) const override { return 0; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
    }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= int(m_headings.size()))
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
    QString Name(int column) const
    {
        if (column < 0 || column >= int(m_headings.size()))
            return {};
        const Heading& heading = m_headings[size_t(column)];
        return heading.name.isEmpty() ? heading.text : heading.name;
    }
    void SetImages(const CImageList* images) { m_pImages = images; }

private:
    struct Heading
    {
        QString text;
        int image = -1;
        QString name; // of a heading that is a picture
    };
    std::vector<Heading> m_headings;
    const CImageList* m_pImages = nullptr;
};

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

namespace
{
constexpr QSize kIconSize(16, 16);
} // namespace

CListCtrl::CListCtrl(QWidget* parent)
    : QAbstractScrollArea(parent), m_pColumns(new CListColumns(this)),
      m_pHeader(new CListHeader(this))
{
    InstallAccessibility();
    m_pHeader->setModel(m_pColumns);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pHeader->setFocusPolicy(Qt::NoFocus);
    m_pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pHeader->setHighlightSections(false);
    m_pHeader->setStretchLastSection(false);
    m_pHeader->setMinimumSectionSize(0);
    m_pHeader->setSectionsClickable(false);
    m_pHeader->setSectionsMovable(false);
    connect(m_pHeader, &QHeaderView::sectionClicked, this, &CListCtrl::ColumnClick);
    connect(m_pHeader, &QHeaderView::sectionResized, this,
            [this](int column)
            {
                UpdateGeometries();
                viewport()->update();
                if (!m_bSettingWidth)
                    emit ColumnResized(column);
            });
    connect(m_pHeader, &QHeaderView::sectionHandleDoubleClicked, this, &CListCtrl::ColumnFitAsked);
    connect(m_pHeader, &QHeaderView::geometriesChanged, this, &CListCtrl::UpdateGeometries);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_pHeader, &QHeaderView::setOffset);
    FitRowHeight();
}

CListCtrl::~CListCtrl()
{
    // The header goes with the other children after this object: what it
    // says on its way out is not for this view.
    disconnect(m_pHeader, nullptr, this, nullptr);
}

QHeaderView* CListCtrl::header() const
{
    return m_pHeader;
}

void CListCtrl::FitRowHeight()
{
    m_nRowHeight = std::max(fontMetrics().height(), kIconSize.height()) + 4;
    UpdateGeometries();
}

void CListCtrl::UpdateGeometries()
{
    const int headerHeight = m_pHeader->isHidden() ? 0 : m_pHeader->sizeHint().height();
    if (viewportMargins().top() != headerHeight)
        setViewportMargins(0, headerHeight, 0, 0);
    const QRect rows = viewport()->geometry();
    m_pHeader->setGeometry(rows.left(), rows.top() - headerHeight, rows.width(), headerHeight);

    // Scrolled a row at a time, as far as shows the last row whole.
    const int inSight = RowsInSight();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(std::max(1, inSight));
    verticalScrollBar()->setRange(0, std::max(0, m_nRows - inSight));
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
    horizontalScrollBar()->setPageStep(std::max(1, rows.width()));
    horizontalScrollBar()->setRange(0, std::max(0, m_pHeader->length() - rows.width()));
}

int CListCtrl::FirstRowInSight() const
{
    return verticalScrollBar()->value();
}

int CListCtrl::RowsInSight() const
{
    return std::max(1, viewport()->height() / RowHeight());
}

void CListCtrl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateGeometries();
}

void CListCtrl::scrollContentsBy(int, int)
{
    viewport()->update();
}

void CListCtrl::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitRowHeight();
}

int CListCtrl::RowAtY(int y) const
{
    if (y < 0)
        return -1;
    const int row = FirstRowInSight() + y / RowHeight();
    return row < m_nRows ? row : -1;
}

int CListCtrl::ColumnAtX(int x) const
{
    return m_pHeader->logicalIndexAt(x);
}

QRect CListCtrl::GetCellRect(int row, int column) const
{
    if (row < 0 || row >= m_nRows || column < 0 || column >= GetColumnCount())
        return {};
    return QRect(m_pHeader->sectionViewportPosition(column),
                 (row - FirstRowInSight()) * RowHeight(), m_pHeader->sectionSize(column),
                 RowHeight());
}

void CListCtrl::EnsureVisible(int row, int column)
{
    if (row < 0 || row >= m_nRows)
        return;
    const int first = FirstRowInSight();
    if (row < first)
        verticalScrollBar()->setValue(row);
    else if (row >= first + RowsInSight())
        verticalScrollBar()->setValue(row - RowsInSight() + 1);
    if (column < 0 || column >= GetColumnCount())
        return;
    const int left = m_pHeader->sectionPosition(column);
    const int right = left + m_pHeader->sectionSize(column);
    QScrollBar* across = horizontalScrollBar();
    if (left < across->value())
        across->setValue(left);
    else if (right > across->value() + viewport()->width())
        across->setValue(std::min(left, right - viewport()->width()));
}

QStyleOptionViewItem CListCtrl::CellOption(int row, int column) const
{
    QStyleOptionViewItem option;
    option.initFrom(this);
    // Focus is drawn around the current row, once; the pointer is not
    // followed.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option.widget = this;
    option.font = font();
    option.fontMetrics = fontMetrics();
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.decorationAlignment = Qt::AlignCenter;
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.decorationSize = kIconSize;
    option.textElideMode = Qt::ElideRight;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.rect = GetCellRect(row, column);
    option.text = GetItemText(row, column);
    const int image = !HasRow(row)  ? -1
                      : column == 0 ? m_pRows->Image(row)
                                    : m_pRows->CellImage(row, column);
    if (image >= 0 && m_pImages)
    {
        option.icon = m_pImages->Get(image);
        option.features |= QStyleOptionViewItem::HasDecoration;
    }
    option.showDecorationSelected =
        style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, this);
    const int last = GetColumnCount() - 1;
    option.viewItemPosition = !m_bFullRow || last == 0 ? QStyleOptionViewItem::OnlyOne
                              : column == 0            ? QStyleOptionViewItem::Beginning
                              : column == last         ? QStyleOptionViewItem::End
                                                       : QStyleOptionViewItem::Middle;
    if (IsItemSelected(row) && (m_bFullRow || column == 0))
        option.state |= QStyle::State_Selected;
    return option;
}

void CListCtrl::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // The cells in the region to paint, not in the rectangle around it: a
    // row and the images' column are a row and a column, not all.
    const QRegion& region = event->region();
    const QRect area = region.boundingRect();
    const int first = RowAtY(std::max(0, area.top()));
    if (first < 0)
        return;
    const int last = std::min(m_nRows - 1, FirstRowInSight() + area.bottom() / RowHeight());
    for (int row = first; row <= last; ++row)
    {
        for (int column = 0; column < GetColumnCount(); ++column)
        {
            const QRect cell = GetCellRect(row, column);
            if (cell.width() <= 0 || !region.intersects(cell))
                continue;
            const QStyleOptionViewItem option = CellOption(row, column);
            style()->drawControl(QStyle::CE_ItemViewItem, &option, &painter, this);
        }
        if (row == m_nCurrent && hasFocus() && GetColumnCount() > 0)
        {
            // The row the keyboard is on: one frame around all of it.
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            const QRect start = GetCellRect(row, 0);
            const QRect end = GetCellRect(row, m_bFullRow ? GetColumnCount() - 1 : 0);
            focus.rect = QRect(start.topLeft(), end.bottomRight());
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
            focus.backgroundColor =
                palette().color(IsItemSelected(row) ? QPalette::Highlight : QPalette::Base);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

bool CListCtrl::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int row = RowAtY(help->pos().y());
    const int column = ColumnAtX(help->pos().x());
    const QRect cell = GetCellRect(row, column);
    if (cell.isEmpty())
    {
        QToolTip::hideText();
        return true;
    }
    if (const QString own = GetItemToolTip(row, column); !own.isEmpty())
    {
        // The rows' own tooltips are plain text (a header's, as sent), shown
        // as rich text, which the tooltip breaks into lines of a readable
        // width: plain text would stand on one line as wide as the screen.
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(own, Qt::WhiteSpaceNormal),
                           viewport(), cell);
        return true;
    }
    const QStyleOptionViewItem option = CellOption(row, column);
    const int needed =
        option.text.isEmpty()
            ? 0
            : style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width();
    // A cell's text comes from a message or a server: the toolkit must not
    // guess it to be rich text, which would load what its markup names.
    if (needed > cell.width())
        QToolTip::showText(help->globalPos(),
                           Qt::convertFromPlainText(option.text, Qt::WhiteSpacePre), viewport(),
                           cell);
    else
        QToolTip::hideText();
    return true;
}

void CListCtrl::SetSortableColumns(bool on)
{
    m_pHeader->setSectionsClickable(on);
}

void CListCtrl::SetSortIndicator(int column, bool ascending)
{
    m_pHeader->setSortIndicatorShown(column >= 0);
    m_pHeader->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

int CListCtrl::InsertColumn(int position, const QString& heading, int width)
{
    m_bSettingWidth = true;
    m_pColumns->AddColumn(position, heading);
    m_bSettingWidth = false;
    SetColumnWidth(position, width);
    if (QAccessible::isActive())
    {
        QAccessibleTableModelChangeEvent change(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&change);
    }
    return position;
}

void CListCtrl::SetColumnImage(int column, int image, const QString& name)
{
    m_pColumns->SetHeadingImage(column, image, name);
}

void CListCtrl::SetColumnWidth(int column, int width)
{
    const int before = m_pHeader->sectionSize(column);
    m_bSettingWidth = true;
    m_pHeader->resizeSection(column, std::max(width, 0));
    m_bSettingWidth = false;
    // A column that opens or closes changes which heading is the last one
    // shown, and so the divider of the one before it, which the header
    // repaints only from the resized column on.
    if ((before == 0) != (m_pHeader->sectionSize(column) == 0))
        m_pHeader->viewport()->update();
}

int CListCtrl::GetColumnWidth(int column) const
{
    return m_pHeader->sectionSize(column);
}

int CListCtrl::GetColumnCount() const
{
    return m_pColumns->columnCount();
}

QString CListCtrl::GetColumnHeading(int column) const
{
    return m_pColumns->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString CListCtrl::GetColumnName(int column) const
{
    return m_pColumns->Name(column);
}

void CListCtrl::SetImageList(const CImageList* images)
{
    m_pImages = images;
    m_pColumns->SetImages(images);
}

void CListCtrl::SetRows(const CListRows* rows)
{
    m_pRows = rows;
    DeleteAllItems();
}

void CListCtrl::SetFullRowSelect(bool on)
{
    m_bFullRow = on;
    viewport()->update();
}

void CListCtrl::DeleteAllItems()
{
    Reset(0);
}

void CListCtrl::ShowAllItems()
{
    Reset(m_pRows ? m_pRows->RowCount() : 0);
}

void CListCtrl::Reset(int rows)
{
    m_nRows = rows;
    m_selected.assign(size_t(m_nRows), false);
    m_nCurrent = m_nAnchor = -1;
    UpdateGeometries();
    viewport()->update();
    if (QAccessible::isActive())
    {
        QAccessibleTableModelChangeEvent change(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&change);
    }
}

void CListCtrl::RepaintImages()
{
    // The images are the first column's, wherever it stands.
    viewport()->update(QRect(m_pHeader->sectionViewportPosition(0), 0, m_pHeader->sectionSize(0),
                             viewport()->height()));
}

bool CListCtrl::HasRow(int row) const
{
    // The source may have lost rows since the count was fixed (the records
    // are emptied before a new listing arrives): those show nothing until
    // the next ShowAllItems.
    return row >= 0 && row < m_nRows && m_pRows && row < m_pRows->RowCount();
}

QString CListCtrl::GetItemText(int row, int subItem) const
{
    return HasRow(row) && subItem >= 0 && subItem < GetColumnCount() ? m_pRows->Text(row, subItem)
                                                                     : QString();
}

QString CListCtrl::GetItemToolTip(int row, int subItem) const
{
    return HasRow(row) ? m_pRows->ToolTip(row, subItem) : QString();
}

QString CListCtrl::GetItemDescription(int row) const
{
    return HasRow(row) ? m_pRows->Description(row) : QString();
}

int CListCtrl::GetItemImage(int row) const
{
    return HasRow(row) ? m_pRows->Image(row) : -1;
}

quintptr CListCtrl::GetItemData(int row) const
{
    return HasRow(row) ? m_pRows->Data(row) : 0;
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
