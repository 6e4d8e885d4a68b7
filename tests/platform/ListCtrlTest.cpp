#include "platform/ui/ListCtrl.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <QToolTip>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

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

// A cell with a tooltip of its own, as long as a header's verdicts can be.
class CLongTip : public CTwoCells
{
public:
    QString ToolTip(int, int) const override
    {
        QStringList verdicts;
        for (int i = 0; i < 40; ++i)
            verdicts << QString("spf=fail smtp.mailfrom=host%1.example.org").arg(i);
        return verdicts.join("; ");
    }
};

QString TooltipOver(CListCtrl& list, int column)
{
    const QRect cell = list.visualRect(list.model()->index(0, column));
    QHelpEvent event(QEvent::ToolTip, cell.center(), list.viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(list.viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}
// Shows rows in a list of 400 x 200 with these columns (heading, width).
void ShowList(CListCtrl& list, const CListRows& rows,
              std::initializer_list<std::pair<const char*, int>> columns)
{
    list.SetRows(&rows);
    int position = 0;
    for (const auto& [heading, width] : columns)
        list.InsertColumn(position++, heading, width);
    list.ShowAllItems();
    list.resize(400, 200);
    list.show();
}

// The font files this process has mapped: a face the toolkit read.
QStringList MappedFontFiles()
{
    QFile maps("/proc/self/maps");
    QStringList files;
    if (!maps.open(QIODevice::ReadOnly))
        return files;
    for (const QByteArray& line : maps.readAll().split('\n'))
    {
        const QByteArray file = line.mid(line.lastIndexOf(' ') + 1).toLower();
        if (file.endsWith(".ttf") || file.endsWith(".otf") || file.endsWith(".pfb"))
            files << QString::fromLocal8Bit(file);
    }
    files.removeDuplicates();
    return files;
}
} // namespace

// The headings are measured in the font they are drawn in, not in bold as
// the toolkit measures them: showing a list reads no bold face.
TEST(ListCtrl, ItsHeadingsAreMeasuredInTheFontTheyAreDrawnIn)
{
    const QStringList before = MappedFontFiles();
    if (!before.filter("bold").isEmpty())
        GTEST_SKIP() << "a bold face was read before: " << before.join(' ').toStdString();
    CTwoCells rows;
    CListCtrl list;
    ShowList(list, rows, {{"Subject", 60}});
    list.grab();
    const QStringList after = MappedFontFiles();
    EXPECT_FALSE(after.isEmpty()) << "no font file is mapped: this test sees nothing";
    EXPECT_TRUE(after.filter("bold").isEmpty()) << after.join(' ').toStdString();
    EXPECT_GE(list.header()->height(), list.header()->fontMetrics().height());
}

// A cell cut short shows "…" and its whole text in a tooltip; a cell that
// shows all of its text has no tooltip.
TEST(ListCtrl, ACutCellShowsItsWholeTextAsATooltip)
{
    CTwoCells rows;
    CListCtrl list;
    ShowList(list, rows, {{"Subject", 60}, {"Size", 200}});
    EXPECT_EQ(list.textElideMode(), Qt::ElideRight);
    EXPECT_EQ(TooltipOver(list, 1), "");
    EXPECT_EQ(TooltipOver(list, 0), "A subject far too long for its column");
}

// A long tooltip of a row's own breaks into lines of a readable width; its
// text stays as it was, none of it taken for markup.
TEST(ListCtrl, ALongTooltipWrapsAtAReadableWidth)
{
    CLongTip rows;
    CListCtrl list;
    ShowList(list, rows, {{"Junk", 60}});
    TooltipOver(list, 0);
    QWidget* tip = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            tip = widget;
    ASSERT_NE(tip, nullptr);
    const QFontMetrics metrics(tip->font());
    EXPECT_LE(tip->width(), metrics.averageCharWidth() * 100) << tip->width();
    EXPECT_GE(tip->height(), metrics.lineSpacing() * 5) << tip->height();
    EXPECT_TRUE(QToolTip::text().contains("spf=fail smtp.mailfrom=host39.example.org"));
    QToolTip::hideText();
}
