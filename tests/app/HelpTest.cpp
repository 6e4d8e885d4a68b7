/*
 * Checks the help from the tables that pair controls with topics to the windows that show the
 * text. A process-wide loader finds the compiled help file and remembers how its search ended, so
 * the fixture points it at the built file and resets it before and after each test. Beside the
 * loader, the fixture opens the same file by itself, to compare what a window shows with what the
 * file holds. The tests of the tables, the parsers and damaged files need no window and do without
 * the fixture.
 */
#include "app/InboxApp.h"
#include "help/AboutDlg.h"
#include "help/HelpFile.h"
#include "help/HelpWindow.h"
#include "help/HtmlHelp.h"
#include "res/HelpIds.h"
#include "tests/app/WindowFixture.h"
#include "viewer/MessageDlg.h"
#include "viewer/ViewerPages.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QtEndian>
#include <cstring>
#include <span>
#include <string>

namespace
{
const QString kBuiltHelpFile = MV_HELP_FILE;

// Copies a table into pairs, which compare by value and which a failed check can print. The
// closing {0, 0} row is copied too, so a table without its end mark fails.
std::vector<std::pair<uint32_t, uint32_t>> Rows(std::span<const HelpIdRow> table)
{
    std::vector<std::pair<uint32_t, uint32_t>> rows;
    for (const HelpIdRow& row : table)
        rows.emplace_back(row.control, row.topic);
    return rows;
}

// The help file as the build made it, found by a loader that starts afresh.
class Help : public WindowTest
{
protected:
    // The reset makes the loader forget a search made by an earlier test; without it the folders
    // set here might never be looked into. Opening the file directly does not count as an attempt
    // of the loader, which is why a test can still expect 0 attempts afterwards.
    void SetUp() override
    {
        WindowTest::SetUp();
        SetHelpFileFolders({QFileInfo(kBuiltHelpFile).absolutePath()});
        ResetHelpLoader();
        m_pFile = CHelpFile::Open(kBuiltHelpFile);
        ASSERT_NE(m_pFile, nullptr) << "the build made no help file";
    }
    // Leaves neither a loaded file nor a folder list behind, since both would outlive the fixture
    // and reach the next test.
    void TearDown() override
    {
        ResetHelpLoader();
        SetHelpFileFolders({});
        WindowTest::TearDown();
    }

    // Gives the help window on screen, or null. A closed window may still exist as a hidden
    // widget, so only a visible one counts. The caller does not own it.
    static CHelpWindow* HelpWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
        {
            if (auto* help = qobject_cast<CHelpWindow*>(w); help && help->isVisible())
                return help;
        }
        return nullptr;
    }

    // Presses F1 on a control and gives the text of the pop-up it shows.
    static QString PopupAfterF1(QWidget* control)
    {
        // F1 is answered for the control that has the focus, as when a user presses it.
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F1);
        auto* popup = control->findChild<QLabel*>("HelpPopup");
        // The words in brackets stand for a failure: they match no help text, so the caller's
        // comparison fails and prints what went wrong instead of the test crashing on a null
        // pointer.
        if (!popup || !popup->isVisible())
            return "(no pop-up)";
        // Copied before the key press, because closing the pop-up may change or drop its text.
        const QString text = popup->text();
        QTest::keyClick(popup, Qt::Key_Escape); // any key closes it
        return popup->isVisible() ? "(pop-up stayed)" : text;
    }

    // The expected side of the F1 checks: the text is looked up by topic in the fixture's own
    // file, not through the loader that the windows use.
    QString PopupText(int dialog, int control) const
    {
        return QString::fromUtf8(m_pFile->PopupText(HelpTopic(dialog, control)));
    }

    std::unique_ptr<CHelpFile> m_pFile;
};
} // namespace

