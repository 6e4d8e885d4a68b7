/*
 * Plays the message commands against a scripted POP3 server: a test lists the exact commands it
 * expects with their answers, and Start puts the login and a listing of three messages in front. A
 * command that is missing, extra or out of order breaks the script, which ExpectScriptPlayed
 * reports at the end. Opening the viewer takes two exchanges, one for its Message page and then
 * the Top the user asked for. The viewer is modal, so WhenModal gets its handler before the click
 * that opens it, and the handler has to close it.
 */
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/Web.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/FakePop3Server.h"
#include "tests/support/SampleMail.h"
#include "viewer/MessageDlg.h"
#include "viewer/ViewerPages.h"

#include <QClipboard>
#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using Server = CFakePop3Server;
using Steps = std::vector<Server::Step>;

namespace
{
// MessageControlsEnabled walks this list, so with everything enabled its result equals it, order
// included.
const std::vector<int> kMessageControls = {IDC_TOP, IDC_TOPLINES, IDC_MESSAGE_ID, IDC_DELETE};

// Three messages of 1000, 2000 and 3000 bytes.
Steps LoginAndList()
{
    // The three sizes add up to 6000 bytes, the total that the titles below start from.
    return Server::Login() +
           Steps{Server::Expect("list"),
                 Server::Send("+OK 3 messages\r\n1 1000\r\n2 2000\r\n3 3000\r\n.\r\n")};
}

// What the viewer's Message page fetches first of a message of the budget
// or less: all of it.
Steps Preview(int number, const QByteArray& answer)
{
    // TOP's second argument counts body lines, so a message with no more lines than that arrives
    // complete.
    return {Server::Expect("top " + QByteArray::number(number) + " 131072"), Server::Send(answer)};
}

// Details asks for the server's capabilities first; this one has none.
Steps NoCapabilities()
{
    // Without PIPELINING on offer the TOPs go out one by one, which lets a script put each answer
    // right after its command.
    return {Server::Expect("capa"), Server::Send("-ERR unknown command\r\n")};
}

class MessageCommands : public WindowTest
{
protected:
    // Opens the main window and logs in to a server that plays the login,
    // the listing and then the steps given.
    void Start(const Steps& steps, int keepAliveMs = CInboxDlg::kKeepAlivePeriodMs)
    {
        // The server has to exist before the login, which needs its port.
        m_pServer = std::make_unique<Server>(LoginAndList() + steps);
        // The period is handed over as the window opens; one test shortens it to 200 ms so that a
        // keep-alive comes while it waits.
        Open(keepAliveMs);
        LogIn(m_pServer->Port());
        ASSERT_TRUE(m_pDlg->IsConnected());
    }

    // The per-message controls that are enabled.
    std::vector<int> MessageControlsEnabled() const
    {
        std::vector<int> enabled;
        for (int id : kMessageControls)
        {
            if (m_pDlg->IsDlgItemEnabled(id))
                enabled.push_back(id);
        }
        return enabled;
    }

    // One image for each row from the top, 1 for marked and 0 for not: {1, 0, 0} means that only
    // the first row is marked.
    std::vector<int> Images() const
    {
        std::vector<int> images;
        for (int row = 0; row < m_pDlg->ListView()->GetItemCount(); ++row)
            images.push_back(m_pDlg->ListView()->GetItemImage(row));
        return images;
    }

    // Belongs at the end of a test: a step that the window never reached leaves the script
    // unfinished and fails here.
    void ExpectScriptPlayed()
    {
        EXPECT_TRUE(m_pServer->WaitDone()) << m_pServer->Failure().toStdString();
    }

    // Held by the fixture so that the server outlives Start and answers until the test is over.
    std::unique_ptr<Server> m_pServer;
};
} // namespace

