/*
 * Adapts QTabWidget for pages kept elsewhere: m_bQuiet is raised around this class's own tab
 * changes, so currentChanged is not passed on as SelChange.
 */
#include "platform/ui/TabCtrl.h"

#include <QStyle>
#include <QStyleOptionTabWidgetFrame>

CTabCtrl::CTabCtrl(QWidget* parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this,
            [this]
            {
                if (!m_bQuiet)
                    emit SelChange();
            });
}

// Inserting the first tab also selects it, which emits currentChanged inside insertTab; hence the
// quiet flag.
int CTabCtrl::InsertItem(int index, const QString& text)
{
    // Each tab gets an empty placeholder: the real pages lie over it.
    m_bQuiet = true;
    const int at = insertTab(index, new QWidget(this), text);
    m_bQuiet = false;
    return at;
}

void CTabCtrl::SetCurSel(int index)
{
    m_bQuiet = true;
    setCurrentIndex(index);
    m_bQuiet = false;
}

QRect CTabCtrl::GetDisplayRect() const
{
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
}
