#include "platform/ui/ListCtrl.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace
{
class CTwoCells : public CListRows
{
public:
    explicit CTwoCells(QString first = "A subject far too long for its column")
        : m_strFirst(std::move(first))
    {
    }
    int RowCount() const override { return 1; }
    QString Text(int, int column) const override { return column == 0 ? m_strFirst : "short"; }
    QString m_strFirst;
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
    const QRect cell = list.GetCellRect(0, column);
    QHelpEvent event(QEvent::ToolTip, cell.center(), list.viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(list.viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// What a person reads in the tooltip: its text as the tooltip renders it,
// rich or plain as the toolkit would take it.
QString TooltipReadOver(CListCtrl& list, int column)
{
    const QString tip = TooltipOver(list, column);
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument shown;
    shown.setHtml(tip);
    return shown.toPlainText();
}
// Rows "r0 c0", "r0 c1"... as many as asked for.
class CNumberedRows : public CListRows
{
public:
    explicit CNumberedRows(int count) : m_nCount(count) {}
    int RowCount() const override { return m_nCount; }
    QString Text(int row, int column) const override
    {
        return QString("r%1 c%2").arg(row).arg(column);
    }
    int Image(int) const override { return -1; }
    quintptr Data(int row) const override { return quintptr(row) + 1; }
    QString Description(int row) const override { return row == 2 ? "second" : QString(); }

    int m_nCount;
};

std::string Selected(const CListCtrl& list)
{
    std::string rows;
    for (const int row : list.GetSelectedItems())
        rows += (rows.empty() ? "" : " ") + std::to_string(row);
    return rows;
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
    EXPECT_EQ(TooltipOver(list, 1), "");
    EXPECT_EQ(TooltipReadOver(list, 0), "A subject far too long for its column");
    // A subject is text, whatever markup it holds: nothing it names is
    // loaded, and it reads as it was sent.
    CTwoCells hostile("<b>Bold</b> <img src=\"/dev/null\"> a subject far too long");
    ShowList(list, hostile, {});
    EXPECT_EQ(TooltipReadOver(list, 0), hostile.m_strFirst);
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

// The keys move the keyboard's row and select as in any list: the first
// key selects the row the keyboard came to, Shift extends from where the
// selection began, Ctrl moves without selecting and Space then toggles.
TEST(ListCtrl, TheKeysMoveAndSelectAsInAList)
{
    CNumberedRows rows(100);
    CListCtrl list;
    list.SetMultipleSelection(true);
    ShowList(list, rows, {{"One", 100}, {"Two", 100}});
    list.setFocus();
    QApplication::setActiveWindow(&list);
    const int page = list.viewport()->height() / list.RowHeight() - 1;
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string selected;
        int current;
    } steps[] = {
        {Qt::Key_Down, {}, "0", 0},
        {Qt::Key_Down, {}, "1", 1},
        {Qt::Key_Down, Qt::ShiftModifier, "1 2", 2},
        {Qt::Key_Down, Qt::ShiftModifier, "1 2 3", 3},
        {Qt::Key_Up, Qt::ShiftModifier, "1 2", 2},
        {Qt::Key_Down, Qt::ControlModifier, "1 2", 3},
        {Qt::Key_Down, Qt::ControlModifier, "1 2", 4},
        {Qt::Key_Space, Qt::ControlModifier, "1 2 4", 4},
        {Qt::Key_End, {}, "99", 99},
        {Qt::Key_Down, {}, "99", 99},
        {Qt::Key_Home, {}, "0", 0},
        {Qt::Key_Up, {}, "0", 0},
        {Qt::Key_PageDown, {}, std::to_string(page), page},
        {Qt::Key_A, Qt::ControlModifier, "", page}, // every row, counted below
    };
    for (const auto& s : steps)
    {
        QTest::keyClick(&list, s.key, s.modifiers);
        if (!s.selected.empty())
        {
            EXPECT_EQ(Selected(list), s.selected) << QTest::toString(s.key);
        }
        EXPECT_EQ(list.GetFocusedItem(), s.current) << QTest::toString(s.key);
        // The keyboard's row is always in sight.
        const QRect row = list.GetCellRect(s.current, 0);
        EXPECT_TRUE(list.viewport()->rect().contains(row)) << QTest::toString(s.key);
    }
    EXPECT_EQ(list.GetSelectedItems().size(), 100u);
    EXPECT_EQ(list.GetCurrentItem(), page);

    // Typing goes to the next row whose first column begins with what was
    // typed; a key that types nothing is the window's.
    // Keys a minute apart still make one word: a busy machine cannot part them.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(60000);
    QTest::keyClicks(&list, "R4");
    EXPECT_EQ(Selected(list), "40") << "the first after the keyboard's row";
    QTest::keyClicks(&list, "2");
    EXPECT_EQ(Selected(list), "42");
    QTest::keyClicks(&list, "x");
    EXPECT_EQ(Selected(list), "42") << "no row begins with r42x";
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(&list, &f5);
    EXPECT_FALSE(f5.isAccepted());
    QApplication::setKeyboardInputInterval(interval);

    // One at a time: Shift and Ctrl select the row they come to alone.
    list.SetMultipleSelection(false);
    list.SelectItems({5});
    QTest::keyClick(&list, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&list, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Selected(list), "7");
    QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selected(list), "7");
}

// A click selects its row alone, Ctrl+click adds or takes away, a drag
// selects from where it began to the row under the pointer, a click below
// the rows selects nothing; refilled rows have nothing selected.
TEST(ListCtrl, ClicksAndDragsSelectRows)
{
    CNumberedRows rows(30);
    CListCtrl list;
    list.SetMultipleSelection(true);
    ShowList(list, rows, {{"One", 100}});
    QWidget* area = list.viewport();
    const auto at = [&list](int row) { return list.GetCellRect(row, 0).center(); };
    QTest::mouseClick(area, Qt::LeftButton, {}, at(3));
    EXPECT_EQ(Selected(list), "3");
    QTest::mouseClick(area, Qt::LeftButton, Qt::ControlModifier, at(5));
    QTest::mouseClick(area, Qt::LeftButton, Qt::ControlModifier, at(3));
    EXPECT_EQ(Selected(list), "5");
    QTest::mousePress(area, Qt::LeftButton, {}, at(1));
    QMouseEvent move(QEvent::MouseMove, at(4), area->mapToGlobal(at(4)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    QTest::mouseRelease(area, Qt::LeftButton, {}, at(4));
    EXPECT_EQ(Selected(list), "1 2 3 4");
    EXPECT_EQ(list.GetCurrentItem(), 4);
    EXPECT_EQ(list.GetItemData(4), 5u);

    rows.m_nCount = 3;
    list.ShowAllItems();
    EXPECT_EQ(Selected(list), "");
    QTest::mouseClick(area, Qt::LeftButton, {}, at(1));
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(10, list.GetCellRect(2, 0).bottom() + 30));
    EXPECT_EQ(Selected(list), "");
    EXPECT_EQ(list.GetItemText(3, 0), "") << "past the rows shown";
}

// A screen reader finds a table: the headings, then the rows' cells with
// their texts and what a row says beyond them, and which rows are
// selected; cells it holds from before a refill are not read as others.
TEST(ListCtrl, AScreenReaderFindsATableOfCellsUnderItsHeadings)
{
    CNumberedRows rows(50);
    CListCtrl list;
    list.SetMultipleSelection(true);
    ShowList(list, rows, {{"One", 100}, {"Two", 100}});
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->role(), QAccessible::Table);
    QAccessibleTableInterface* table = view->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 50);
    EXPECT_EQ(table->columnCount(), 2);
    EXPECT_EQ(view->childCount(), 51 * 2);
    EXPECT_EQ(view->child(1)->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(view->child(1)->text(QAccessible::Name), "Two");

    QAccessibleInterface* cell = table->cellAt(2, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), "r2 c1");
    EXPECT_EQ(cell->text(QAccessible::Description), "second");
    EXPECT_EQ(view->indexOfChild(cell), 3 * 2 + 1);
    EXPECT_EQ(view->child(3 * 2 + 1), cell);
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->rowIndex(), 2);
    EXPECT_EQ(place->columnHeaderCells().value(0)->text(QAccessible::Name), "Two");
    const QRect shown = cell->rect();
    EXPECT_EQ(view->childAt(shown.center().x(), shown.center().y()), cell);

    list.SelectItems({2, 7});
    EXPECT_TRUE(cell->state().selected);
    list.setFocus();
    QApplication::setActiveWindow(&list);
    ASSERT_NE(view->focusChild(), nullptr);
    EXPECT_EQ(view->focusChild()->text(QAccessible::Name), "r2 c0");
    EXPECT_EQ(table->selectedRows(), (QList<int>{2, 7}));
    EXPECT_TRUE(table->unselectRow(2));
    EXPECT_EQ(Selected(list), "7");

    rows.m_nCount = 1;
    list.ShowAllItems();
    QAccessibleTableModelChangeEvent reset(&list, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&reset);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->cellAt(2, 1), nullptr);
    EXPECT_EQ(table->cellAt(0, 1)->text(QAccessible::Name), "r0 c1");
}