// Status and Message ID show their exchange, and a line in words beside
// the server's answer; nothing else changes.
TEST_F(MessageCommands, StatusAndMessageIdShowTheirExchangeAndSayItInWords)
{
    Start({Server::Expect("stat"), Server::Send("+OK 3 6000\r\n"), Server::Expect("uidl 2"),
           Server::Send("+OK 2 QQ8a7\r\n")});
    const QString title = m_pDlg->GetWindowText();
    Click(IDC_STATUS);
    // The leading dot is the end of the listing, so the comparison also shows that nothing was
    // logged between the login and stat. The byte count is written in the user's locale, hence the
    // call for 6000.
    EXPECT_TRUE(m_pDlg->Log().endsWith(".\r\nstat\r\n+OK 3 6000\r\n3 messages, " +
                                       QLocale().toString(6000).toUtf8() + " bytes in all\r\n"))
        << m_pDlg->Log().toStdString();
    // The title and the rows come from the listing; the totals in the answer to stat leave them
    // alone.
    EXPECT_EQ(m_pDlg->GetWindowText(), title);
    EXPECT_EQ(m_pDlg->ListView()->GetItemCount(), 3);

    ClickRow(1);
    Click(IDC_MESSAGE_ID);
    // Starts with the end of the Status line, so the two exchanges must follow each other directly
    // in the log.
    EXPECT_TRUE(m_pDlg->Log().endsWith(
        "in all\r\nuidl 2\r\n+OK 2 QQ8a7\r\nMessage 2's unique id is QQ8a7\r\n"))
        << m_pDlg->Log().toStdString();
    ExpectScriptPlayed();
}

TEST_F(MessageCommands, ClicksAndKeysSetThePerMessageControls)
{
    // The script knows only message 3, so Message ID works at the end only if it takes the row
    // reached with the arrow key and not the one clicked before.
    Start({Server::Expect("uidl 3"), Server::Send("+OK 3 x\r\n")});
    EXPECT_TRUE(MessageControlsEnabled().empty());
    ClickRow(0);
    EXPECT_EQ(MessageControlsEnabled(), kMessageControls);
    // Row -1 is a click on the empty part of the list, which clears the selection.
    ClickRow(-1);
    EXPECT_EQ(m_pDlg->ListView()->GetSelectedItem(), -1);
    EXPECT_TRUE(MessageControlsEnabled().empty());
    ClickRow(1);
    // The arrow keys move the selection, the controls follow it, and the
    // commands act on the row now selected.
    QTest::keyClick(m_pDlg->ListView(), Qt::Key_Down);
    EXPECT_EQ(m_pDlg->ListView()->GetSelectedItem(), 2);
    EXPECT_EQ(MessageControlsEnabled(), kMessageControls);
    Click(IDC_MESSAGE_ID);
    ExpectScriptPlayed();
}

