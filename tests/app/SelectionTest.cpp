// Tidying many messages at once: extended selection, Delete on several
// rows, the filter box, the keys and the row menu.

#include "app/MessageColumns.h"
#include "platform/ui/ListCtrl.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/FakePop3Server.h"
#include "viewer/MessageDlg.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using Server = CFakePop3Server;
using Steps = std::vector<Server::Step>;

namespace
{
// Five messages of 1000 bytes each, and their headers for Details (without
// PIPELINING, one at a time).
Steps LoginListAndDetails()
{
    const char* headers[] = {
        "From: Ann <ann@example.org>\r\nSubject: Lunch today\r\n",
        "From: News <news@shop.example>\r\nSubject: SALE ends tonight\r\n",
        "From: Bob <bob@example.org>\r\nSubject: Re: lunch\r\n",
        "From: \"Shop News\" <NEWS@shop.example>\r\nSubject: Your weekly deals\r\n",
        "From: Carl <carl@example.org>\r\nTo: news@shop.example\r\nSubject: Unsubscribe\r\n",
    };
    Steps steps =
        Server::Login() +
        Steps{Server::Expect("list"),
              Server::Send("+OK\r\n1 1000\r\n2 1000\r\n3 1000\r\n4 1000\r\n5 1000\r\n.\r\n"),
              Server::Expect("capa"), Server::Send("-ERR\r\n")};
    for (int i = 0; i < 5; ++i)
    {
        steps.push_back(Server::Expect("top " + QByteArray::number(i + 1) + " 1"));
        steps.push_back(Server::Send(QByteArray("+OK\r\n") + headers[i] + "\r\n.\r\n"));
    }
    return steps;
}

class Selection : public WindowTest
{
protected:
    void Start(const Steps& steps)
    {
        m_pServer = std::make_unique<Server>(LoginListAndDetails() + steps);
        Open();
        LogIn(m_pServer->Port());
        ASSERT_TRUE(m_pDlg->IsConnected());
        Click(IDC_DETAILS);
    }

    // The first column of every row shown.
    QString Numbers() const
    {
        QStringList shown;
        for (int row = 0; row < List()->GetItemCount(); ++row)
            shown << List()->GetItemText(row, 0);
        return shown.join(' ');
    }
    std::vector<int> Images() const
    {
        std::vector<int> images;
        for (int row = 0; row < List()->GetItemCount(); ++row)
            images.push_back(List()->GetItemImage(row));
        return images;
    }
    CListCtrl* List() const { return m_pDlg->ListView(); }
    QLineEdit* Filter() const { return m_pDlg->Item<QLineEdit>(IDC_FILTER); }
    QString Count() const { return m_pDlg->Item<QLabel>(IDC_FILTER_COUNT)->text(); }
    void Type(const QString& text) { QTest::keyClicks(Filter(), text); }
    void ExpectScriptPlayed()
    {
        EXPECT_TRUE(m_pServer->WaitDone()) << m_pServer->Failure().toStdString();
    }

    std::unique_ptr<Server> m_pServer;
};
} // namespace

TEST_F(Selection, ShiftAndCtrlClicksSelectSeveralAndDeleteMarksThemOneAtATime)
{
    // Without PIPELINING (the server refused CAPA), each command waits for
    // its answer; a refused one leaves its row unmarked.
    Start(Server::CopiedAndMarked(2) +
          Steps{Server::Expect("uidl 3"), Server::Send("+OK 3 id-3\r\n"), Server::Expect("retr 3"),
                Server::Send("+OK\r\nSubject: 3\r\n\r\n.\r\n"), Server::Expect("dele 3"),
                Server::Quiet(100), Server::Send("-ERR no\r\n")} +
          Server::CopiedAndMarked(5) + Steps{Server::Expect("quit"), Server::Send("+OK\r\n")});
    ClickRow(1);
    ClickRow(2, Qt::ShiftModifier);
    ClickRow(4, Qt::ControlModifier);
    EXPECT_EQ(List()->GetSelectedItems(), (std::vector<int>{1, 2, 4}));
    EXPECT_TRUE(m_pDlg->IsDlgItemEnabled(IDC_DELETE));
    Click(IDC_DELETE);
    EXPECT_EQ(Images(), (std::vector<int>{0, 1, 0, 0, 1}));
    EXPECT_EQ(m_pDlg->GetWindowText(), "Mailvane - 2 KB"); // 3000 bytes
    // The copies' commands and status lines reach the log, their messages
    // do not.
    EXPECT_TRUE(m_pDlg->Log().contains("dele 2\r\n+OK\r\nuidl 3\r\n+OK 3 id-3\r\nretr "
                                       "3\r\n+OK\r\ndele 3\r\n-ERR no\r\n"))
        << m_pDlg->Log().toStdString();
    EXPECT_TRUE(m_pDlg->Log().endsWith("retr 5\r\n+OK\r\ndele 5\r\n+OK\r\n"));
    EXPECT_FALSE(m_pDlg->Log().contains("Subject: "));

    // Rows marked already are left out when several are selected: nothing
    // goes out for them.
    ClickRow(1);
    ClickRow(4, Qt::ControlModifier);
    QTest::keyClick(List(), Qt::Key_Delete);

    m_nAnswer = IDNO;
    Click(IDC_DISCONNECT);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "2 messages will be deleted. Are you sure?");
    m_nAnswer = IDYES;
    Click(IDC_DISCONNECT);
    ExpectScriptPlayed();
}