// A topic is the dialog's number in the upper 16 bits, with the top bit set, and the control's
// number in the lower 16. Control 1000 is 0x3E8, so in the inbox window, 0x8066, it gives
// 0x806603E8. The values are written out rather than computed with HelpTopic, so a change to that
// formula is noticed here. The order of the rows counts as well.
TEST(HelpIds, TablesPairEachControlWithItsDialogsTopic)
{
    const std::vector<std::pair<uint32_t, uint32_t>> inbox = {{1000, 0x806603E8},
                                                              {1016, 0x806603F8},
                                                              {1018, 0x806603FA},
                                                              {1007, 0x806603EF},
                                                              {1024, 0x80660400},
                                                              {1008, 0x806603F0},
                                                              {1002, 0x806603EA},
                                                              {1021, 0x806603FD},
                                                              {1015, 0x806603F7},
                                                              {1017, 0x806603F9},
                                                              {1020, 0x806603FC},
                                                              {1013, 0x806603F5},
                                                              {1014, 0x806603F6},
                                                              {1041, 0x80660411},
                                                              {1045, 0x80660415},
                                                              {1050, 0x8066041A},
                                                              {0, 0}};
    // Only the low 16 bits of a control's number reach the topic: 0xFFFFFFFF ends up as FFFF, in
    // 0x8064FFFF.
    const std::vector<std::pair<uint32_t, uint32_t>> about = {{1012, 0x806403F4},
                                                              {1010, 0x806403F2},
                                                              {1014, 0x806403F6},
                                                              {0xFFFFFFFF, 0x8064FFFF},
                                                              {0, 0}};
    // The Security list, which came later, has a row of its own at the end.
    const std::vector<std::pair<uint32_t, uint32_t>> connect = {{1006, 0x808103EE},
                                                                {1004, 0x808103EC},
                                                                {1003, 0x808103EB},
                                                                {1005, 0x808103ED},
                                                                {1025, 0x80810401},
                                                                {1040, 0x80810410},
                                                                {1043, 0x80810413},
                                                                {1046, 0x80810416},
                                                                {1047, 0x80810417},
                                                                {1048, 0x80810418},
                                                                {1063, 0x80810427},
                                                                {1064, 0x80810428},
                                                                {0, 0}};
    // The Message page, which came later, has the viewer's first row.
    const std::vector<std::pair<uint32_t, uint32_t>> viewer = {
        {1044, 0x80830414}, {1019, 0x808303FB}, {0, 0}};
    EXPECT_EQ(Rows(kInboxHelpIds), inbox);
    EXPECT_EQ(Rows(kAboutHelpIds), about);
    EXPECT_EQ(Rows(kConnectHelpIds), connect);
    EXPECT_EQ(Rows(kMessageHelpIds), viewer);
}

// Reads the file that the build made, so a page, picture or pop-up text left out of the help
// project fails here.
TEST_F(Help, TheBuiltFileHasContentsTopicsPicturesAndEveryPopup)
{
    const auto& contents = m_pFile->Contents();
    // An ASSERT, because the next line reads the first entry without a check of its own.
    ASSERT_GE(contents.size(), 8u);
    EXPECT_EQ(contents[0].topic, "/index.htm");
    EXPECT_TRUE(std::any_of(contents.begin(), contents.end(),
                            [](const auto& e)
                            { return e.topic == "/connect.htm" && e.depth == 0; }));
    // The place in the list is left open, but the depth is not: 1 means that the page stands under
    // another entry.
    EXPECT_TRUE(std::any_of(contents.begin(), contents.end(),
                            [](const auto& e)
                            { return e.topic == "/security.htm" && e.depth == 1; }));
    QByteArray page, picture;
    // Asked for without the leading slash, the picture below with it: Read takes both forms.
    ASSERT_TRUE(m_pFile->Read("connect.htm", page));
    EXPECT_TRUE(page.contains("<h1>Connecting to your mail server</h1>"));
    ASSERT_TRUE(m_pFile->Read("/images/connect.png", picture));
    // The first four bytes of a PNG file show that binary data comes through unchanged. The escape
    // ends after 89 because P is not a hex digit.
    EXPECT_TRUE(picture.startsWith("\x89PNG"));
    EXPECT_FALSE(m_pFile->Read("/no-such.htm", page));

    for (std::span<const HelpIdRow> table :
         {std::span<const HelpIdRow>(kInboxHelpIds), std::span<const HelpIdRow>(kAboutHelpIds),
          std::span<const HelpIdRow>(kConnectHelpIds), std::span<const HelpIdRow>(kMessageHelpIds),
          std::span<const HelpIdRow>(kRulesHelpIds)})
    {
        // Leaves out the closing {0, 0} row, which has no text. An empty text for any other row
        // means that F1 on that control would have nothing to show.
        for (const HelpIdRow& row : table.first(table.size() - 1))
            EXPECT_FALSE(m_pFile->PopupText(row.topic).isEmpty()) << std::hex << row.topic;
    }
}

