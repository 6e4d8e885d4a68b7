// The list view's columns: their headings, widths and the sort indicator;
// and the widths of the texts the columns are fitted to.
#include "platform/ui/ListCtrlColumns.h"

#include <QAccessible>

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

void CListCtrl::GrowColumnsToTexts()
{
    for (int column = 0; column < GetColumnCount(); ++column)
    {
        int widest = GetColumnWidth(column);
        for (int row = 0; row < GetItemCount(); ++row)
            widest = std::max(widest, GetStringWidth(GetItemText(row, column)) + kCellTextMargin);
        SetColumnWidth(column, widest);
    }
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
