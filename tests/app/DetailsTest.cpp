/*
 * Presses Details in the inbox window against a scripted POP3 server and checks the rows, the log,
 * the title and the connection afterwards. Each test writes the server's side as a list of steps;
 * Start puts the login and the LIST answer in front of them, opens the window and logs in, and the
 * click then asks for the headers with TOP. Whether the commands go out together or one by one
 * depends on the script's CAPA answer. The click returns only when the run is over, but events are
 * handled meanwhile, so a timer set before it can press Escape or read the title.
 */
#include "app/BatchProgress.h"
#include "platform/ui/ListCtrl.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/FakePop3Server.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using Server = CFakePop3Server;
using Steps = std::vector<Server::Step>;

namespace
{
const QByteArray kAnswer1 =
    "+OK\r\nFrom: Ann <ann@example.org>\r\nSubject: Lunch\r\n\r\nHi\r\n.\r\n";
// A refusal in the middle of the run: row 2 must keep what it held, and the next answer must still
// go to message 3.
const QByteArray kAnswer2 = "-ERR message 2 is deleted\r\n";
const QByteArray kAnswer3 = "+OK\r\nSubject: Third\r\n\r\n.\r\n";

// TOP and UIDL stand in both answers, so a difference between two runs comes from PIPELINING
// alone.
Steps Capabilities(bool pipelining)
{
    return {Server::Expect("capa"),
            Server::Send(pipelining ? "+OK\r\nTOP\r\nUIDL\r\nPIPELINING\r\n.\r\n"
                                    : "+OK\r\nTOP\r\nUIDL\r\n.\r\n")};
}

// Each message counts 1000 bytes, which explains the sizes in the titles: 3 messages are 3000
// bytes, 2 whole KB of 1024, and 40 are 40000 bytes, 39 whole KB.
QByteArray ListOf(int count)
{
    QByteArray list = "+OK\r\n";
    for (int i = 1; i <= count; ++i)
        list += QByteArray::number(i) + " 1000\r\n";
    return list + ".\r\n";
}

class Details : public WindowTest
{
protected:
    // Needs at least two messages, because the second record gets a mark. A failed ASSERT in here
    // leaves Start, not the test that called it.
    void Start(int messages, const Steps& steps, int receiveBuffer = 0)
    {
        m_pServer = std::make_unique<Server>(
            Server::Login() + Steps{Server::Expect("list"), Server::Send(ListOf(messages))} + steps,
            receiveBuffer);
        Open(CInboxDlg::kKeepAlivePeriodMs, 5000);
        LogIn(m_pServer->Port());
        ASSERT_TRUE(m_pDlg->IsConnected());
        CMessageList& records = m_pDlg->Messages();
        // Marks message 2 before any header is asked for: a record left alone can then be told
        // from one that a refusal has emptied.
        records.EditHeaders(records.GetAt(records.FindIndex(1))).m_strSubject = "kept";
    }

    QString Subject(int row) const { return m_pDlg->ListView()->GetItemText(row, 4); }

    std::unique_ptr<Server> m_pServer;
};
} // namespace

TEST_F(Details, PipelinedOrOneAtATimeTheRecordsAndTheLogComeOutTheSame)
{
    const struct
    {
        const char* name;
        Steps script;
    } cases[] = {
        // With PIPELINING every command is there before the first answer.
        {"pipelined",
         Capabilities(true) + Steps{Server::Expect("top 1 1"), Server::Expect("top 2 1"),
                                    Server::Expect("top 3 1"), Server::Send(kAnswer1),
                                    Server::Send(kAnswer2), Server::Send(kAnswer3)}},
        // Without, nothing more comes before the answer.
        {"one at a time",
         Capabilities(false) + Steps{Server::Expect("top 1 1"), Server::Quiet(150),
                                     Server::Send(kAnswer1), Server::Expect("top 2 1"),
                                     Server::Quiet(150), Server::Send(kAnswer2),
                                     Server::Expect("top 3 1"), Server::Send(kAnswer3)}},
    };
    for (const auto& c : cases)
    {
        Start(3, c.script);
        // Taken after the login, so the comparison below says that a good run adds nothing to the
        // log, not even for the refused message 2.
        const QByteArray log = m_pDlg->Log();
        Click(IDC_DETAILS);
        EXPECT_TRUE(m_pServer->WaitDone()) << c.name << ": " << m_pServer->Failure().toStdString();
        EXPECT_EQ(m_pDlg->Log(), log) << c.name;
        EXPECT_EQ(Subject(0), "Lunch") << c.name;
        EXPECT_EQ(m_pDlg->ListView()->GetItemText(0, 2), "Ann <ann@example.org>") << c.name;
        EXPECT_EQ(Subject(1), "kept") << c.name;
        EXPECT_EQ(Subject(2), "Third") << c.name;
        EXPECT_TRUE(m_pDlg->IsConnected()) << c.name;
        EXPECT_EQ(m_pDlg->GetWindowText(), "Mailvane - 2 KB") << c.name;
    }
}