TEST(HelpFileText, PopupsAndContentsAreParsedAsWritten)
{
    // Covers hex and decimal topics and both kinds of line end. The lines of a topic are joined by
    // one space and the blank line at the end is dropped; a topic whose number cannot be read is
    // dropped with its text, which leaves two entries out of three.
    const auto popups = ParsePopups(".topic 0x80000001\nFirst line\nsecond line.\n\n"
                                    ".topic 17\r\nDecimal.\r\n.topic nonsense\nDropped.\n");
    EXPECT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups.at(0x80000001), "First line second line.");
    EXPECT_EQ(popups.at(17), "Decimal.");

    // Tag names come in both cases on purpose. The depth counts the enclosing lists from 0, so A
    // gets 0 and B, one list further in, gets 1. Paths gain a leading slash, and the third item is
    // left out because it names no page.
    const auto entries = ParseContents(
        R"(<ul><li><OBJECT type="text/sitemap"><param name="Name" value="A">)"
        R"(<param name="Local" value="a.htm"></object><UL><li><object type="text/sitemap">)"
        R"(<param name="Name" value="B"><param name="Local" value="sub/b.htm"></object></ul>)"
        R"(<li><object type="text/sitemap"><param name="Name" value="No page"></object></ul>)");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].title, "A");
    EXPECT_EQ(entries[0].topic, "/a.htm");
    EXPECT_EQ(entries[0].depth, 0);
    EXPECT_EQ(entries[1].topic, "/sub/b.htm");
    EXPECT_EQ(entries[1].depth, 1);
}

TEST_F(Help, TheFileIsLookedForOnceAndAFailureIsFinal)
{
    QTemporaryDir empty;
    // No reset is needed here: SetUp made one, and nothing has asked the loader for the file
    // since.
    SetHelpFileFolders({empty.path()});
    Open();
    EXPECT_EQ(ShowHtmlHelp(m_pDlg.get(), kHelpFile, HH_DISPLAY_TOC, 0), nullptr);
    EXPECT_EQ(HelpLoadAttempts(), 1);
    // The file turns up later in the run: it is not looked for again.
    QFile::copy(kBuiltHelpFile, empty.filePath(kHelpFile));
    // The button goes by the remembered failure too: the count stays at 1 although the file is now
    // in the folder.
    Click(IDC_HELP_MAIN);
    EXPECT_EQ(ShowHtmlHelp(m_pDlg.get(), kHelpFile, HH_DISPLAY_TOC, 0), nullptr);
    EXPECT_EQ(HelpLoadAttempts(), 1);
    EXPECT_EQ(HelpWindow(), nullptr);

    // Forgets the failure and sets the count back to 0, so the copied file is found at what is
    // again attempt 1.
    ResetHelpLoader();
    QWidget* first = ShowHtmlHelp(m_pDlg.get(), kHelpFile, HH_DISPLAY_TOC, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ShowHtmlHelp(m_pDlg.get(), kHelpConnectTopic, HH_DISPLAY_TOC, 0), first)
        << "one help window, reused";
    EXPECT_EQ(HelpLoadAttempts(), 1);
    // A name other than the program's own help file gives no window, even with a good file loaded.
    EXPECT_EQ(ShowHtmlHelp(m_pDlg.get(), "Other Help.chm", HH_DISPLAY_TOC, 0), nullptr);
}