namespace
{
// The parts of a widget painted since it was made.
class CPaintedRegion : public QObject
{
public:
    explicit CPaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
    QRegion m_painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};
} // namespace

// A column that opens after the last shown one repaints the heading
// before it too, whose divider it now needs.
TEST(ListCtrl, AColumnThatOpensRepaintsTheDividerBeforeIt)
{
    CTwoCells rows;
    CListCtrl list;
    ShowList(list, rows, {{"#", 40}, {"Size", 60}, {"From", 0}});
    QApplication::processEvents();
    CPaintedRegion painted(list.header()->viewport());
    list.SetColumnWidth(2, 80);
    QApplication::processEvents();
    const int sizeEnd =
        list.header()->sectionViewportPosition(1) + list.header()->sectionSize(1) - 1;
    EXPECT_TRUE(painted.m_painted.contains(QPoint(sizeEnd, list.header()->height() / 2)))
        << painted.m_painted.boundingRect().x();
}

// The focus coming or going repaints what it changes, the focus frame and
// the chosen rows, not every row in sight.
TEST(ListCtrl, AFocusChangeRepaintsTheFocusedAndChosenRowsAlone)
{
    CNumberedRows rows(100);
    QWidget window;
    auto* list = new CListCtrl(&window);
    auto* other = new QLineEdit(&window);
    ShowList(*list, rows, {{"#", 40}, {"Size", 60}});
    other->move(0, 210);
    window.resize(400, 240);
    window.show();
    list->SelectItems({2});
    list->setFocus();
    QApplication::processEvents();
    CPaintedRegion painted(list->viewport());
    other->setFocus();
    QApplication::processEvents();
    list->setFocus();
    QApplication::processEvents();
    const QRect chosen = list->GetCellRect(2, 0);
    ASSERT_FALSE(painted.m_painted.isEmpty()) << "the focus frame is painted";
    EXPECT_TRUE(painted.m_painted.contains(chosen.center()));
    EXPECT_LE(painted.m_painted.boundingRect().height(), 2 * chosen.height())
        << "a whole viewport of " << list->viewport()->height() << " pixels";
}