TEST_F(Selection, WithPipeliningTheDeletesGoOutTogether)
{
    // Details asked CAPA already and was refused; a new session is needed
    // for a server that offers PIPELINING, so this one answers CAPA here.
    m_pServer = std::make_unique<Server>(
        Server::Login() +
        Steps{Server::Expect("list"), Server::Send("+OK\r\n1 10\r\n2 20\r\n3 30\r\n.\r\n"),
              Server::Expect("capa"), Server::Send("+OK\r\nPIPELINING\r\n.\r\n"),
              Server::Expect("uidl 1"), Server::Expect("retr 1"), Server::Expect("dele 1"),
              Server::Expect("uidl 2"), Server::Expect("retr 2"), Server::Expect("dele 2"),
              Server::Expect("uidl 3"), Server::Expect("retr 3"), Server::Expect("dele 3"),
              Server::Send("+OK 1 a\r\n+OK\r\nSubject: 1\r\n\r\n.\r\n+OK\r\n"
                           "+OK 2 b\r\n+OK\r\nSubject: 2\r\n\r\n.\r\n+OK\r\n"
                           "+OK 3 c\r\n+OK\r\nSubject: 3\r\n\r\n.\r\n-ERR locked\r\n")});
    Open();
    LogIn(m_pServer->Port());
    QTest::keyClick(m_pDlg->ListView(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(m_pDlg->ListView()->GetSelectedItems(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(m_pDlg->IsDlgItemEnabled(IDC_DELETE)) << "Ctrl+A is a choice of rows";
    QTest::keyClick(m_pDlg->ListView(), Qt::Key_Delete);
    EXPECT_TRUE(m_pServer->WaitDone()) << m_pServer->Failure().toStdString();
    EXPECT_EQ(Images(), (std::vector<int>{1, 1, 0}));
    EXPECT_TRUE(m_pDlg->Log().endsWith("uidl 1\r\n+OK 1 a\r\nretr 1\r\n+OK\r\ndele 1\r\n+OK\r\n"
                                       "uidl 2\r\n+OK 2 b\r\nretr 2\r\n+OK\r\ndele 2\r\n+OK\r\n"
                                       "uidl 3\r\n+OK 3 c\r\nretr 3\r\n+OK\r\ndele "
                                       "3\r\n-ERR locked\r\n"))
        << m_pDlg->Log().toStdString();
    EXPECT_EQ(m_pDlg->GetWindowText(), "Mailvane - 30 Bytes");
}

TEST_F(Selection, TheFilterNarrowsTheRowsAndCtrlADeleteActOnTheShownOnly)
{
    Start(Server::CopiedAndMarked(2) + Server::CopiedAndMarked(4) +
          Steps{Server::Expect("quit"), Server::Send("+OK\r\n")});
    // Ctrl+F from anywhere; case does not matter; From, To and Subject.
    QTest::keyClick(List(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(m_pDlg->focusWidget(), Filter());
    Type("NEWS");
    EXPECT_EQ(Numbers(), "2 4 5");
    EXPECT_EQ(Count(), "3 of 5 shown");
    Type("@shop");
    EXPECT_EQ(Numbers(), "2 4 5");
    QTest::keyClick(Filter(), Qt::Key_Backspace);
    Filter()->setText("lunch");
    EXPECT_EQ(Numbers(), "1 3");
    Filter()->setText("deals");
    EXPECT_EQ(Numbers(), "4");
    Filter()->setText("zzz");
    EXPECT_EQ(Numbers(), "");
    EXPECT_EQ(Count(), "0 of 5 shown");
    // Escape empties the box and never ends the program.
    QTest::keyClick(Filter(), Qt::Key_Escape);
    QTest::keyClick(Filter(), Qt::Key_Escape);
    EXPECT_EQ(Numbers(), "1 2 3 4 5");
    EXPECT_EQ(Count(), "");
    EXPECT_TRUE(m_pDlg->isVisible());
    // So does the box's clear button, there only while there is text.
    auto* clear = Filter()->findChild<QAction*>("clearFilter");
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->isVisible());
    Type("deals");
    EXPECT_TRUE(clear->isVisible());
    EXPECT_EQ(Numbers(), "4");
    clear->trigger();
    EXPECT_EQ(Numbers(), "1 2 3 4 5");
    EXPECT_FALSE(clear->isVisible());

    Type("shop.example");
    EXPECT_EQ(Numbers(), "2 4 5");
    // Sorting keeps the filter.
    List()->ColumnClick(CMessageRows::kSubject);
    EXPECT_EQ(Numbers(), "2 5 4");
    // Down goes to the list; Ctrl+A there selects the shown rows only, and
    // Delete marks the selected ones. The title keeps the mailbox's total.
    Filter()->setText("news@");
    QTest::keyClick(Filter(), Qt::Key_Down);
    EXPECT_EQ(m_pDlg->focusWidget(), List());
    EXPECT_EQ(Numbers(), "2 5 4") << "the To of message 5 names the shop";
    List()->SelectItems({0, 2});
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_EQ(Images(), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(m_pDlg->GetWindowText(), "Mailvane - 2 KB"); // 3000 bytes
    // Delete keeps the filter, and the count of the marked stands beside it.
    EXPECT_EQ(Count(), "3 of 5 shown, 2 marked");
    Filter()->clear();
    EXPECT_EQ(Count(), "2 marked");
    Filter()->setText("news@");
    // Disconnected, no row is left: the count says so rather than the last.
    Click(IDC_DISCONNECT);
    EXPECT_EQ(Count(), "0 of 0 shown");
    ExpectScriptPlayed();
}

TEST_F(Selection, TheRowMenuActsOnTheRowAndSelectsASendersMessages)
{
    Start({Server::Expect("uidl 4"), Server::Send("+OK 4 u4\r\n")});
    const auto chooseFromMenu = [&](int row, const QString& entry)
    {
        bool found = false;
        QTimer::singleShot(0,
                           [&]
                           {
                               auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                               if (!menu)
                                   return;
                               for (QAction* action : menu->actions())
                               {
                                   if (action->text().remove('&') == entry)
                                   {
                                       found = true;
                                       action->trigger();
                                   }
                               }
                               menu->close();
                           });
        const QPoint at = RowPoint(row);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, List()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(List()->viewport(), &event);
        EXPECT_TRUE(found) << entry.toStdString();
    };
    // "Shop News" <NEWS@shop.example> is the same sender as news@shop.example.
    chooseFromMenu(1, "Select all from this sender");
    EXPECT_EQ(List()->GetSelectedItems(), (std::vector<int>{1, 3}));
    // A right click inside the selection keeps it and acts on that row.
    chooseFromMenu(3, "Message ID");
    EXPECT_EQ(List()->GetSelectedItems(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(m_pDlg->Log().endsWith("uidl 4\r\n+OK 4 u4\r\nMessage 4's unique id is u4\r\n"));
    ExpectScriptPlayed();
}

TEST_F(Selection, F5Lists)
{
    Start({Server::Expect("list"), Server::Send("+OK\r\n1 1000\r\n.\r\n")});
    QTest::keyClick(List(), Qt::Key_F5);
    ExpectScriptPlayed();
    EXPECT_EQ(Numbers(), "1");
}

TEST_F(Selection, TheListKeepsTheWidthsTheUserSetAndItsOrderBetweenRuns)
{
    Start(Server::CopiedAndMarked(4) + Steps{Server::Expect("quit"), Server::Send("+OK\r\n")});
    QHeaderView* header = List()->header();
    const int fittedFrom = List()->GetColumnWidth(CMessageRows::kFrom);
    // What a drag on the divider does; the program's own widths come
    // through SetColumnWidth.
    header->resizeSection(CMessageRows::kSubject, 333);
    header->resizeSection(CMessageRows::kFrom, 50);
    List()->ColumnClick(CMessageRows::kSubject);
    List()->ColumnClick(CMessageRows::kSubject);
    ClickRow(0); // "Your weekly deals"
    Click(IDC_DELETE);
    EXPECT_EQ(List()->GetColumnWidth(CMessageRows::kSubject), 333) << "through sort and delete";
    EXPECT_EQ(List()->GetColumnWidth(CMessageRows::kFrom), 50);
    // A double click on the divider fits the column to its texts again.
    const int divider = header->sectionViewportPosition(CMessageRows::kFrom) +
                        header->sectionSize(CMessageRows::kFrom) - 1;
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                       QPoint(divider, header->height() / 2));
    EXPECT_EQ(List()->GetColumnWidth(CMessageRows::kFrom), fittedFrom);

    Click(IDOK);
    const CSettings stored = Stored();
    EXPECT_EQ(stored.ColumnWidths, "-1,-1,-1,-1,333,-1,-1");
    EXPECT_EQ(stored.SortColumn, CMessageRows::kSubject);
    EXPECT_EQ(stored.SortAscending, 0);
    ExpectScriptPlayed();

    // The next run sorts its first listing that way and keeps the width.
    m_pServer = std::make_unique<Server>(LoginListAndDetails());
    Open();
    LogIn(m_pServer->Port());
    EXPECT_TRUE(header != List()->header());
    EXPECT_EQ(List()->header()->sortIndicatorSection(), CMessageRows::kSubject);
    EXPECT_EQ(List()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    Click(IDC_DETAILS);
    EXPECT_EQ(Numbers(), "4 5 2 3 1");
    EXPECT_EQ(List()->GetColumnWidth(CMessageRows::kSubject), 333);
    ExpectScriptPlayed();
}

TEST(UserColumnWidths, StoredTextsReadAsWidthsOrAsNone)
{
    const struct
    {
        QByteArray stored;
        UserColumnWidths widths;
    } cases[] = {
        {"", kNoUserWidths},
        // Written before the paperclip's column came: it has no width.
        {"-1,-1,-1,-1,333,-1,-1", {-1, -1, -1, -1, 333, -1, -1, -1}},
        {" 10, 20,0,-1,5,6,7", {10, 20, 0, -1, 5, 6, 7, -1}},
        {"10,20,0,-1,5,6,7,40", {10, 20, 0, -1, 5, 6, 7, 40}},
        {"1,2,3", kNoUserWidths},              // another number of columns
        {"1,2,3,4,5,6,x", kNoUserWidths},      // no number
        {"1,2,3,4,5,6,-7", kNoUserWidths},     // out of reason
        {"1,2,3,4,5,6,999999", kNoUserWidths}, // likewise
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadUserWidths(c.stored), c.widths) << c.stored.constData();
    EXPECT_EQ(WriteUserWidths(kNoUserWidths), "");
    EXPECT_EQ(WriteUserWidths({1, 2, 3, 4, 5, 6, -1, -1}), "1,2,3,4,5,6,-1");
    EXPECT_EQ(WriteUserWidths({1, 2, 3, 4, 5, 6, -1, 40}), "1,2,3,4,5,6,-1,40");
}

// A choice made with the keys enables the commands on it as a click does,
// and taking it back with the keys disables them again.
TEST_F(Selection, TheButtonsFollowASelectionMadeWithTheKeys)
{
    Start({});
    List()->setFocus();
    ASSERT_FALSE(m_pDlg->IsDlgItemEnabled(IDC_DELETE)) << "nothing chosen after Details";
    const auto enabled = [&]
    {
        return m_pDlg->IsDlgItemEnabled(IDC_DELETE) && m_pDlg->IsDlgItemEnabled(IDC_TOP) &&
               m_pDlg->IsDlgItemEnabled(IDC_MESSAGE_ID);
    };
    QTest::keyClick(List(), Qt::Key_Down);
    EXPECT_TRUE(enabled());
    QTest::keyClick(List(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(List()->GetSelectedItems().empty());
    EXPECT_FALSE(m_pDlg->IsDlgItemEnabled(IDC_DELETE));
    QTest::keyClick(List(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_FALSE(List()->GetSelectedItems().empty());
    EXPECT_TRUE(m_pDlg->IsDlgItemEnabled(IDC_DELETE));
    QTest::keyClick(List(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(List()->GetSelectedItems().size(), 5u);
    EXPECT_TRUE(m_pDlg->IsDlgItemEnabled(IDC_DELETE));
}
