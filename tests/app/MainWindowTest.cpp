/*
 * Drives the main window through the WindowTest fixture and checks its geometry, texts, message
 * boxes and saved settings. A test that needs settings calls Store before Open, because the window
 * takes them up as it opens. Dialogs and menus run event loops of their own and hold up the call
 * that opened them, so a zero-delay timer is queued first; it fires inside that loop, looks at the
 * dialog and closes it. Expected sizes are mostly worked out from the live window or the screen,
 * so they hold with other fonts and resolutions. The moc include at the end belongs to the
 * Q_OBJECT class defined here.
 */
#include "app/MainLayout.h"
#include "help/AboutDlg.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/LogBox.h"
#include "tests/app/WindowFixture.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace
{
// Receives what the link label asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // In order of arrival and with repeats, so a test can count the presses as well as check the
    // address.
    QList<QUrl> opened;

public slots:
    // Has to be a slot: QDesktopServices finds it at run time by the name "Open" given to
    // setUrlHandler.
    void Open(const QUrl& url) { opened.append(url); }
};

// Gives the widths in column order, with 0 for a column that takes no room, so that one comparison
// covers the whole list.
std::vector<int> ColumnWidths(CListCtrl* list)
{
    std::vector<int> widths;
    for (int i = 0; i < list->GetColumnCount(); ++i)
        widths.push_back(list->GetColumnWidth(i));
    return widths;
}
} // namespace

using MainWindow = WindowTest;

TEST_F(MainWindow, FirstStartWithNothingStored)
{
    CInboxDlg& dlg = Open();
    // 354 by 265 are dialog units; MapDialogRect turns them into pixels for the font in use, so
    // the check is not tied to one font.
    EXPECT_EQ(dlg.size(), dlg.MapDialogRect(0, 0, 354, 265).size());
    EXPECT_EQ(dlg.GetWindowText(), "Mailvane");
    // No button covers another.
    const int buttons[] = {IDC_CONNECT,    IDC_STATUS,  IDC_LIST,       IDC_DETAILS,
                           IDC_RESET,      IDC_TOP,     IDC_MESSAGE_ID, IDC_DELETE,
                           IDC_DISCONNECT, IDC_SENDERS, IDC_BIN,        IDC_RULES,
                           IDC_HELP_MAIN,  IDOK};
    // Goes through every ordered pair, so an overlap is reported twice, once from each side. The a
    // == b test skips a button against itself, which would always intersect.
    for (const int a : buttons)
        for (const int b : buttons)
            EXPECT_TRUE(a == b || !dlg.GetItemRect(a).intersects(dlg.GetItemRect(b)))
                << a << ' ' << b;
    EXPECT_EQ(dlg.Item<QLineEdit>(IDC_TOPLINES)->text(), "5");
    // With no connection only these three can be used. The vectors are compared in order too, not
    // as sets.
    EXPECT_EQ(EnabledControls(), (std::vector<int>{IDC_CONNECT, IDC_HELP_MAIN, IDOK}));
    CListCtrl* list = dlg.ListView();
    const QStringList headings = {"ID", "Size", "From", "To", "Subject", "Sent"};
    for (int i = 0; i < headings.size(); ++i)
        EXPECT_EQ(list->GetColumnHeading(i), headings[i]);
    // Eight columns, two more than the headings checked above. Beyond ID and Size they start with
    // no width; a refresh gives the Subject column one only when there is a subject to show.
    EXPECT_EQ(ColumnWidths(list), (std::vector<int>{50, 60, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(dlg.HasTimer(CInboxDlg::kKeepAliveTimer));
    // The window's icon in both its drawn sizes, and the About box's.
    EXPECT_EQ(dlg.windowIcon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
    // Created but not run as a modal dialog, so its labels can be examined without a timer to
    // close it.
    CAboutDlg about;
    about.Create();
    const QList<QLabel*> labels = about.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel* label)
                            { return label->pixmap().size() == QSize(32, 32); }));
}

// Both width and height have to be nonzero for the placement to count. With 640 by 0 or 0 by 480
// the other stored numbers do not help: the window comes up in its template size.
TEST_F(MainWindow, StoredPlacementIsRestoredOnlyWithWidthAndHeight)
{
    const struct
    {
        int width, height;
        bool applied;
    } cases[] = {{640, 480, true}, {640, 0, false}, {0, 480, false}};
    for (const auto& c : cases)
    {
        Store(
            [&](CSettings& s)
            {
                s.MainX = 30;
                s.MainY = 40;
                s.MainWidth = c.width;
                s.MainHeight = c.height;
            });
        CInboxDlg& dlg = Open();
        if (c.applied)
            EXPECT_EQ(dlg.GetWindowRect(), QRect(30, 40, 640, 480));
        else
            EXPECT_EQ(dlg.size(), dlg.MapDialogRect(0, 0, 354, 265).size());
    }
}

TEST_F(MainWindow, EscapeEndsWithoutSaving)
{
    CInboxDlg& dlg = Open();
    // The key goes to the list and not to the window, so this also shows that Escape reaches the
    // dialog from a child control.
    QTest::keyClick(dlg.ListView(), Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), IDCANCEL);
    // Nothing was stored beforehand, so a file here would mean that Escape had saved.
    EXPECT_FALSE(SettingsFileExists());
}