TEST_F(Details, AServerThatAnswersBeforeItReadsNeverStallsTheClient)
{
    // Large answers that the server sends all at once, reading no command
    // until it is done: a client that waited to send would wait forever.
    constexpr int kCount = 3000;
    // Over 3 MB of answers stand against some 35 KB of commands, which is still far more than the
    // 4096 bytes given as the server's receive buffer.
    QByteArray answers;
    Steps expects;
    for (int i = 1; i <= kCount; ++i)
    {
        answers += "+OK\r\nSubject: number " + QByteArray::number(i) + "\r\n\r\n" +
                   QByteArray(1000, 'x') + "\r\n.\r\n";
        // The commands in the order the server must read them. The first goes into the script
        // ahead of the answers, the other 2999 behind them.
        expects.push_back(Server::Expect("top " + QByteArray::number(i) + " 1"));
    }
    // The first command comes before any answer, as with a real server.
    Start(kCount,
          Capabilities(true) + Steps{expects.front(), Server::Send(answers)} +
              Steps(expects.begin() + 1, expects.end()),
          4096);
    QElapsedTimer took;
    took.start();
    Click(IDC_DETAILS);
    EXPECT_LT(took.elapsed(), 4000);
    EXPECT_TRUE(m_pServer->WaitDone()) << m_pServer->Failure().toStdString();
    EXPECT_TRUE(m_pDlg->IsConnected());
    EXPECT_EQ(Subject(0), "number 1");
    // Each answer carries its own number, so answers that slipped by even one record would show in
    // the last row.
    EXPECT_EQ(Subject(kCount - 1), "number " + QString::number(kCount));
}

TEST_F(Details, AResetInTheMiddleEndsTheSessionAndKeepsWhatCame)
{
    // The second answer breaks off inside a header line, so the connection is lost while an answer
    // is half read and a third is still owed.
    Start(3, Capabilities(true) + Steps{Server::Expect("top 1 1"), Server::Expect("top 2 1"),
                                        Server::Expect("top 3 1"), Server::Send(kAnswer1),
                                        Server::Send("+OK\r\nSubj"), Server::Reset()});
    Click(IDC_DETAILS);
    EXPECT_FALSE(m_pDlg->IsConnected());
    // 104 is Linux's number for a connection reset by the peer.
    EXPECT_TRUE(
        m_pDlg->Log().endsWith("Failed to receive data: 104 : (Connection reset by peer)\r\n"))
        << m_pDlg->Log().toStdString();
    EXPECT_FALSE(m_pDlg->Log().contains("top 1 1")) << "the good exchange stays dropped";
    EXPECT_EQ(m_pDlg->GetWindowText(), "Mailvane");
}

TEST_F(Details, EscapeSendsNoMoreButUsesTheAnswersAskedFor)
{
    // Escape comes at 300 ms and the first answer at 600 ms, so the key is pressed while answers
    // are owed. One at a time, only message 1 has been asked for: its answer is used, the quiet
    // spell proves that no second TOP follows, and row 3 stays empty. Pipelined, all three are
    // already asked for, so all three answers are read and used.
    const struct
    {
        const char* name;
        Steps script;
        QString third; // what the third record holds afterwards
    } cases[] = {
        {"one at a time",
         Capabilities(false) + Steps{Server::Expect("top 1 1"), Server::Delay(600),
                                     Server::Send(kAnswer1), Server::Quiet(300)},
         ""},
        {"pipelined",
         Capabilities(true) + Steps{Server::Expect("top 1 1"), Server::Expect("top 2 1"),
                                    Server::Expect("top 3 1"), Server::Delay(600),
                                    Server::Send(kAnswer1 + kAnswer2 + kAnswer3)},
         "Third"},
    };
    for (const auto& c : cases)
    {
        Start(3, c.script);
        QString titleWhileWaiting;
        // The timer writes to a local by reference, so it has to fire before this pass of the loop
        // ends; the click lasts at least the server's 600 ms.
        QTimer::singleShot(300,
                           [&]
                           {
                               titleWhileWaiting = m_pDlg->GetWindowText();
                               QTest::keyClick(m_pDlg->ListView(), Qt::Key_Escape);
                           });
        Click(IDC_DETAILS);
        EXPECT_TRUE(m_pServer->WaitDone()) << c.name << ": " << m_pServer->Failure().toStdString();
        // The session can go on because no answer that was asked for is left unread in the stream.
        EXPECT_TRUE(m_pDlg->IsConnected()) << c.name << ": " << m_pDlg->Log().toStdString();
        EXPECT_EQ(Subject(0), "Lunch") << c.name;
        EXPECT_EQ(Subject(2), c.third) << c.name;
        EXPECT_TRUE(m_pDlg->IsDlgItemEnabled(IDC_DETAILS)) << c.name;
        EXPECT_EQ(m_pDlg->GetWindowText(), "Mailvane - 2 KB") << c.name;
    }
}

