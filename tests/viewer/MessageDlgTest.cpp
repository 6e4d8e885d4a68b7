/*
 * Drives the viewer dialog with clicks and keys, and looks straight into its members, with a
 * settings folder and a temporary folder of its own for each test. Going to the HTML tab opens a
 * modal warning unless SupressHtmlWarning is set, so a test sets it or calls AnswerWarning()
 * before ClickTab(). The viewers of one test share m_settings, and values carry over from one to
 * the next; a fresh CSettings shows what was really stored.
 */
#include "viewer/MessageDlg.h"
#include "platform/ui/LogBox.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/Web.h"
#include "settings/Settings.h"
#include "tests/support/SampleMail.h"
#include "tests/support/ThreadCpu.h"
#include "viewer/HtmlWarn.h"
#include "viewer/ViewerPages.h"
#include "viewer/ViewerText.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace
{
// A whole exchange: the command, the reply, a header, the body and the closing dot. The tests
// below rely on the Text page dropping the first two lines and keeping the dot.
const QByteArray kTop = "top 3 5\r\n+OK\r\nFrom: a@example.org\r\n\r\n"
                        "<html><body><p>Hello</p></body></html>\r\n.\r\n";

class Viewer : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running. The folder behind m_tmp exists
    // before TMPDIR names it, and the viewer's temporary files then land inside it, where
    // TempFiles() finds them.
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid() && m_tmp.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    }

    // A viewer shown without a modal loop of its own, as Top would fill it.
    std::unique_ptr<CMessageDlg> Open(const QByteArray& text = kTop,
                                      std::optional<CMessagePreview> preview = {})
    {
        auto dlg = std::make_unique<CMessageDlg>();
        dlg->m_pSettings = &m_settings;
        dlg->m_strTitle = "Mailvane - Top 5 lines of Message 3";
        dlg->m_strText = text;
        dlg->m_preview = std::move(preview);
        // No modal loop runs here, so the events that show and lay out the window are delivered by
        // hand before a test measures anything.
        dlg->Create();
        QApplication::processEvents();
        return dlg;
    }

    // Answers the next HTML warning: ticks its box if asked, then OK or Cancel.
    void AnswerWarning(bool tick, int button)
    {
        // The warning blocks the click that opens it, so the answer has to be queued beforehand;
        // the timer fires inside the warning's own event loop. If no warning opens, it fires in
        // ClickTab()'s processEvents() instead and reports that.
        QTimer::singleShot(
            0,
            [this, tick, button]
            {
                auto* warn = qobject_cast<CHtmlWarn*>(QApplication::activeModalWidget());
                ASSERT_NE(warn, nullptr) << "no warning";
                ++m_nWarnings;
                EXPECT_FALSE(warn->Item<QCheckBox>(IDC_DONT_SHOW)->isChecked());
                if (tick)
                    QTest::mouseClick(warn->Item<QCheckBox>(IDC_DONT_SHOW), Qt::LeftButton);
                QTest::mouseClick(warn->Item<QPushButton>(button), Qt::LeftButton);
            });
    }

    static void ClickTab(CMessageDlg& dlg, int index)
    {
        QTabBar* bar = dlg.m_tabCtrl->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QApplication::processEvents();
    }

    // The pattern picks out the viewer's own files, so other files that a test puts into the
    // folder do not count.
    QStringList TempFiles() const { return QDir(m_tmp.path()).entryList({"~PLX*"}, QDir::Files); }

    QTemporaryDir m_config;
    QTemporaryDir m_tmp;
    // Viewers keep a pointer to this. They are locals of the test body, so they are gone before
    // the fixture is.
    CSettings m_settings;
    int m_nWarnings = 0;
};
} // namespace