TEST_F(MainWindow, ExitThatCannotSaveSaysSoAndStillEnds)
{
    // A file where the settings' folder belongs: not even root writes there.
    QFile blocker(m_config.path() + "/Quorvik");
    // Fatal, because without the blocking file the save would succeed and the checks below would
    // have nothing to look at.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // Closed but left on disk: a plain file under that name is what keeps a folder from being
    // created there.
    blocker.close();
    CInboxDlg& dlg = Open();
    Click(IDOK);
    // A failed save warns but does not hold the window open, unlike a bad Top lines number, which
    // refuses the exit.
    EXPECT_EQ(dlg.result(), IDOK);
    ASSERT_EQ(m_boxes.size(), 1u);
    // Only the start is compared, up to the colon after the full path of the settings file; the
    // rest of the text is left open.
    EXPECT_TRUE(m_boxes[0].text.startsWith("Your settings could not be saved to " +
                                           m_config.path() + "/Quorvik/Mailvane.conf: "))
        << m_boxes[0].text.toStdString();
    EXPECT_EQ(m_boxes[0].icon, MbIcon::Warning);
}

TEST_F(MainWindow, ASymlinkedKeyFileIsReplacedAndTheUserToldOnce)
{
    // The rename below needs a key file in place; its ASSERT stops the test if this store left
    // none.
    Store(
        [](CSettings& s)
        {
            s.Save = 1;
            s.Server = "pop.example.org";
            s.Pass = "secret";
        });
    // The key file moved elsewhere and a link to it in its place.
    const QString key = m_config.path() + "/Quorvik/Mailvane.key";
    const QString elsewhere = m_config.path() + "/elsewhere.key";
    ASSERT_TRUE(QFile::rename(key, elsewhere));
    // The key can still be reached through the link, so what the window objects to is the link and
    // not a missing file.
    ASSERT_TRUE(QFile::link(elsewhere, key));

    Open();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].text.contains(key + " that protects your saved password was a link"))
        << m_boxes[0].text.toStdString();
    // The password does not survive the replacement of the key: the settings come up without one.
    EXPECT_TRUE(m_pDlg->Settings().Pass.isEmpty());
    // isSymLink looks at the path itself and not at its target, so this shows that the link is
    // gone from the key's place.
    EXPECT_FALSE(QFileInfo(key).isSymLink());

    // The box of the first start has to go, or it would be counted against the second start, which
    // must be silent because the link is no longer there.
    m_boxes.clear();
    Open();
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(MainWindow, EnterOutsideAButtonIsExitAndOnAButtonPressesIt)
{
    CInboxDlg& dlg = Open();
    // On a focused push button Enter presses that button: About is not
    // one of them, Connect is, and it opens its dialog.
    bool connectOpened = false;
    // Queued before the key press, since the press does not return while the Connect dialog is
    // open. The timer fires in that dialog's event loop.
    QTimer::singleShot(0,
                       [&]
                       {
                           // The cast gives null when no modal window is up or it is another
                           // dialog; connectOpened then stays false and the test fails.
                           if (auto* connect =
                                   qobject_cast<CConnectDlg*>(QApplication::activeModalWidget()))
                           {
                               connectOpened = true;
                               connect->done(IDCANCEL);
                           }
                       });
    QTest::keyClick(Button(IDC_CONNECT), Qt::Key_Return);
    EXPECT_TRUE(connectOpened);
    // Enter was used up by the button: had it also counted as Exit, the window would be gone.
    EXPECT_TRUE(dlg.isVisible());

    // An edit box is no button, so Enter here ends the window with IDOK and saves, where Escape
    // ends it with IDCANCEL and does not.
    QTest::keyClick(dlg.Item<QLineEdit>(IDC_TOPLINES), Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_TRUE(SettingsFileExists());
}

TEST_F(MainWindow, TopLinesBoxRefusesWhatIsNotANumber)
{
    // 9 differs from the 5 shown when nothing is stored, so reading 9 back later proves that this
    // number was kept.
    Store([](CSettings& s) { s.TopLen = 9; });
    CInboxDlg& dlg = Open();
    // No row is selected, which leaves the box disabled; it is switched on by hand to stand as it
    // would with a message chosen.
    dlg.Item<QLineEdit>(IDC_TOPLINES)->setEnabled(true);
    // Letters, a minus sign, 4294967296, which is one more than an unsigned 32-bit number can
    // hold, and an empty box are each refused with one message.
    for (const char* text : {"abc", "-1", "4294967296", ""})
    {
        m_boxes.clear();
        dlg.Item<QLineEdit>(IDC_TOPLINES)->setText(text);
        EXPECT_FALSE(dlg.UpdateData(true)) << text;
        ASSERT_EQ(m_boxes.size(), 1u) << text;
        EXPECT_TRUE(m_boxes[0].text.contains("number")) << text;
    }
    // Exit with a bad number: refused, the window stays open, the last good
    // number is what is saved.
    m_boxes.clear();
    dlg.Item<QLineEdit>(IDC_TOPLINES)->setText("lots");
    Click(IDOK);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(m_boxes.empty());
    EXPECT_EQ(Stored().TopLen, 9);
    // Blanks around a number do no harm: " 12 " is accepted and stored as 12.
    dlg.Item<QLineEdit>(IDC_TOPLINES)->setText(" 12 ");
    Click(IDOK);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(Stored().TopLen, 12);
}

// Each case replaces the messages, refreshes and compares title, rows and widths. The title adds
// up only what is not marked deleted: of 5000 deleted and 1025 kept, 1025 remain, shown as 1 KB,
// while exactly 1024 is still given in bytes.
TEST_F(MainWindow, RefreshShowsRowsWidthsAndTotal)
{
    struct Record
    {
        // One size cannot exceed INT32_MAX, so the last case passes 2 GB by its sum: 2147483647
        // twice plus 1073741826 is 5368709120, exactly 5 times 1024 cubed. A 32-bit total would
        // overflow.
        int32_t size;
        bool deleted;
        const char* subject;
    };
    const struct
    {
        const char* name;
        std::vector<Record> records;
        const char* title;
        // Whether the Subject column gets a width. One record with a subject is enough, even a
        // deleted one.
        bool headerColumns;
    } cases[] = {
        {"empty", {}, "Mailvane - 0 Bytes", false},
        {"no headers yet", {{100, false, ""}, {200, false, ""}}, "Mailvane - 300 Bytes", false},
        {"exactly 1024", {{1000, false, "a"}, {24, false, ""}}, "Mailvane - 1024 Bytes", true},
        {"1025", {{1000, false, "a"}, {25, false, ""}}, "Mailvane - 1 KB", true},
        {"deleted not counted", {{5000, true, "gone"}, {1025, false, ""}}, "Mailvane - 1 KB", true},
        {"all deleted", {{5000, true, ""}, {7, true, ""}}, "Mailvane - 0 Bytes", false},
        {"beyond 2 GB",
         {{INT32_MAX, false, ""}, {INT32_MAX, false, ""}, {1073741826, false, ""}},
         "Mailvane - 5 GB",
         false},
    };
    CInboxDlg& dlg = Open();
    CListCtrl* list = dlg.ListView();
    for (const auto& c : cases)
    {
        // The window is shared by all the cases, so messages left from the one before would add to
        // the rows and the total.
        dlg.Messages().RemoveAll();
        int n = 0;
        for (const Record& r : c.records)
        {
            CMessageInfo record(++n, r.size);
            CMessageHeaders headers;
            headers.m_strSubject = r.subject;
            record.m_bDeleted = r.deleted;
            dlg.Messages().AddTail(record, headers);
        }
        dlg.RefreshMessageList();
        EXPECT_EQ(dlg.GetWindowText(), c.title) << c.name;
        ASSERT_EQ(list->GetItemCount(), int(c.records.size())) << c.name;
        int widestNumber = 0, widestSize = 0, widestSubject = 0;
        POSITION pos = dlg.Messages().GetHeadPosition();
        for (int row = 0; row < list->GetItemCount(); ++row)
        {
            // GetNext hands out the record and moves pos on, so the record's own position has to
            // be kept before the call.
            const POSITION here = pos;
            const CMessageInfo& record = dlg.Messages().GetNext(pos);
            // A row carries the position of its record, which leads back to the message whatever
            // row it stands in.
            EXPECT_EQ(list->GetItemData(row), reinterpret_cast<quintptr>(here)) << c.name;
            EXPECT_EQ(list->GetItemImage(row), record.m_bDeleted ? 1 : 0) << c.name;
            EXPECT_EQ(list->GetItemText(row, 0), QString::number(record.m_nNumber));
            EXPECT_EQ(list->GetItemText(row, 1),
                      QLocale().toString(record.DisplaySize()) + ' ' + record.Unit());
            widestNumber = std::max(widestNumber, list->GetStringWidth(list->GetItemText(row, 0)));
            widestSize = std::max(widestSize, list->GetStringWidth(list->GetItemText(row, 1)));
            widestSubject =
                std::max(widestSubject, list->GetStringWidth(list->GetItemText(row, 4)));
        }
        // A column is as wide as its widest text plus a margin, 35 for the ID and 20 for the
        // others measured here. The case without rows therefore expects 35 and 20.
        EXPECT_EQ(list->GetColumnWidth(0), widestNumber + 35) << c.name;
        EXPECT_EQ(list->GetColumnWidth(1), widestSize + 20) << c.name;
        // With no subject at all the column is 0 wide, without even the margin.
        EXPECT_EQ(list->GetColumnWidth(4), c.headerColumns ? widestSubject + 20 : 0) << c.name;
        // From, To and Sent are left empty in every case, so these columns have to stay closed.
        for (int column : {2, 3, 5})
            EXPECT_EQ(list->GetColumnWidth(column), 0) << c.name;
        for (int id : {IDC_TOP, IDC_TOPLINES, IDC_MESSAGE_ID, IDC_DELETE})
            EXPECT_FALSE(dlg.IsDlgItemEnabled(id)) << c.name;
    }
}

TEST_F(MainWindow, LayoutFollowsTheWindowAndKeepsItsMinimum)
{
    CInboxDlg& dlg = Open();
    const QSize start = dlg.GetWindowRect().size();
    dlg.resize(800, 600);
    // Lets the pending resize and layout events be handled before positions are read.
    QApplication::processEvents();
    const QRect connect = dlg.GetItemRect(IDC_CONNECT);
    const QRect topLines = dlg.GetItemRect(IDC_TOPLINES);
    // The control sizes depend on the font, so they are read from the window and passed in. What
    // is tested is that the window applies the answer of ComputeMainLayout, not the arithmetic
    // inside it.
    const MainLayout expected = ComputeMainLayout(
        800, 600, connect.width(), connect.height(), topLines.width(), topLines.height(),
        dlg.GetItemRect(IDC_FILTER_COUNT).width(), dlg.GetItemRect(IDC_ACCOUNT).width());
    EXPECT_EQ(dlg.GetItemRect(IDC_FILTER), expected.filter);
    EXPECT_EQ(dlg.GetItemRect(IDC_ACCOUNT), expected.account);
    EXPECT_EQ(dlg.GetItemRect(IDC_MESSAGES), expected.list);
    EXPECT_EQ(dlg.GetItemRect(IDC_LOG), expected.log);
    EXPECT_EQ(dlg.GetItemRect(IDOK).topLeft(), expected.exit);
    EXPECT_EQ(dlg.GetItemRect(IDC_TOPLINES).topLeft(), expected.topLines);

    // Far too small on purpose, so the size that results is the limit itself.
    dlg.resize(10, 10);
    QApplication::processEvents();
    // The resource's own size may lie a little below the minimum; the
    // window never gets smaller than either.
    const QSize minimum = MinimumMainWindowSize(connect.width(), connect.height());
    // boundedTo takes the smaller value of each dimension separately: a start of 500 by 400 and a
    // minimum of 520 by 390 would give 500 by 390.
    EXPECT_EQ(dlg.GetWindowRect().size(), minimum.boundedTo(start));
}

TEST_F(MainWindow, AboutEntriesOpenTheAboutBox)
{
    CInboxDlg& dlg = Open();
    // 16 and 31 are the ends of a group of numbers that differ only in their low four bits; 32,
    // tried below, is the first one past it.
    for (int command : {16, 31})
    {
        QString caption, version;
        QTimer::singleShot(0,
                           [&]
                           {
                               if (auto* about =
                                       qobject_cast<CAboutDlg*>(QApplication::activeModalWidget()))
                               {
                                   caption = about->GetWindowText();
                                   version = about->Item<QLabel>(IDC_VERSION)->text();
                                   QTest::keyClick(about, Qt::Key_Escape);
                               }
                           });
        // Comes back only after the timer has closed the box, so both texts are filled in by now.
        // If no box appeared they are empty and the checks fail.
        dlg.Dispatch(Notify::SysCommand, command);
        EXPECT_EQ(caption, "About Mailvane") << command;
        EXPECT_EQ(version, "2.00") << command;
    }
    // Another command opens nothing.
    bool opened = false;
    QTimer::singleShot(0, [&] { opened = QApplication::activeModalWidget() != nullptr; });
    dlg.Dispatch(Notify::SysCommand, 32);
    // No modal loop runs this time, so the timer has to be given its turn here; otherwise opened
    // would be false without anything having been looked at.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}

TEST_F(MainWindow, WindowMenuOffersAboutOnRightClickAndAltSpace)
{
    CInboxDlg& dlg = Open();
    for (const bool byKey : {false, true})
    {
        QStringList entries;
        bool aboutOpened = false;
        // Two loops follow one another: this timer fires while the menu is open, and the one it
        // queues fires while the About box is open.
        QTimer::singleShot(0,
                           [&]
                           {
                               auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                               // A fatal assertion in a lambda leaves only the lambda. The test
                               // goes on and fails again on the empty entries.
                               ASSERT_NE(menu, nullptr);
                               QAction* about = nullptr;
                               for (QAction* action : menu->actions())
                               {
                                   entries << (action->isSeparator() ? "-" : action->text());
                                   if (action->text() == "&About Mailvane...")
                                       about = action;
                               }
                               // Has to be queued before the trigger below, which does not return
                               // until the About box is closed.
                               QTimer::singleShot(0,
                                                  [&]
                                                  {
                                                      if (auto* box = qobject_cast<CAboutDlg*>(
                                                              QApplication::activeModalWidget()))
                                                      {
                                                          aboutOpened = true;
                                                          box->done(IDOK);
                                                      }
                                                  });
                               // The menu is closed before the action is triggered, so the About
                               // box does not come up under an open popup.
                               menu->close();
                               if (about)
                                   about->trigger();
                           });
        if (byKey)
            QTest::keyClick(dlg.ListView(), Qt::Key_Space, Qt::AltModifier);
        else
        {
            // The background: below the Disconnect button, above Help.
            const QRect gap(dlg.GetItemRect(IDC_DISCONNECT).bottomLeft() + QPoint(2, 10),
                            QSize(4, 4));
            // Carries the point twice, in the window's coordinates and in the screen's, as a real
            // right click does.
            QContextMenuEvent event(QContextMenuEvent::Mouse, gap.center(),
                                    dlg.mapToGlobal(gap.center()));
            QApplication::sendEvent(&dlg, &event);
        }
        EXPECT_EQ(entries, (QStringList{"&Close", "-", "&About Mailvane..."})) << byKey;
        EXPECT_TRUE(aboutOpened) << byKey;
    }
}

TEST_F(MainWindow, AboutLinkOpensItsTextOnPressWithTheHandCursor)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("http", &catcher, "Open");
    CAboutDlg about;
    about.Create();
    QLabel* link = about.Item<QLabel>(IDC_LINK);
    EXPECT_EQ(link->text(), "www.quorvik.example");
    EXPECT_EQ(link->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(link->cursor().hotSpot(), QPoint(13, 5));
    // Pressed close to the right edge, so the label answers there too and not only at its middle.
    // There is no release yet: the press alone has to open the link.
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(link->width() - 2, 2));
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl("http://www.quorvik.example")});
    QTest::mouseRelease(link, Qt::LeftButton);
    QTest::mousePress(link, Qt::LeftButton);
    EXPECT_EQ(catcher.opened.size(), 2) << "every press opens it again";
    // The handler is registered for the whole application while catcher lives only in this test,
    // so it is taken back before the test ends.
    QDesktopServices::unsetUrlHandler("http");
}