TEST_F(MessageCommands, DeleteMarksAndResetClears)
{
    const QByteArray marked = "-ERR message 1 already deleted\r\n";
    // Deleting a marked message again still tries uidl and retr first, and goes on to dele
    // although both are refused; the script has to hold all three.
    Start(Server::CopiedAndMarked(1, "+OK message 1 deleted\r\n", true) +
          Steps{Server::Expect("uidl 1"), Server::Send(marked), Server::Expect("retr 1"),
                Server::Send(marked), Server::Expect("dele 1"), Server::Send(marked)} +
          Server::CopiedAndMarked(2, "+OK message 2 deleted\r\n") +
          Steps{Server::Expect("rset"), Server::Send("+OK\r\n"), Server::Expect("quit"),
                Server::Send("+OK bye\r\n")});
    // The title drops the fraction: 6000 / 1024 is 5.86 and shows as 5, later 5000 gives 4.88 and
    // shows as 4, and 3000 gives 2.93 and shows as 2.
    EXPECT_EQ(m_pDlg->GetWindowText(), "Mailvane - 5 KB"); // 6000 bytes

    ClickRow(0);
    Click(IDC_DELETE);
    EXPECT_EQ(Images(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(m_pDlg->GetWindowText(), "Mailvane - 4 KB"); // 5000 bytes
    // A deletion that succeeds also clears the selection, so the next command needs a new click
    // first.
    EXPECT_TRUE(MessageControlsEnabled().empty());
    EXPECT_EQ(m_pDlg->ListView()->GetSelectedItem(), -1);

    // Refused: only the log changes; the row stays selected.
    ClickRow(0);
    Click(IDC_DELETE);
    EXPECT_TRUE(m_pDlg->Log().endsWith("dele 1\r\n-ERR message 1 already deleted\r\n"));
    EXPECT_EQ(Images(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(m_pDlg->ListView()->GetSelectedItem(), 0);
    EXPECT_EQ(MessageControlsEnabled(), kMessageControls);

    ClickRow(1);
    Click(IDC_DELETE);
    EXPECT_EQ(Images(), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(m_pDlg->GetWindowText(), "Mailvane - 2 KB"); // 3000 bytes

    // Takes back the marks on both rows at once, and the sizes of messages 1 and 2 count in the
    // title again.
    Click(IDC_RESET);
    EXPECT_EQ(Images(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(m_pDlg->GetWindowText(), "Mailvane - 5 KB"); // 6000 bytes
    Click(IDC_DISCONNECT);
    EXPECT_TRUE(m_boxes.empty()) << "nothing pending after Reset";
    ExpectScriptPlayed();
}

TEST_F(MessageCommands, DisconnectAsksWhileDeletionsArePending)
{
    Start(Server::CopiedAndMarked(3, "+OK\r\n", true) +
          Steps{Server::Expect("quit"), Server::Send("+OK bye\r\n")});
    ClickRow(2);
    Click(IDC_DELETE);
    // The fixture gives this answer to the question. After No nothing may be sent: the script
    // holds a single quit, which the second Disconnect needs.
    m_nAnswer = IDNO;
    Click(IDC_DISCONNECT);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].caption, "Mailvane");
    EXPECT_TRUE(m_pDlg->IsConnected());
    m_nAnswer = IDYES;
    Click(IDC_DISCONNECT);
    EXPECT_FALSE(m_pDlg->IsConnected());
    ExpectScriptPlayed();
}

TEST_F(MessageCommands, TopShowsTheAnswerAndLogsItAfterTheViewerCloses)
{
    const QByteArray answer = "+OK\r\nSubject: three\r\n\r\nline 1\r\n.\r\n";
    // The viewer opens twice and takes two exchanges each time, the Message page's first. The
    // second time both are refused.
    Start(Preview(3, answer) + Steps{Server::Expect("top 3 5"), Server::Send(answer)} +
          Preview(3, "-ERR no such message\r\n") +
          Steps{Server::Expect("top 3 5"), Server::Send("-ERR no such message\r\n")});
    ClickRow(2);
    // Stays false if the viewer never opens; without it the checks inside the handler would simply
    // be skipped and the test would pass.
    bool shown = false;
    WhenModal<CMessageDlg>(
        [&](CMessageDlg& viewer)
        {
            shown = true;
            EXPECT_EQ(viewer.GetWindowText(), "Mailvane - Top 5 lines of Message 3");
            // An accepted answer is shown without its +OK line and without the command. The
            // refused one below is shown with both, so the user can see what was asked.
            EXPECT_EQ(viewer.m_strText, "Subject: three\r\n\r\nline 1\r\n.\r\n");
            // Not in the log yet: the exchange is added once the viewer has closed.
            EXPECT_FALSE(m_pDlg->Log().contains("top 3 5"));
            ClickOk(viewer);
        });
    Click(IDC_TOP);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(m_pDlg->Log().endsWith("top 3 5\r\n" + answer));
    // The Message page's exchanges are not the user's: they stay out of the log.
    EXPECT_FALSE(m_pDlg->Log().contains("131072"));

    // A Top lines text that is no number: the message, then the last number
    // accepted; a refused Top still opens the viewer, on the whole exchange.
    ClickRow(2);
    // The 5 used before is still the last good number, which is why the script expects "top 3 5"
    // again.
    m_pDlg->Item<QLineEdit>(IDC_TOPLINES)->setText("five");
    WhenModal<CMessageDlg>(
        [&](CMessageDlg& viewer)
        {
            EXPECT_EQ(viewer.m_strText, "top 3 5\r\n-ERR no such message\r\n");
            ClickOk(viewer);
        });
    Click(IDC_TOP);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].text.contains("number"));
    ExpectScriptPlayed();
}

// A message marked for deletion says so above it on the Message page: a
// server that holds the marks gives it no more, and the page says why.
TEST_F(MessageCommands, AMarkedMessageSaysSoInTheViewer)
{
    const QByteArray refused = "-ERR message 2 is deleted\r\n";
    Start(Server::CopiedAndMarked(2, "+OK\r\n", true) + Preview(2, refused) +
          Steps{Server::Expect("top 2 5"), Server::Send(refused)});
    ClickRow(1);
    Click(IDC_DELETE);
    // Delete has cleared the selection, so the row has to be clicked again before Top can act on
    // it.
    ClickRow(1);
    bool shown = false;
    WhenModal<CMessageDlg>(
        [&](CMessageDlg& viewer)
        {
            shown = true;
            EXPECT_TRUE(viewer.m_pMessageTab->m_strReadable.startsWith(
                "This message is marked for deletion; Reset brings it back.\n\n"))
                << viewer.m_pMessageTab->m_strReadable.toStdString();
            EXPECT_EQ(viewer.m_strText, "top 2 5\r\n" + refused) << "the Text page as it was";
            ClickOk(viewer);
        });
    Click(IDC_TOP);
    EXPECT_TRUE(shown);
    ExpectScriptPlayed();
}

// The viewer goes through the list without closing: Next, Alt+Left back,
// and Delete, which marks the message and shows the next one; the list's
// choice follows it.
TEST_F(MessageCommands, TheViewerGoesThroughTheListAndDeletesOnTheWay)
{
    const auto letter = [](int n)
    { return "+OK\r\nSubject: Letter " + QByteArray::number(n) + "\r\n\r\nHi\r\n.\r\n"; };
    // What it takes to show message n once: the Message page's fetch, then the user's Top of 5
    // lines.
    const auto read = [&](int n)
    {
        return Preview(n, letter(n)) + Steps{Server::Expect("top " + QByteArray::number(n) + " 5"),
                                             Server::Send(letter(n))};
    };
    // The order is the way through the viewer: open 1, Next to 2, back to 1, delete 1, which
    // brings up 2 again. Each message is fetched anew whenever it is shown.
    Start(read(1) + read(2) + read(1) + Server::CopiedAndMarked(1, "+OK\r\n", true) + read(2));
    ClickRow(0);
    QStringList titles;
    // Each flag starts at the opposite of what is expected, so a handler that never ran cannot
    // pass for a success.
    bool previousAtFirst = true, deleteShown = false, topAfterNext = false;
    int chosenAfterNext = -1;
    WhenModal<CMessageDlg>(
        [&](CMessageDlg& viewer)
        {
            // Its pages are there, as a person sees them, before it moves on.
            ASSERT_TRUE(WaitFor([&] { return viewer.m_pMessageTab->IsCreated(); }));
            deleteShown = viewer.GetDlgItem(IDC_VIEW_DELETE)->isVisible();
            previousAtFirst = viewer.IsDlgItemEnabled(IDC_VIEW_PREV);
            titles << viewer.GetWindowText();
            QTest::mouseClick(viewer.Item<QPushButton>(IDC_VIEW_NEXT), Qt::LeftButton);
            titles << viewer.GetWindowText();
            // Next has moved the main window's choice as well, to row 1, which is message 2.
            chosenAfterNext = m_pDlg->ListView()->GetCurrentItem();
            topAfterNext = m_pDlg->IsDlgItemEnabled(IDC_TOP);
            // Sent to the reading pane, so Alt+Left has to work from inside the text and not only
            // from the viewer's buttons.
            QTest::keyClick(static_cast<QWidget*>(viewer.m_pMessageTab->m_reader), Qt::Key_Left,
                            Qt::AltModifier);
            titles << viewer.GetWindowText();
            QTest::mouseClick(viewer.Item<QPushButton>(IDC_VIEW_DELETE), Qt::LeftButton);
            // " / read" is added only if the pane holds the text of letter 2, so the title and the
            // text must have moved on together.
            titles << viewer.GetWindowText() +
                          (viewer.m_pMessageTab->m_reader->toPlainText().contains("Letter 2")
                               ? " / read"
                               : "");
            ClickOk(viewer);
        });
    Click(IDC_TOP);
    EXPECT_TRUE(deleteShown);
    EXPECT_FALSE(previousAtFirst) << "nothing before the first row";
    EXPECT_EQ(chosenAfterNext, 1);
    EXPECT_TRUE(topAfterNext) << "the commands act on the row the viewer chose";
    EXPECT_TRUE(m_pDlg->IsDlgItemEnabled(IDC_DELETE)) << "after Delete in the viewer too";
    EXPECT_EQ(titles.join(" | ").toStdString(),
              "Mailvane - Top 5 lines of Message 1 | Mailvane - Top 5 lines of Message 2 | "
              "Mailvane - Top 5 lines of Message 1 | "
              "Mailvane - Top 5 lines of Message 2 / read");
    // The head of the list is message 1: the deletion made in the viewer is marked on the main
    // window's own record.
    EXPECT_TRUE(m_pDlg->Messages().GetAt(m_pDlg->Messages().GetHeadPosition()).m_bDeleted);
    ExpectScriptPlayed();
}

TEST_F(MessageCommands, KeepAliveWhileTheViewerIsOpenLogsTheTopExchangeEarly)
{
    Start(Preview(1, "+OK\r\nbody\r\n.\r\n") +
              Steps{Server::Expect("top 1 5"), Server::Send("+OK\r\nbody\r\n.\r\n"),
                    Server::Expect("noop"), Server::Send("+OK\r\n")},
          200);
    ClickRow(0);
    WhenModal<CMessageDlg>(
        [&](CMessageDlg& viewer)
        {
            // The wait lets events run, so the keep-alive timer can fire while the viewer is still
            // open.
            EXPECT_TRUE(WaitFor([&] { return m_pDlg->Log().contains("noop"); }));
            // The Top exchange is written before the noop that follows it, so the log keeps the
            // order in which the commands were sent.
            EXPECT_TRUE(m_pDlg->Log().endsWith("top 1 5\r\n+OK\r\nbody\r\n.\r\nnoop\r\n+OK\r\n"));
            // The script has a single noop; another tick of the 200 ms timer would send one the
            // server does not expect.
            m_pDlg->KillTimer(CInboxDlg::kKeepAliveTimer);
            ClickOk(viewer);
        });
    Click(IDC_TOP);
    // Nothing of Top is left to add.
    EXPECT_EQ(m_pDlg->Log().count("top 1 5"), 1);
    ExpectScriptPlayed();
}

TEST_F(MessageCommands, DoubleClickOnARowIsTopAndOnEmptySpaceNothing)
{
    Start(Preview(2, "+OK\r\n.\r\n") +
          Steps{Server::Expect("top 2 5"), Server::Send("+OK\r\n.\r\n")});
    bool shown = false;
    WhenModal<CMessageDlg>(
        [&](CMessageDlg& viewer)
        {
            shown = true;
            ClickOk(viewer);
        });
    // Double-clicking row 1 sends the same two exchanges as selecting message 2 and pressing Top.
    DoubleClickRow(1);
    EXPECT_TRUE(shown);
    ExpectScriptPlayed();

    // The script is finished by now, so any further command would show up as more bytes received.
    const qsizetype received = m_pServer->Received().size();
    DoubleClickRow(-1);
    // Gives a reaction that was only queued the chance to happen before the count is compared.
    QApplication::processEvents();
    EXPECT_EQ(m_pServer->Received().size(), received) << "nothing sent";
}

TEST_F(MessageCommands, DetailsFillsTheColumnsAndLeavesTheLog)
{
    Start(NoCapabilities() +
          Steps{Server::Expect("top 1 1"),
                Server::Send(
                    "+OK\r\nFrom: Ann <ann@example.org>\r\nTo: bob@example.org\r\n"
                    "Subject: Lunch\r\nDate: Mon, 1 Jan 2024 10:00:00 +0000\r\n\r\nHi\r\n.\r\n"),
                Server::Expect("top 2 1"), Server::Send("-ERR message 2 is deleted\r\n"),
                Server::Expect("top 3 1"),
                Server::Send("+OK\r\nSubject: Third\r\nFrom: Carl <c@example.org>\r\n\r\n.\r\n")});
    CMessageList& messages = m_pDlg->Messages();
    // Index 1 is message 2, whose TOP the script refuses. A subject set beforehand shows that a
    // refusal leaves the headers already there untouched.
    messages.EditHeaders(messages.GetAt(messages.FindIndex(1))).m_strSubject = "kept";
    const QByteArray log = m_pDlg->Log();
    Click(IDC_DETAILS);
    EXPECT_EQ(m_pDlg->Log(), log);
    CListCtrl* list = m_pDlg->ListView();
    EXPECT_EQ(list->GetItemText(0, 2), "Ann <ann@example.org>");
    EXPECT_EQ(list->GetItemText(0, 3), "bob@example.org");
    EXPECT_EQ(list->GetItemText(0, 4), "Lunch");
    // The time in the user's zone and way of writing it.
    const QString sent = QLocale().toString(
        QDateTime(QDate(2024, 1, 1), QTime(10, 0), Qt::UTC).toLocalTime(), QLocale::ShortFormat);
    EXPECT_EQ(list->GetItemText(0, 5), sent);
    EXPECT_EQ(list->GetItemText(1, 4), "kept");
    EXPECT_EQ(list->GetItemText(2, 4), "Third");
    // The longest sender decides the width, here Ann's, with the margin of 20 added.
    EXPECT_EQ(list->GetColumnWidth(2), list->GetStringWidth("Ann <ann@example.org>") + 20);
    EXPECT_GE(list->GetColumnWidth(5), list->GetStringWidth(sent) + 20);
    // A refused TOP costs one message its details but does not end the session.
    EXPECT_TRUE(m_pDlg->IsConnected());
    ExpectScriptPlayed();
}

TEST_F(MessageCommands, DetailsThatLosesTheConnectionSaysSoAndDisconnects)
{
    // The connection breaks in the middle of the second answer. No TOP for message 3 is in the
    // script, since Details has to stop there.
    Start(NoCapabilities() +
          Steps{Server::Expect("top 1 1"), Server::Send("+OK\r\nSubject: a\r\n\r\n.\r\n"),
                Server::Expect("top 2 1"), Server::Send("+OK\r\nSubj"), Server::Reset()});
    Click(IDC_DETAILS);
    EXPECT_FALSE(m_pDlg->IsConnected());
    // 104 is ECONNRESET on Linux, the error that a reset by the other side brings.
    EXPECT_TRUE(m_pDlg->Log().contains("Failed to receive data: 104"));
    EXPECT_FALSE(m_pDlg->Log().contains("top 1 1")) << "the good exchange stays dropped";
    // Back to the bare name: without a connection there is no total to show.
    EXPECT_EQ(m_pDlg->GetWindowText(), "Mailvane");
}

TEST_F(MessageCommands, DetailsShowsHeadersAsAMailProgramWould)
{
    // Message 1 has encoded words in both the Q and the B form, and a subject folded between two
    // of them. Message 2 has no space after "From:" and a raw byte E9, which is not valid UTF-8
    // there and is expected to come out as é, its meaning in Latin-1.
    Start(NoCapabilities() +
          Steps{Server::Expect("top 1 1"),
                Server::Send("+OK\r\nDelivered-To: alice@example.org\r\n"
                             "From: =?utf-8?q?J=C3=BCrgen_M=C3=BCller?= <juergen@example.de>\r\n"
                             "To: bob@example.org\r\nSubject: =?utf-8?b?R3LDvMOfZSBhdXM=?=\r\n"
                             " =?utf-8?b?IE3DvG5jaGVu?=\r\n\r\n.\r\n"),
                Server::Expect("top 2 1"),
                Server::Send("+OK\r\nFrom:terse@example.com\r\nSubject: Caf\xE9\r\n\r\n.\r\n"),
                Server::Expect("top 3 1"), Server::Send("-ERR\r\n")});
    Click(IDC_DETAILS);
    CListCtrl* list = m_pDlg->ListView();
    EXPECT_EQ(list->GetItemText(0, 2), "Jürgen Müller <juergen@example.de>");
    // Delivered-To also ends in "To:" but names another address; only the real To header may fill
    // this column.
    EXPECT_EQ(list->GetItemText(0, 3), "bob@example.org");
    // White space between two neighbouring encoded words is not part of the text, so the blank
    // before "München" comes from inside the words and the fold adds none.
    EXPECT_EQ(list->GetItemText(0, 4), "Grüße aus München");
    EXPECT_EQ(list->GetItemText(1, 2), "terse@example.com");
    EXPECT_EQ(list->GetItemText(1, 4), "Café");
    EXPECT_EQ(list->GetColumnWidth(4), list->GetStringWidth("Grüße aus München") + 20);
    ExpectScriptPlayed();
}

TEST_F(MessageCommands, SortedRowsStillActOnTheMessageChosen)
{
    // The deletion has to go out for message 3 although it is made in row 0, because sorting has
    // put that message on top by then.
    Start(
        Server::CopiedAndMarked(3, "+OK\r\n", true) +
        Steps{Server::Expect("list"), Server::Send("+OK\r\n1 1000\r\n2 2000\r\n3 3000\r\n.\r\n")});
    CListCtrl* list = m_pDlg->ListView();
    const auto clickHeading = [&](int column)
    {
        QHeaderView* header = list->header();
        // The middle of the heading as it is on the screen, away from the edges, where a press
        // would start to resize the column.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    // Reads the ID column from top to bottom, so one string tells the order of the rows.
    const auto numbers = [&]
    {
        QStringList shown;
        for (int row = 0; row < list->GetItemCount(); ++row)
            shown << list->GetItemText(row, 0);
        return shown.join(' ');
    };
    // The sizes rise with the numbers, so the first, ascending sort looks just like the listing;
    // the second click is the one that turns the rows round.
    clickHeading(CMessageRows::kSize);
    EXPECT_EQ(numbers(), "1 2 3");
    clickHeading(CMessageRows::kSize);
    EXPECT_EQ(numbers(), "3 2 1");
    EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);

    ClickRow(0); // message 3, the largest
    Click(IDC_DELETE);
    EXPECT_EQ(list->GetItemImage(0), 1);
    EXPECT_EQ(numbers(), "3 2 1") << "Delete keeps the order";
    // Asks the server again, which is the second list in the script, and drops the sort together
    // with its arrow.
    Click(IDC_LIST);
    EXPECT_EQ(numbers(), "1 2 3") << "List restores the ID order";
    EXPECT_FALSE(list->header()->isSortIndicatorShown());
    ExpectScriptPlayed();
}

// A double click opens the letter to read: on the Message page, the focus
// in its text, so that Ctrl+A and Ctrl+C copy it decoded, attachment and
// all; the HTML page renders its HTML part.
TEST_F(MessageCommands, ADoubleClickOpensTheLetterToReadAndCopy)
{
    const QByteArray letter = GreetingsFromCologne();
    // The two answers differ: the Message page gets the whole letter, the user's Top only its
    // first 300 bytes.
    Start(
        Preview(2, "+OK\r\n" + letter + ".\r\n") +
        Steps{Server::Expect("top 2 5"), Server::Send("+OK\r\n" + letter.left(300) + "\r\n.\r\n")});
    m_pDlg->Settings().SupressHtmlWarning = 1;
    QString copied;
    QString html;
    WhenModal<CMessageDlg>(
        [&](CMessageDlg& viewer)
        {
            EXPECT_EQ(viewer.m_tabCtrl->GetCurSel(), int(CMessageDlg::kMessagePage));
            // As the window manager does with a new window.
            QApplication::setActiveWindow(&viewer);
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(focus && viewer.m_pMessageTab->isAncestorOf(focus));
            // With no focused widget the expectation above has already failed; the test still must
            // not send keys to a null pointer.
            if (focus)
            {
                QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
            }
            copied = QApplication::clipboard()->text();
            QTabBar* bar = viewer.m_tabCtrl->tabBar();
            // Clicks the tab itself, as a user would, so the page is brought up by the tab
            // control's own handling.
            QTest::mouseClick(bar, Qt::LeftButton, {},
                              bar->tabRect(CMessageDlg::kHtmlPage).center());
            // The plain text of the page as rendered, so the markup is gone and only the words are
            // compared.
            html = viewer.m_pHtmlTab->m_web->toPlainText();
            ClickOk(viewer);
        });
    DoubleClickRow(1);
    for (const char* expected : {kCologneText, kCologneAttachment})
        EXPECT_TRUE(copied.contains(QString::fromUtf8(expected))) << copied.toStdString();
    EXPECT_EQ(html, QString::fromUtf8("Viele Grüße aus Köln"));
    ExpectScriptPlayed();
}