// Damaged help files that chmlib cannot take: one whose directory chain
// loops back on itself, with no table of contents to find on the way
// (chmlib would walk it for ever), and ones whose compression settings
// make it divide by zero or write out of bounds.
TEST(HelpFileDamage, ADamagedHelpFileGivesNoHelpInsteadOfACrashOrAFreeze)
{
    QFile built(kBuiltHelpFile);
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    const std::string sound = built.readAll().toStdString();
    // Makes sure that the header fields read below lie inside the data.
    ASSERT_GT(sound.size(), 0x200u);
    // Goes through memcpy because an offset in the file need not be aligned for a 32-bit read. The
    // file stores its numbers in little-endian order on any machine. Nothing checks the offset, so
    // the four bytes must lie within the string.
    const auto number = [](const std::string& bytes, size_t at)
    {
        quint32 value = 0;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        return qFromLittleEndian(value);
    };
    const auto put = [](std::string& bytes, size_t at, quint32 value)
    {
        value = qToLittleEndian(value);
        std::memcpy(bytes.data() + at, &value, sizeof value);
    };
    const auto loopingDirectory = [&](std::string& bytes)
    {
        // Follows the file's own offsets: the header gives the place of the directory, the
        // directory gives its header's length, the size of a chunk and the number of the first
        // listing chunk. With chunks of 0x1000 bytes and a first listing of 1, the listing starts
        // 0x1000 past the first chunk. The two marks, ITSP and PMGL, confirm that the sums hit the
        // right places; otherwise the damage would land on other bytes and test something else.
        const size_t directory = number(bytes, 0x48);
        ASSERT_EQ(bytes.substr(directory, 4), "ITSP");
        const size_t chunks = directory + number(bytes, directory + 0x08);
        const quint32 first = number(bytes, directory + 0x20);
        const size_t listing = chunks + first * number(bytes, directory + 0x10);
        ASSERT_EQ(bytes.substr(listing, 4), "PMGL");
        // The listing's next chunk is itself, and no table of contents is
        // in it.
        put(bytes, listing + 0x10, first);
        // The new ending is as long as the old one, so no offset in the file moves. Since a
        // replaced name no longer matches, the search can go on from the same place.
        for (size_t at = bytes.find(".hhc"); at != std::string::npos; at = bytes.find(".hhc", at))
            bytes.replace(at, 4, ".hhx");
    };
    // The compression's control data: "LZXC", its version, the reset
    // interval and the window size (in units of 32 KB from version 2 on).
    const auto compression = [&](quint32 version, quint32 resetInterval, quint32 windowSize)
    {
        // The three numbers are captured by value because they are parameters, gone by the time
        // the returned function runs; put lives as long as the test and is taken by reference.
        return [&, version, resetInterval, windowSize](std::string& bytes)
        {
            const size_t at = bytes.find("LZXC");
            ASSERT_NE(at, std::string::npos);
            // The version decides what the window number means: 2 is 64 KB in version 2, but two
            // bytes in version 1.
            put(bytes, at + 4, version);
            put(bytes, at + 8, resetInterval);
            put(bytes, at + 12, windowSize);
        };
    };
    const struct
    {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"a looping directory", loopingDirectory},
        // chmlib divides by the window's size...
        {"a window of no size", compression(2, 2, 0)},
        // ...and decompresses with a window it failed to make.
        {"a window of two bytes", compression(1, 2, 2)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that the damage does not add up.
        std::string bytes = sound;
        c.damage(bytes);
        QTemporaryDir dir;
        QFile damaged(dir.filePath("damaged.chm"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(bytes.data(), qint64(bytes.size()));
        // Writes out what is still buffered; without this the file could be opened while part of
        // it is missing.
        damaged.close();
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(CHelpFile::Open(damaged.fileName()), nullptr);
        // Allows the wait that CHelpFile sets itself and two seconds more, so giving up in time
        // passes and an endless walk does not.
        EXPECT_LT(took.elapsed(), CHelpFile::kReadWaitMs + 2000);
    }
    // The sound file reads whole, whatever the case of a name.
    std::unique_ptr<CHelpFile> help = CHelpFile::Open(kBuiltHelpFile);
    // A good file still opens after three bad ones: a failed Open leaves nothing behind that stops
    // the next.
    ASSERT_NE(help, nullptr);
    QByteArray page;
    EXPECT_TRUE(help->Read("/CONNECT.HTM", page));
    EXPECT_TRUE(page.contains("<html") || page.contains("<HTML")) << page.left(200).data();
}

TEST_F(Help, HelpButtonsAndTheFrameworkOpenTheHelpWindow)
{
    // A desktop's font is larger than the offscreen one: the contents must
    // make room for whatever their entries need.
    const QFont before = QApplication::font();
    QFont larger = before;
    larger.setPointSizeF(before.pointSizeF() * 1.25);
    QApplication::setFont(larger);
    // The font belongs to the whole application, so the destructor puts it back even when an
    // ASSERT leaves the test early.
    const struct Restore
    {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore{before};
    Open();
    Click(IDC_HELP_MAIN);
    CHelpWindow* help = HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->CurrentTopic(), "/index.htm");
    EXPECT_EQ(help->ContentsTree()->topLevelItem(0)->text(0), "Welcome to Mailvane");
    EXPECT_TRUE(help->Browser()->toPlainText().contains("Mailvane looks into your mailbox on the server"));
    // No contents entry is cut.
    QApplication::processEvents();
    QTreeWidget* tree = help->ContentsTree();
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
    {
        const QRect row = tree->visualItemRect(*it);
        // The left edge of a row grows with its depth, so nested entries need more: an indent of
        // 40 and a text 150 wide need 190 pixels.
        const int needs = row.left() + tree->fontMetrics().horizontalAdvance((*it)->text(0));
        EXPECT_LE(needs, tree->viewport()->width()) << (*it)->text(0).toStdString();
    }
    // Closed between the steps, so that the next HelpWindow() can only find a window that the next
    // step has shown.
    help->close();
    QApplication::processEvents();

    Connect(
        [&](CConnectDlg& dlg)
        {
            QTest::mouseClick(dlg.Item<QPushButton>(IDC_HELP_CONNECT), Qt::LeftButton);
            dlg.done(IDCANCEL);
        });
    // Looked up after the dialog has ended: the help window must outlive the dialog whose button
    // opened it.
    help = HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->CurrentTopic(), "/connect.htm");
    // Links inside the file, Back and Forward.
    emit help->Browser()->anchorClicked(QUrl("security.htm"));
    EXPECT_EQ(help->CurrentTopic(), "/security.htm");
    emit help->Browser()->anchorClicked(QUrl("https://example.org/elsewhere.htm"));
    EXPECT_EQ(help->CurrentTopic(), "/security.htm") << "nothing from outside the file";
    // Leads to the Connect page, so the refused link left no step of its own in the history.
    help->Back();
    EXPECT_EQ(help->CurrentTopic(), "/connect.htm");
    help->Forward();
    EXPECT_EQ(help->CurrentTopic(), "/security.htm");
    help->close();
    QApplication::processEvents();

    CInboxApp::OnHelp(*m_pDlg);
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_EQ(HelpWindow()->CurrentTopic(), "/index.htm");
}

TEST_F(Help, F1ShowsThePopupTextOfTheControlInEachWindow)
{
    Open();
    EXPECT_EQ(PopupAfterF1(m_pDlg->GetDlgItem(IDC_LIST)), PopupText(IDD_INBOX_DIALOG, IDC_LIST));
    // A control without a row still gets a pop-up, with the fixed text kNoHelpTopic.
    EXPECT_EQ(PopupAfterF1(m_pDlg->GetDlgItem(IDOK)), kNoHelpTopic) << "Exit has no row";

    Connect(
        [&](CConnectDlg& dlg)
        {
            EXPECT_EQ(PopupAfterF1(dlg.GetDlgItem(IDC_USER)), PopupText(IDD_CONNECT, IDC_USER));
            EXPECT_EQ(PopupAfterF1(dlg.GetDlgItem(IDC_SAVE)), kNoHelpTopic);
            dlg.done(IDCANCEL);
        });

    // Create shows the dialog without a modal loop, so the checks can follow in line; the Connect
    // dialog above is modal and is checked from within a callback.
    CAboutDlg about(m_pDlg.get());
    about.Create();
    EXPECT_EQ(PopupAfterF1(about.GetDlgItem(IDC_LINK)), PopupText(IDD_ABOUTBOX, IDC_LINK));

    CMessageDlg viewer(m_pDlg.get());
    viewer.m_strText = "top 1 5\r\n+OK\r\nSubject: x\r\n.\r\n";
    viewer.Create();
    // The text box sits on a tab page, not on the dialog itself, but its topic is still built from
    // the dialog's number.
    QWidget* text = viewer.m_pTextTab->GetDlgItem(IDC_TEXT);
    EXPECT_EQ(PopupAfterF1(text), PopupText(IDD_MESSAGE, IDC_TEXT));
    // Ties the lookup to the table: 1019 is 0x3FB, which under 0x8083 gives this value.
    EXPECT_EQ(HelpTopic(IDD_MESSAGE, IDC_TEXT), 0x808303FBu);
}

TEST_F(Help, F1OnAWindowMenuEntryShowsNothing)
{
    Open();
    bool asked = false;
    // Set before the key press because the open menu runs its own event loop and holds up the
    // lines after it; the timer fires inside that loop and has to close the menu.
    QTimer::singleShot(0,
                       [&]
                       {
                           auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                           ASSERT_NE(menu, nullptr);
                           menu->setActiveAction(menu->actions().last());
                           QTest::keyClick(menu, Qt::Key_F1);
                           asked = true;
                           // F1 must neither close the menu nor put another pop-up over it.
                           EXPECT_EQ(QApplication::activePopupWidget(), menu);
                           menu->close();
                       });
    QTest::keyClick(m_pDlg->GetDlgItem(IDC_LIST), Qt::Key_Space, Qt::AltModifier);
    // Without this the test would pass even if no menu had opened, as the checks in the timer
    // would then not have run to the end.
    EXPECT_TRUE(asked);
    EXPECT_EQ(HelpWindow(), nullptr);
    EXPECT_EQ(HelpLoadAttempts(), 0) << "a menu entry asks nothing of the help file";
}
