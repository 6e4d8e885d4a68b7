/*
 * Shows a one-row list with a narrow and a wide column and asks for the tooltip over each cell by
 * sending the help event that a resting mouse would cause.
 */
#include "platform/ui/ListCtrl.h"

#include <QApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QPixmap>
#include <QToolTip>
#include <gtest/gtest.h>

namespace
{
class CTwoCells : public CListRows
{
public:
    int RowCount() const override { return 1; }
    QString Text(int, int column) const override
    {
        return column == 0 ? "A subject far too long for its column" : "short";
    }
    int Image(int) const override { return 0; }
    quintptr Data(int) const override { return 0; }
};

QString TooltipOver(CListCtrl& list, int column)
{
    const QRect cell = list.visualRect(list.model()->index(0, column));
    // The event carries the same point twice, in viewport and in screen coordinates. sendEvent
    // handles it before returning, so the tooltip can be read right after.
    QHelpEvent event(QEvent::ToolTip, cell.center(), list.viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(list.viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}
} // namespace

// A cell cut short shows "…" and its whole text in a tooltip; a cell that
// shows all of its text has no tooltip.
TEST(ListCtrl, ACutCellShowsItsWholeTextAsATooltip)
{
    CTwoCells rows;
    CListCtrl list;
    list.SetRows(&rows);
    list.InsertColumn(0, "Subject", 60);
    list.InsertColumn(1, "Size", 200);
    list.ShowAllItems();
    list.resize(400, 200);
    list.show();
    EXPECT_EQ(list.textElideMode(), Qt::ElideRight);
    // The uncut cell goes first: TooltipOver reports whatever tooltip is visible, and one left
    // from the cut cell would be taken for this cell's.
    EXPECT_EQ(TooltipOver(list, 1), "");
    EXPECT_EQ(TooltipOver(list, 0), "A subject far too long for its column");
}