TEST_F(MainWindow, StoredPlacementIsUsedOnlyWhereAScreenIs)
{
    // QRect's right() and bottom() name the last pixel inside, hence the + 1 in the expected
    // positions. On a screen from 0 to 1919 the sliver is stored at 1909 with 11 pixels showing,
    // and is moved to 1920 - 100 = 1820.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize fresh = QSize(354, 265);
    // A placement that misses the screen or makes no sense is dropped; one that reaches it is kept
    // or adjusted. 2147483600 + 640 no longer fits an int, so the right edge cannot be had by
    // plain int addition. -1000000 + 1000100 ends at 100, still on a screen that starts at 0, so
    // that window is kept and cut to the screen's width.
    const struct
    {
        const char* name;
        int x, y, width, height;
        QRect expected; // empty: the template's size
        // Left at 0 it is treated like 100 here: a window partly on the screen stays where it was.
        // With 200, on a screen 1920 wide, x goes from 1819 to 1920 - 640 = 1280.
        int scale = 0;  // the scale factor it was stored at, in percent
    } cases[] = {
        {"near the integer limit", 2147483600, 40, 640, 480, {}},
        {"off every screen", -5000, -5000, 640, 480, {}},
        {"negative size", 30, 40, -640, 480, {}},
        {"partly on the screen", screen.right() - 100, 20, 640, 480,
         QRect(screen.right() - 100, 20, 640, 480)},
        {"larger than the screen", 0, 0, 32767, 32767,
         QRect(0, 0, std::min(32767, screen.width()), std::min(32767, screen.height()))},
        {"far to the left and wider than the screen", -1000000, 40, 1000100, 480,
         QRect(screen.x(), 40, screen.width(), 480)},
        {"title bar above the screen", 40, screen.y() - 400, 640, 480,
         QRect(40, screen.y(), 640, 480)},
        {"a sliver at the right edge", screen.right() - 10, 20, 640, 480,
         QRect(screen.right() + 1 - 100, 20, 640, 480)},
        // Made where a pixel was another size: the numbers mean other
        // places, so the window comes wholly onto the screen.
        {"partly on the screen, at another scale", screen.right() - 100, 20, 640, 480,
         QRect(screen.right() + 1 - 640, 20, 640, 480), 200},
        {"below the screen's middle, at another scale", 40, screen.bottom() - 100, 640, 480,
         QRect(40, screen.bottom() + 1 - 480, 640, 480), 150},
        {"partly on the screen, at this scale", screen.right() - 100, 20, 640, 480,
         QRect(screen.right() - 100, 20, 640, 480), 100},
    };
    for (const auto& c : cases)
    {
        Store(
            [&](CSettings& s)
            {
                s.MainX = c.x;
                s.MainY = c.y;
                s.MainWidth = c.width;
                s.MainHeight = c.height;
                s.MainScale = c.scale;
            });
        CInboxDlg& dlg = Open();
        // When the placement is refused only the size is compared; where the new window then
        // stands is left open.
        if (c.expected.isEmpty())
            EXPECT_EQ(dlg.size(), dlg.MapDialogRect(0, 0, fresh.width(), fresh.height()).size())
                << c.name;
        else
            EXPECT_EQ(dlg.GetWindowRect(), c.expected) << c.name;
    }
}

#include "MainWindowTest.moc"
