// The list view: its rows as the source gives them, where they are drawn
// and how; its tooltips. The columns, their header and the texts' widths
// are in ListCtrlColumns.cpp; the selection and the input that changes it
// in ListCtrlSelection.cpp.
#include "platform/ui/ListCtrl.h"

#include "platform/ui/Accessible.h"
#include "platform/ui/ListCtrlColumns.h"

#include <QAccessible>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>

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

void CListCtrl::SetEmptyText(const QString& text)
{
    if (text == m_strEmptyText)
        return;
    m_strEmptyText = text;
    // A screen reader hears it as what the empty list is about.
    setAccessibleDescription(text);
    viewport()->update();
}

void CListCtrl::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    if (m_nRows == 0 && !m_strEmptyText.isEmpty())
    {
        const int margin = fontMetrics().height();
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_strEmptyText);
        return;
    }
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
    // guess it to be rich text, which would load what its markup names. So
    // it goes as markup of our own, the text escaped, on one line as the
    // cell has it.
    if (needed > cell.width())
        QToolTip::showText(help->globalPos(),
                           "<p style=\"white-space:pre\">" + option.text.toHtmlEscaped() + "</p>",
                           viewport(), cell);
    else
        QToolTip::hideText();
    return true;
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