TEST_F(Viewer, OpensOnTheMessageWithThreePagesOverTheTabs)
{
    auto dlg = Open();
    EXPECT_EQ(dlg->GetWindowText(), "Mailvane - Top 5 lines of Message 3");
    ASSERT_EQ(dlg->m_tabCtrl->count(), 3);
    EXPECT_EQ(dlg->m_tabCtrl->tabText(0), "Message");
    EXPECT_EQ(dlg->m_tabCtrl->tabText(1), "Text");
    EXPECT_EQ(dlg->m_tabCtrl->tabText(2), "HTML");
    EXPECT_EQ(dlg->m_tabCtrl->GetCurSel(), 0);
    CMessageTab* message = dlg->m_pMessageTab.get();
    CTextTab* text = dlg->m_pTextTab.get();
    CHtmlTab* html = dlg->m_pHtmlTab.get();
    // The lines below reach into the pages' controls, so a page that was not created ends the test
    // here.
    ASSERT_TRUE(message->IsCreated() && text->IsCreated() && html->IsCreated());
    EXPECT_TRUE(message->isVisible());
    EXPECT_FALSE(text->isVisible());
    EXPECT_FALSE(html->isVisible());
    EXPECT_EQ(text->m_editText->ToPlainText(),
              "From: a@example.org\n\n<html><body><p>Hello</p></body></html>\n.\n");
    // Children of the viewer, over the tab control's display area.
    const QRect area = dlg->m_tabCtrl->GetDisplayRect().translated(dlg->m_tabCtrl->pos());
    for (CDialog* page : std::initializer_list<CDialog*>{message, text, html})
    {
        EXPECT_EQ(page->parentWidget(), dlg.get());
        EXPECT_EQ(page->geometry(), area);
    }
    // A margin of 7 on each side takes 14 off the width and the height.
    EXPECT_EQ(message->m_reader->geometry(), QRect(7, 7, area.width() - 14, area.height() - 14));
    ClickTab(*dlg, 1);
    EXPECT_TRUE(text->isVisible());
    EXPECT_FALSE(message->isVisible());
    EXPECT_EQ(text->m_editText->geometry(), QRect(7, 7, area.width() - 14, area.height() - 14));
    // Showing the window again makes no second set of pages.
    dlg->hide();
    dlg->show();
    QApplication::processEvents();
    EXPECT_EQ(dlg->findChildren<CMessageTab*>().size(), 1);
    EXPECT_EQ(dlg->findChildren<CTextTab*>().size(), 1);
    EXPECT_EQ(dlg->findChildren<CHtmlTab*>().size(), 1);
    // Neither opening the viewer nor visiting the Text page writes a file; that waits for the HTML
    // page.
    EXPECT_TRUE(TempFiles().isEmpty());
}