TEST_F(Details, ALongRunShowsHowFarItHasGot)
{
    // 40 answers, each 25 ms late, make the run last at least a second, time for up to about 20
    // looks at the title 50 ms apart.
    constexpr int kCount = 40;
    Steps script = Capabilities(false);
    for (int i = 1; i <= kCount; ++i)
    {
        script.push_back(Server::Expect("top " + QByteArray::number(i) + " 1"));
        script.push_back(Server::Delay(25));
        script.push_back(Server::Send(kAnswer3));
    }
    Start(kCount, script);
    QStringList titles;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] { titles.append(m_pDlg->GetWindowText()); });
    poll.start(50);
    Click(IDC_DETAILS);
    poll.stop();
    // Any count is accepted, since the moment of each look is not fixed; the total and the hint
    // about Esc must match exactly.
    const QRegularExpression progress("^Mailvane - Details: (\\d+) of 40 \\(Esc stops\\)$");
    const auto shown =
        std::count_if(titles.begin(), titles.end(),
                      [&](const QString& t) { return progress.match(t).hasMatch(); });
    EXPECT_GE(shown, 3) << titles.join(" | ").toStdString() << titles.size();
    EXPECT_EQ(m_pDlg->GetWindowText(), "Mailvane - 39 KB");
}

TEST_F(Details, AnAnswerNobodyAskedForEndsTheSessionBeforeTheNextCommand)
{
    const QByteArray extra = "+OK EXTRA\r\n.\r\n";
    const struct
    {
        const char* name;
        Steps afterAnswers;
    } cases[] = {
        {"with the last answer", {Server::Send(extra)}},
        {"a while after it", {Server::Delay(200), Server::Send(extra)}},
    };
    for (const auto& c : cases)
    {
        // Details, then Delete on row 2, which this server would refuse.
        Start(3,
              Capabilities(true) +
                  Steps{Server::Expect("top 1 1"), Server::Expect("top 2 1"),
                        Server::Expect("top 3 1"), Server::Send(kAnswer1 + kAnswer2 + kAnswer3)} +
                  c.afterAnswers + Steps{Server::Quiet(200)});
        Click(IDC_DETAILS);
        // Waiting for the whole script means that the stray bytes have been sent before Delete is
        // pressed, also in the case where they come 200 ms late.
        EXPECT_TRUE(m_pServer->WaitDone()) << c.name << ": " << m_pServer->Failure().toStdString();
        ClickRow(1);
        Click(IDC_DELETE);
        EXPECT_FALSE(m_pServer->Received().contains("dele 2")) << c.name;
        EXPECT_FALSE(m_pDlg->Log().contains("dele 2")) << c.name;
        EXPECT_TRUE(
            m_pDlg->Log().endsWith("The server sent data that no command asked for; the "
                                   "session is out of step and the connection is closed\r\n"))
            << c.name << ": " << m_pDlg->Log().toStdString();
        // The log names the trouble but does not repeat the text the server sent.
        EXPECT_FALSE(m_pDlg->Log().contains("EXTRA")) << c.name;
        EXPECT_FALSE(m_pDlg->IsConnected()) << c.name;
    }
}

TEST_F(Details, OneEscapeEndsAStalledPipelineAndTheTitleSaysStopping)
{
    // Every command is taken, no answer ever comes.
    Start(3, Capabilities(true) + Steps{Server::Expect("top 1 1"), Server::Expect("top 2 1"),
                                        Server::Expect("top 3 1"), Server::Delay(3000)});
    QString titleAfterEscape;
    // Pressed later than kStalledMs, unlike the Escape at 300 ms above: with the answers this
    // overdue, one key closes the connection instead of waiting for them.
    QTimer::singleShot(CBatchProgress::kStalledMs + 300,
                       [&]
                       {
                           QTest::keyClick(m_pDlg->ListView(), Qt::Key_Escape);
                           // Read straight after the key, before the run ends and the title
                           // changes again; 0 of 3 because no answer has come.
                           titleAfterEscape = m_pDlg->GetWindowText();
                       });
    Click(IDC_DETAILS);
    EXPECT_EQ(titleAfterEscape, "Mailvane - Details: 0 of 3 (stopping)");
    EXPECT_FALSE(m_pDlg->IsConnected());
    EXPECT_TRUE(m_pDlg->Log().endsWith("Cancelled by the user; the connection is closed\r\n"))
        << m_pDlg->Log().toStdString();
}