// The Message page reads the letter as its sender wrote it, with the focus
// in its text; the HTML page renders the HTML part, decoded.
TEST_F(Viewer, TheMessagePageReadsTheLetterAndTheHtmlPageItsHtmlPart)
{
    const QByteArray letter = GreetingsFromCologne();
    // Set before the letter is read and shown, because the expected hour depends on it: Berlin is
    // at UTC+1 on 1 January.
    qputenv("TZ", "Europe/Berlin");
    // The transcript holds only the letter's first 200 bytes, which end within its headers, so the
    // body text and the attachment on the page can only come from the preview.
    auto dlg = Open("top 3 5\r\n+OK\r\n" + letter.left(200) + "\r\n.\r\n",
                    ReadMessagePreview(letter, true));
    // focusWidget() gives null while no window of the program is active.
    QApplication::setActiveWindow(dlg.get());
    const QString page = dlg->m_pMessageTab->m_reader->toPlainText();
    // The 844 is the attachment's encoded length, not its decoded 616 bytes: 824 base64 characters
    // in 11 lines, plus the 10 line ends of 2 bytes between them. The last line end belongs to the
    // boundary.
    for (const char* expected :
         {"From: Jürgen Müller <juergen@example.de>", "Cc: Bernd", "Subject: Grüße aus Köln",
          kCologneText, "Die Rechnung liegt bei.", "Rechnung.pdf (application/pdf, 844 Bytes)"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << page.toStdString();
    // 10:26 UTC is 11:26 in Cologne.
    EXPECT_TRUE(page.contains("11:26")) << page.toStdString();
    EXPECT_FALSE(page.contains(kRestNotFetched));
    EXPECT_EQ(QApplication::focusWidget(), dlg->m_pMessageTab->m_reader);

    // Without this, the click would open the modal warning and hang, since no answer is queued.
    m_settings.SupressHtmlWarning = 1;
    ClickTab(*dlg, 2);
    EXPECT_EQ(dlg->m_pHtmlTab->m_web->toPlainText(), QString::fromUtf8("Viele Grüße aus Köln"));
    qunsetenv("TZ");
}

// Text that is not HTML is not rendered as HTML: what stands in <...> stays.
// What a cut message left on the server is said.
TEST_F(Viewer, AMessageWithoutHtmlIsShownAsTheTextItIs)
{
    const QByteArray top = "top 3 1\r\n+OK\r\nFrom: a@example.org\r\nMIME-Version: 1.0\r\n"
                           "Content-Type: text/plain\r\n\r\nuse <b> for bold\r\n.\r\n";
    m_settings.SupressHtmlWarning = 1;
    // With no preview given, the Message page has only the transcript to go by, and must say that
    // there may be more.
    auto dlg = Open(top);
    EXPECT_TRUE(dlg->m_pMessageTab->m_reader->toPlainText().contains(kRestNotFetched));
    ClickTab(*dlg, 2);
    EXPECT_EQ(dlg->m_pHtmlTab->m_web->toPlainText().trimmed(), "use <b> for bold");
}

// Mail made to hurt opens, Message page and HTML page, within a second
// of the window thread's time (here the worst takes 0.4 s; the sanitizers' build is slower at
// everything), never holding the window longer. A line of 20 MB took 1.8 s
// before long lines were broken for showing.
TEST_F(Viewer, HostileMailShowsWhatItCanWithinASecond)
{
#ifdef __SANITIZE_ADDRESS__
    constexpr int kSecond = 4000;
#else
    constexpr int kSecond = 1000;
#endif
    const QByteArray head = "From: a@example.org\r\nMIME-Version: 1.0\r\n";
    QByteArray manyParts;
    // Each part is tiny, so the cost lies in their number and not in their size.
    for (int i = 0; i < 10000; ++i)
        manyParts += "--b\r\nContent-Type: application/octet-stream; name=p" +
                     QByteArray::number(i) + "\r\n\r\nx\r\n";
    // The tags are not closed: 1,000 rounds of four leave 4,000 elements open.
    QByteArray nested;
    for (int i = 0; i < 1000; ++i)
        nested += "<div><table><tr><td>";
    const struct
    {
        const char* name;
        QByteArray message;
    } cases[] = {
        {"a 20 MB line of text",
         head + "Content-Type: text/plain\r\n\r\n" + QByteArray(20 * 1024 * 1024, 'z')},
        {"a 20 MB line of HTML",
         head + "Content-Type: text/html\r\n\r\n<p>" + QByteArray(20 * 1024 * 1024, 'z')},
        {"HTML nested 1,000 deep", head + "Content-Type: text/html\r\n\r\n" + nested},
        {"10,000 parts",
         head + "Content-Type: multipart/mixed; boundary=b\r\n\r\n" + manyParts + "--b--\r\n"},
    };
    m_settings.SupressHtmlWarning = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The message is built before the clock starts. What is timed is reading the preview,
        // opening the window and switching to the HTML page, as far as this thread does the work.
        const int64_t start = ThreadCpuMs();
        auto dlg = Open(kTop, ReadMessagePreview(c.message, true));
        ClickTab(*dlg, 2);
        EXPECT_LT(ThreadCpuMs() - start, kSecond);
        // Being quick by showing nothing does not count.
        EXPECT_FALSE(dlg->m_pMessageTab->m_reader->toPlainText().isEmpty());
    }
}

// A screen reader reads the Message page: its text, line by line, and
// where the caret is.
TEST_F(Viewer, TheMessagePageReadsOutToAScreenReader)
{
    // The whole letter is in the transcript here, and the page has to decode it from there without
    // a preview.
    auto dlg = Open("top 3 5\r\n+OK\r\n" + GreetingsFromCologne() + ".\r\n");
    QAccessibleInterface* reader =
        QAccessible::queryAccessibleInterface(dlg->m_pMessageTab->m_reader);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->text(QAccessible::Name), "Message");
    QAccessibleTextInterface* text = reader->textInterface();
    ASSERT_NE(text, nullptr);
    const QString all = text->text(0, text->characterCount());
    EXPECT_TRUE(all.contains(QString::fromUtf8(kCologneText))) << all.toStdString();
    int start = 0;
    int end = 0;
    // The line may come with its line end, hence trimmed(). The letter itself begins with
    // Return-Path, so this also shows that the page starts with the sender instead.
    EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end).trimmed(),
              QString::fromUtf8("From: Jürgen Müller <juergen@example.de>"));
    EXPECT_EQ(text->cursorPosition(), 0);
}

TEST_F(Viewer, LayoutKeepsMarginsAndTheMinimumSize)
{
    auto dlg = Open();
    dlg->resize(500, 300);
    QApplication::processEvents();
    const QSize button = dlg->m_btnOK->size();
    // Centred at the bottom: 250 is half of the width of 500, and 7 is the margin below the
    // button.
    EXPECT_EQ(dlg->m_btnOK->pos(), QPoint(250 - button.width() / 2, 300 - button.height() - 7));
    // 486 is 500 less two margins. The 21 is three margins of 7: above the tabs, between tabs and
    // button, and below the button.
    EXPECT_EQ(dlg->m_tabCtrl->geometry(), QRect(7, 7, 486, 300 - button.height() - 21));
    const QSize frame = dlg->FrameExtra();
    // The minimum is meant for the outer window, so the frame is added to the inner size before
    // comparing: three buttons wide and eight high, plus margins.
    EXPECT_EQ(dlg->minimumSize() + frame, QSize(3 * button.width() + 14, 8 * button.height() + 21));
}

TEST_F(Viewer, PlacementIsRestoredWithBothSizesAndStoredOnlyByOk)
{
    const struct
    {
        const char* name;
        int width, height;
        bool restored;
    } placements[] = {{"both", 520, 400, true}, {"width only", 500, 0, false}};
    for (const auto& c : placements)
    {
        m_settings.MsgX = 40;
        m_settings.MsgY = 30;
        m_settings.MsgWidth = c.width;
        m_settings.MsgHeight = c.height;
        auto dlg = Open();
        // A stored size includes the frame, so it is compared with the outer rectangle. When one
        // dimension is 0, the other is ignored too: 500 by 0 opens at the default of 356 by 234
        // dialog units.
        if (c.restored)
            EXPECT_EQ(dlg->GetWindowRect().size(), QSize(c.width, c.height)) << c.name;
        else
            EXPECT_EQ(dlg->size(), dlg->MapDialogRect(0, 0, 356, 234).size()) << c.name;
    }

    // Escape on the OK button cancels: nothing taken, nothing saved.
    m_settings.MsgWidth = m_settings.MsgHeight = 0;
    {
        auto dlg = Open();
        dlg->m_btnOK->setFocus();
        QTest::keyClick(dlg->m_btnOK, Qt::Key_Escape);
        EXPECT_EQ(dlg->result(), IDCANCEL);
        // m_settings is the copy the dialog works on, and the fresh CSettings below is what was
        // saved; Cancel must leave both alone.
        EXPECT_EQ(m_settings.MsgWidth, 0);
        EXPECT_EQ(CSettings().MsgWidth, 0);
    }
    // Enter or Escape in a page closes through OK: taken and saved.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape})
    {
        // The first round leaves its width here. Back at 0, it is not restored on opening, and the
        // check of m_settings below cannot pass on a leftover.
        m_settings.MsgWidth = 0;
        auto dlg = Open();
        dlg->resize(530, 410);
        QApplication::processEvents();
        // The key goes straight to the Text page's editor, though the Message page is the one
        // showing. Escape means OK here, unlike on the button above.
        QTest::keyClick(dlg->m_pTextTab->m_editText, key);
        EXPECT_EQ(dlg->result(), IDOK);
        const QRect outer = dlg->GetWindowRect();
        EXPECT_EQ(m_settings.MsgWidth, outer.width());
        EXPECT_EQ(CSettings().MsgWidth, outer.width());
        EXPECT_EQ(CSettings().MsgHeight, outer.height());
    }
}

TEST_F(Viewer, TabLeavesThePage)
{
    auto dlg = Open();
    QApplication::setActiveWindow(dlg.get());
    dlg->m_pTextTab->m_editText->setFocus();
    QTest::keyClick(dlg->m_pTextTab->m_editText, Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // A plain text editor would take Tab as a character to type. The focus has to leave the page
    // yet stay inside the dialog.
    EXPECT_FALSE(dlg->m_pTextTab->isAncestorOf(focus));
    EXPECT_TRUE(dlg->isAncestorOf(focus));
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(Viewer, WarningDecidesTheSwitchAndTheOption)
{
    const struct
    {
        const char* name;
        bool tick;
        int button;
        // What is expected afterwards: the index of the current tab (1 is Text, 2 is HTML) and the
        // option in memory. A ticked box counts only together with OK.
        int page, supress;
        bool file;
    } cases[] = {
        {"OK", false, IDOK, 2, 0, true},
        {"OK ticked", true, IDOK, 2, 1, true},
        // Declined, the tab goes back to the page that was showing.
        {"Cancel", false, IDCANCEL, 1, 0, false},
        {"Cancel ticked", true, IDCANCEL, 1, 0, false},
    };
    for (const auto& c : cases)
    {
        // An earlier case may have left this at 1, and then no warning would appear.
        m_settings.SupressHtmlWarning = 0;
        auto dlg = Open();
        // Starting from Text and not from the first tab tells going back to the previous page from
        // falling back to the default one.
        ClickTab(*dlg, 1);
        AnswerWarning(c.tick, c.button);
        ClickTab(*dlg, 2);
        EXPECT_EQ(dlg->m_tabCtrl->GetCurSel(), c.page) << c.name;
        EXPECT_EQ(dlg->m_pHtmlTab->isVisible(), c.page == 2) << c.name;
        EXPECT_EQ(dlg->m_pTextTab->isVisible(), c.page == 1) << c.name;
        EXPECT_EQ(m_settings.SupressHtmlWarning, c.supress) << c.name;
        // The file is made only once the warning has been accepted.
        EXPECT_EQ(!dlg->m_strTempFile.isEmpty(), c.file) << c.name;
        // Not stored until the viewer's OK (or the main window's Exit).
        EXPECT_EQ(CSettings().SupressHtmlWarning, 0) << c.name;
    }
}

TEST_F(Viewer, OneFilePerViewerLoadedOnceAndGoneWithIt)
{
    auto first = Open();
    for (int i = 0; i < 2; ++i)
    {
        AnswerWarning(false, IDOK);
        ClickTab(*first, 2);
        ClickTab(*first, 1);
    }
    // OK without a tick holds for that one switch, so the second visit asks again.
    EXPECT_EQ(m_nWarnings, 2);
    // Two visits, one file: the second visit uses what the first one made.
    ASSERT_EQ(TempFiles().size(), 1);
    const QString path = first->m_strTempFile;
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Readable and writable by the owner alone, since the file holds someone's mail.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the HTML goes into the file, without the command, the reply, the header or the closing
    // dot.
    EXPECT_EQ(file.readAll(), "<html><body><p>Hello</p></body></html>");
    file.close();
    CWeb* web = first->m_pHtmlTab->m_web;
    EXPECT_EQ(web->toPlainText(), "Hello");

    // A later switch neither rewrites nor reloads: a changed file is not
    // picked up.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<html><body>Changed</body></html>");
    file.close();
    // From here on, switches need no queued answer.
    m_settings.SupressHtmlWarning = 1;
    ClickTab(*first, 2);
    EXPECT_EQ(web->toPlainText(), "Hello");

    auto second = Open();
    ClickTab(*second, 2);
    EXPECT_EQ(TempFiles().size(), 2);
    EXPECT_NE(second->m_strTempFile, path);
    // Destroying a viewer removes its own file and leaves that of the other one.
    second.reset();
    EXPECT_EQ(TempFiles(), QStringList{QFileInfo(path).fileName()});
    first.reset();
    EXPECT_TRUE(TempFiles().isEmpty());
}

TEST_F(Viewer, HtmlPageLoadsNothingTheMailNames)
{
    // A picture that exists on this machine, and ones elsewhere.
    const QString picture = m_tmp.path() + "/secret.png";
    QImage(4, 4, QImage::Format_RGB32).save(picture);
    // The relative name matters as much as the full address: the viewer's temporary file lies in
    // the same folder as the picture, so resolved against that file it would find it.
    const QByteArray text = "top 1 5\r\n+OK\r\n\r\n<html><head>"
                            "<link rel=stylesheet href=\"http://tracker.example/s.css\"></head>"
                            "<body><img src=\"file://" +
                            QFile::encodeName(picture) +
                            "\"><img src=\"secret.png\">"
                            "<img src=\"http://tracker.example/pixel.gif\">"
                            "<a href=\"file:///etc/passwd\">link</a></body></html>\r\n.\r\n";
    m_settings.SupressHtmlWarning = 1;
    auto dlg = Open(text);
    ClickTab(*dlg, 2);
    CWeb* web = dlg->m_pHtmlTab->m_web;
    QApplication::processEvents();
    const QStringList refused = [&]
    {
        QStringList urls;
        for (const QUrl& url : web->Refused())
            urls << url.toString();
        return urls;
    }();
    EXPECT_TRUE(refused.contains("http://tracker.example/pixel.gif"))
        << refused.join(' ').toStdString();
    // The relative name is reported as the mail wrote it, not resolved to a path.
    EXPECT_TRUE(refused.contains("secret.png")) << refused.join(' ').toStdString();
    EXPECT_TRUE(refused.contains("file://" + picture)) << refused.join(' ').toStdString();
    // In place of each picture, one transparent pixel.
    for (const QUrl& url : web->Refused())
    {
        const QImage image =
            web->document()->resource(QTextDocument::ImageResource, url).value<QImage>();
        EXPECT_EQ(image.size(), QSize(1, 1)) << url.toString().toStdString();
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << url.toString().toStdString();
    }
    // A click on the link stays on the page.
    const QString before = web->toPlainText();
    // find() returns the word selected, with the cursor at its end. Once the selection is cleared,
    // the cursor's rectangle marks the end of the link, and 4 pixels to the left the click lands
    // on its last letter.
    QTextCursor link = web->document()->find("link");
    ASSERT_FALSE(link.isNull());
    link.clearSelection();
    const QPoint at = web->cursorRect(link).center() - QPoint(4, 0);
    QTest::mouseClick(web->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(web->toPlainText(), before);
    // An empty source means that the page has not gone to any address.
    EXPECT_TRUE(web->source().isEmpty());
}
