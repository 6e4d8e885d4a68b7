// A session's life without a window: the inbox against the scripted server.
#include "inbox/MailCheck.h"
#include "mailbox/MessagePreview.h"
#include "platform/Crypto.h"
#include "settings/RulesStore.h"
#include "tests/inbox/InboxFixture.h"
#include "tests/support/FakePop3Server.h"
#include "tests/support/TestCertificates.h"

using Server = CFakePop3Server;
using Steps = std::vector<Server::Step>;

namespace
{
class Inbox : public InboxTest
{
protected:
    void Account(const Server& server, Security security = Security::None)
    {
        InboxTest::Account(server.Port(), security);
    }
    // Logs in and lists three messages.
    static Steps LoggedInWithThree()
    {
        return Server::Login() + Steps{Server::Expect("list"),
                                       Server::Send("+OK\r\n1 100\r\n2 200\r\n3 300\r\n.\r\n")};
    }
    // A login again, the user's answer to its question given: what was
    // asked and logged before is forgotten. After a Yes the server's second
    // connection closes at once: the login again is seen, and waits for
    // nothing.
    void AskAgain(Server& server, bool answer)
    {
        if (answer)
            server.ThenAccept({Server::Close()});
        m_host.m_asked.clear();
        m_host.m_strLog.clear();
        m_host.m_bAnswer = answer;
    }
    void ConnectAndList()
    {
        ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
        m_pInbox->List();
        ASSERT_EQ(m_messages.GetCount(), 3);
    }
};
} // namespace

TEST_F(Inbox, AServerWithoutStlsGetsNoPasswordUnlessTheUserAgrees)
{
    for (const bool agree : {false, true})
    {
        Server server({Server::Send("+OK ready\r\n"), Server::Expect("stls"),
                       Server::Send("-ERR no TLS here\r\n")});
        Account(server, Security::Stls);
        AskAgain(server, agree);

        EXPECT_FALSE(m_pInbox->Connect());
        EXPECT_TRUE(server.WaitDone()) << server.Failure().toStdString();
        EXPECT_EQ(m_host.m_asked, QStringList{"unprotected"});
        EXPECT_EQ(server.Received(), QByteArrayList{"stls"});
        // Yes chooses no encryption for the server, and logs in again.
        EXPECT_EQ(m_pSettings->Security,
                  static_cast<int32_t>(agree ? Security::None : Security::Stls));
        EXPECT_EQ(m_host.m_strLog.count("+OK ready"), 1);
        EXPECT_EQ(m_host.m_strLog.contains("closed the connection"), agree)
            << m_host.m_strLog.toStdString();
        EXPECT_EQ(server.Connections(), agree ? 2 : 1);
    }
}

// Automatic remembers the strongest method a server offered; a server (or
// anything on the way) that later offers only weaker ones gets no password
// unless the user agrees, and the answer is remembered.
TEST_F(Inbox, AutomaticAsksBeforeUsingLessThanTheServerOfferedBefore)
{
    const QByteArray stamp = "<1896.697170952@dbc.mtview.ca.us>";
    Server apop({Server::Send("+OK ready " + stamp + "\r\n"), Server::Expect("capa"),
                 Server::Send("-ERR\r\n"), Server::Expect("apop bob " + Md5Hex(stamp + "pw")),
                 Server::Send("+OK\r\n"), Server::Expect("quit"), Server::Send("+OK\r\n")});
    Account(apop);
    m_pSettings->Auth = static_cast<int32_t>(Auth::Automatic);
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    EXPECT_EQ(CSettings::StrongestLogin("127.0.0.1", apop.Port()), Auth::Apop);
    EXPECT_TRUE(m_host.m_asked.isEmpty());
    m_pInbox->Disconnect();

    for (const bool agree : {false, true})
    {
        // The same server, as far as the settings know, now without APOP.
        Server plain(
            {Server::Send("+OK ready\r\n"), Server::Expect("capa"), Server::Send("-ERR\r\n")});
        Account(plain);
        m_pSettings->Auth = static_cast<int32_t>(Auth::Automatic);
        CSettings::SetStrongestLogin("127.0.0.1", plain.Port(), Auth::Apop);
        AskAgain(plain, agree);

        EXPECT_FALSE(m_pInbox->Connect());
        EXPECT_TRUE(plain.WaitDone()) << plain.Failure().toStdString();
        EXPECT_EQ(m_host.m_asked, QStringList{"weaker 3 1"});
        EXPECT_EQ(plain.Received(), QByteArrayList{"capa"});
        EXPECT_TRUE(m_host.m_strLog.contains("The server offered APOP before and now offers only "
                                             "USER/PASS; the password is not sent"))
            << m_host.m_strLog.toStdString();
        // Yes is remembered: USER/PASS is what this server offers now.
        EXPECT_EQ(CSettings::StrongestLogin("127.0.0.1", plain.Port()),
                  agree ? Auth::UserPass : Auth::Apop);
        // And logs in again.
        EXPECT_EQ(m_host.m_strLog.contains("closed the connection"), agree)
            << m_host.m_strLog.toStdString();
        EXPECT_EQ(plain.Connections(), agree ? 2 : 1);
    }
}

TEST_F(Inbox, ARefusedCertificateIsTrustedOnlyWhenTheUserSaysSo)
{
    // Made before the server needs them, so that the handshake does not
    // wait for them.
    TestCertificate("self-signed");
    for (const bool agree : {false, true})
    {
        Server server({Server::StartTls("self-signed")});
        Account(server, Security::Tls);
        AskAgain(server, agree);

        EXPECT_FALSE(m_pInbox->Connect());
        EXPECT_EQ(m_host.m_asked, QStringList{"trust"});
        EXPECT_TRUE(server.Received().isEmpty());
        // Yes keeps the certificate's fingerprint for this server and port,
        // and logs in again.
        EXPECT_EQ(CSettings::TrustedCertificate("127.0.0.1", server.Port()).isEmpty(), !agree);
        EXPECT_EQ(server.Connections(), agree ? 2 : 1);
        m_host.m_strLog.clear();
    }
}

TEST_F(Inbox, ABatchOfDeletionsMarksWhatTheServerAcceptedAndDisconnectCommitsIt)
{
    // No CAPA: the copies and DELE commands go one at a time, and the
    // second DELE is refused. The commit then has every copy it needs.
    Server server(
        LoggedInWithThree() + Steps{Server::Expect("capa"), Server::Send("-ERR unknown\r\n")} +
        Server::CopiedAndMarked(1) + Server::CopiedAndMarked(2, "-ERR locked\r\n") +
        Server::CopiedAndMarked(3) + Steps{Server::Expect("quit"), Server::Send("+OK bye\r\n")});
    Account(server);
    ConnectAndList();

    EXPECT_TRUE(m_pInbox->Delete(Records()));
    const std::vector<CMessageInfo*> records = Records();
    EXPECT_TRUE(records[0]->m_bDeleted);
    EXPECT_FALSE(records[1]->m_bDeleted);
    EXPECT_TRUE(records[2]->m_bDeleted);
    EXPECT_EQ(m_pInbox->PendingDeletions(), 2);
    EXPECT_TRUE(m_host.m_strLog.contains("-ERR locked"));

    // No: nothing is sent and the session goes on.
    m_host.m_bAnswer = false;
    EXPECT_FALSE(m_pInbox->Disconnect());
    EXPECT_TRUE(m_pInbox->IsConnected());
    EXPECT_FALSE(server.Received().contains("quit"));
    // Yes: QUIT commits them, and the session is over.
    m_host.m_bAnswer = true;
    EXPECT_TRUE(m_pInbox->Disconnect());
    EXPECT_EQ(m_host.m_asked, (QStringList{"commit 2", "commit 2"}));
    EXPECT_TRUE(server.WaitDone()) << server.Failure().toStdString();
    EXPECT_FALSE(m_pInbox->IsConnected());
    EXPECT_EQ(m_pInbox->PendingDeletions(), 0);
    EXPECT_EQ(m_host.m_nSessionsEnded, 1);
    // The copy of the one refused went; the others are noted as deleted.
    const std::vector<CBinCopy> copies = CMessageBin().List();
    ASSERT_EQ(copies.size(), 2u);
    for (const CBinCopy& copy : copies)
    {
        EXPECT_NE(copy.serverId, "id-2");
        EXPECT_TRUE(copy.committed);
    }
}

TEST_F(Inbox, AKeepAliveTickDuringACommandGoesOutAfterIt)
{
    Server server(LoggedInWithThree() +
                  Steps{Server::Expect("capa"), Server::Send("-ERR unknown\r\n"),
                        Server::Expect("top 1 1"), Server::Send("+OK\r\nSubject: a\r\n\r\n.\r\n"),
                        Server::Expect("top 2 1"), Server::Send("+OK\r\nSubject: b\r\n\r\n.\r\n"),
                        Server::Expect("top 3 1"), Server::Send("+OK\r\nSubject: c\r\n\r\n.\r\n"),
                        Server::Expect("noop"), Server::Send("+OK\r\n")});
    Account(server);
    ConnectAndList();

    int ticks = 0;
    m_host.m_onStep = [&]
    {
        ++ticks;
        m_pInbox->KeepAlive();
    };
    m_pInbox->Details();
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(server.WaitDone()) << server.Failure().toStdString();
    // One NOOP, after the last TOP.
    const QByteArrayList received = server.Received();
    EXPECT_EQ(received.count("noop"), 1);
    EXPECT_EQ(received.back(), "noop");
    EXPECT_EQ(m_messages.Headers(*Records()[2]).m_strSubject, "c");
}

TEST_F(Inbox, AConnectionLostInACommandEndsTheSessionWithTheReasonInTheLog)
{
    Server server(LoggedInWithThree() + Steps{Server::Expect("stat"), Server::Close()});
    Account(server);
    ConnectAndList();

    m_pInbox->Status();
    EXPECT_FALSE(m_pInbox->IsConnected());
    EXPECT_EQ(m_host.m_nSessionsEnded, 1);
    EXPECT_TRUE(m_host.m_strLog.contains("The server closed the connection"))
        << m_host.m_strLog.toStdString();
    // Commands on a closed inbox do nothing.
    m_pInbox->Status();
    EXPECT_FALSE(m_pInbox->Delete(Records()));
}

// A message larger than the preview's budget is asked for in steps: the
// lines are raised until its text part is closed, and an answer that
// reaches the budget ends the asking with what it has. Neither reaches the
// log; the Top exchange of the user's lines does.
TEST_F(Inbox, APreviewRaisesItsLinesUntilTheTextIsCompleteWithinItsBudget)
{
    const QByteArray head = "Subject: long\r\nMIME-Version: 1.0\r\n"
                            "Content-Type: multipart/alternative; boundary=b\r\n\r\n"
                            "--b\r\nContent-Type: text/plain\r\n\r\n";
    const auto lines = [](int count, int width)
    {
        QByteArray body;
        for (int i = 0; i < count; ++i)
            body += QByteArray::number(i).leftJustified(width, '.') + "\r\n";
        return body;
    };
    // 200 lines asked (3 of them the part's head), and the text part goes
    // on; then eight times as many, and it ends within them (the last line
    // end is the boundary's).
    const QByteArray cut = head + lines(197, 8);
    const QByteArray closed = head + lines(300, 8) + "--b\r\nContent-Type: text/html\r\n\r\n" +
                              lines(1600 - 3 - 300 - 3, 8);
    // Lines so long that 200 of them leave the budget no room for more.
    const QByteArray wide = head + lines(197, 1300);
    Server server(Server::Login() +
                  Steps{Server::Expect("list"),
                        Server::Send("+OK\r\n1 10000000\r\n2 10000000\r\n.\r\n"),
                        Server::Expect("top 1 200"), Server::Send("+OK\r\n" + cut + ".\r\n"),
                        Server::Expect("top 1 1600"), Server::Send("+OK\r\n" + closed + ".\r\n"),
                        Server::Expect("top 1 5"), Server::Send("+OK\r\nSubject: long\r\n.\r\n"),
                        Server::Expect("top 2 200"), Server::Send("+OK\r\n" + wide + ".\r\n"),
                        Server::Expect("top 2 5"), Server::Send("+OK\r\nSubject: wide\r\n.\r\n")});
    Account(server);
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    m_pInbox->List();
    ASSERT_EQ(m_messages.GetCount(), 2);

    for (int i : {0, 1})
    {
        SCOPED_TRACE(i);
        bool shown = false;
        m_host.m_strLog.clear();
        m_pInbox->Top(*Records()[i], 5,
                      [&](const QByteArray& answer, const CMessagePreview& preview)
                      {
                          shown = true;
                          EXPECT_TRUE(answer.startsWith("top " + QByteArray::number(i + 1) + " 5"));
                          EXPECT_EQ(preview.textComplete, i == 0);
                          EXPECT_FALSE(preview.whole);
                          EXPECT_EQ(preview.text.count('\n'), i == 0 ? 299 : 197);
                      });
        EXPECT_TRUE(shown);
        EXPECT_FALSE(m_host.m_strLog.contains(" 200")) << m_host.m_strLog.toStdString();
        EXPECT_TRUE(m_host.m_strLog.contains("top " + QByteArray::number(i + 1) + " 5"));
    }
    EXPECT_TRUE(server.WaitDone()) << server.Failure().toStdString();
}

// The preview's budget holds whatever LIST said: a message listed as 125
// bytes whose answer runs on is read to about the budget, and the session
// ends as for any answer past its limit.
TEST_F(Inbox, APreviewStopsNearItsBudgetWhenTheListingLied)
{
    QByteArray flood = "+OK\r\nSubject: small, it said\r\n\r\n";
    while (flood.size() < 8 * CInbox::kPreviewBudget)
        flood += QByteArray(998, 'x') + "\r\n";
    Server server(Server::Login() + Steps{Server::Expect("list"),
                                          Server::Send("+OK\r\n1 125\r\n.\r\n"),
                                          Server::Expect("top 1 131072"), Server::Send(flood)});
    Account(server);
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    m_pInbox->List();
    ASSERT_EQ(m_messages.GetCount(), 1);
    bool shown = false;
    m_pInbox->Top(*Records()[0], 5,
                  [&](const QByteArray&, const CMessagePreview&) { shown = true; });
    EXPECT_FALSE(shown);
    EXPECT_FALSE(m_pInbox->IsConnected());
    EXPECT_TRUE(m_host.m_strLog.contains("went past 512 KB"))
        << m_host.m_strLog.right(400).toStdString();
    EXPECT_LT(m_host.m_strLog.size(), 2 * CInbox::kPreviewBudget);
}

// UIDL's lines are read as RFC 1939 writes them: a number, one space, 1 to
// 70 printable characters. Any other line gives no id and is counted.
TEST_F(Inbox, UniqueIdsAreReadOnlyAsTheStandardWritesThem)
{
    Server server(
        LoggedInWithThree() +
        Steps{Server::Expect("uidl"),
              Server::Send(QByteArray("+OK\r\n1\r %\r\n3 \x18\r\n2 ") + QByteArray(71, 'x') +
                           "\r\n3 abc\r\n2  two\r\nx y\r\n"
                           "1 ok-1\r\n.\r\n")});
    Account(server);
    ConnectAndList();
    std::vector<QByteArray> ids;
    int malformed = 0;
    ASSERT_TRUE(m_pInbox->UniqueIds(ids, malformed));
    EXPECT_EQ(ids, (std::vector<QByteArray>{"ok-1", "", "abc"}));
    EXPECT_EQ(malformed, 5);
}

// A server that refuses UIDL is said to offer no unique ids, which the
// check needs; not its bare answer.
TEST_F(Inbox, ACheckOfAServerWithoutUniqueIdsSaysSo)
{
    Server server(LoggedInWithThree() + Steps{Server::Expect("uidl"),
                                              Server::Send("-ERR unknown command\r\n"),
                                              Server::Expect("quit"), Server::Send("+OK\r\n")});
    Account(server);
    m_pSettings->Save = 1;
    ASSERT_TRUE(m_pSettings->SaveSettings());
    const CCheckResult result = CheckAccount(*m_pSettings, false, m_config.path() + "/state", 3000);
    EXPECT_FALSE(result.checked);
    EXPECT_TRUE(result.problem.contains("offers no unique ids")) << result.problem.toStdString();
}

// A message the server refuses to send is a refusal, with the server's
// words, not an empty message.
TEST_F(Inbox, APreviewTheServerRefusesCarriesItsAnswer)
{
    Server server(LoggedInWithThree() +
                  Steps{Server::Expect("top 2 131072"), Server::Send("-ERR no such message\r\n"),
                        Server::Expect("top 2 5"), Server::Send("-ERR no such message\r\n")});
    Account(server);
    ConnectAndList();
    bool shown = false;
    m_pInbox->Top(*Records()[1], 5,
                  [&](const QByteArray&, const CMessagePreview& preview)
                  {
                      shown = true;
                      EXPECT_EQ(preview.refusal, "-ERR no such message");
                  });
    EXPECT_TRUE(shown);
}

// The check without a window: what it counts as new is what its last run
// did not see, kept by the account's id, so a rename changes nothing.
TEST_F(Inbox, ACheckCountsWhatItsLastRunDidNotSeeWhateverTheAccountsName)
{
    const auto visit = [](const QByteArray& uidl)
    {
        return Server::Login() + Steps{Server::Expect("list"),
                                       Server::Send("+OK\r\n1 100\r\n2 200\r\n.\r\n"),
                                       Server::Expect("uidl"), Server::Send(uidl)};
    };
    const Steps headers = {Server::Expect("capa"), Server::Send("-ERR\r\n")};
    const QByteArray two = "+OK\r\n1 id-a\r\n2 id-b\r\n.\r\n";
    Server server(visit(two) + headers +
                  Steps{Server::Expect("top 1 1"), Server::Send("+OK\r\nSubject: a\r\n\r\n.\r\n"),
                        Server::Expect("top 2 1"), Server::Send("+OK\r\nSubject: b\r\n\r\n.\r\n"),
                        Server::Expect("quit"), Server::Send("+OK\r\n")});
    server.ThenAccept(visit(two) + Steps{Server::Expect("quit"), Server::Send("+OK\r\n")});
    Account(server);
    m_pSettings->Save = 1;
    ASSERT_TRUE(m_pSettings->SaveSettings());
    const QString state = m_config.path() + "/state";

    const CCheckResult first = CheckAccount(*m_pSettings, false, state, 3000);
    ASSERT_TRUE(first.checked) << first.problem.toStdString();
    EXPECT_EQ(first.fresh, 2);
    m_pSettings->Name = "Renamed";
    const CCheckResult second = CheckAccount(*m_pSettings, false, state, 3000);
    ASSERT_TRUE(second.checked) << second.problem.toStdString();
    EXPECT_EQ(second.fresh, 0);
    EXPECT_EQ(second.Line(), "Renamed: 0 new of 2");
    EXPECT_TRUE(server.WaitDone()) << server.Failure().toStdString();
}

// A copy the server refuses stops the commit, and says which and why; No
// keeps the session with the message marked again, Yes deletes it without.
TEST_F(Inbox, ACopyTheServerRefusesStopsTheCommitUntilTheUserSaysDeleteWithout)
{
    // Refused as the mark goes out, the copy is asked for again at the
    // commit.
    const Steps refused = {Server::Expect("rset"),   Server::Send("+OK\r\n"),
                           Server::Expect("uidl"),   Server::Send("+OK\r\n2 id-2\r\n.\r\n"),
                           Server::Expect("retr 2"), Server::Send("-ERR busy\r\n"),
                           Server::Expect("dele 2"), Server::Send("+OK\r\n")};
    Server server(LoggedInWithThree() +
                  Steps{Server::Expect("capa"), Server::Send("-ERR unknown\r\n"),
                        Server::Expect("uidl 2"), Server::Send("+OK 2 id-2\r\n"),
                        Server::Expect("retr 2"), Server::Send("-ERR busy\r\n"),
                        Server::Expect("dele 2"), Server::Send("+OK\r\n")} +
                  refused + refused + Steps{Server::Expect("quit"), Server::Send("+OK\r\n")});
    Account(server);
    ConnectAndList();
    ASSERT_TRUE(m_pInbox->Delete({Records()[1]}));

    EXPECT_FALSE(m_pInbox->Disconnect());
    EXPECT_TRUE(m_pInbox->IsConnected());
    ASSERT_EQ(m_host.m_asked.size(), 2);
    EXPECT_EQ(m_host.m_asked[1],
              "without copy: No copy could be kept in the bin of: message 2: -ERR busy.");
    EXPECT_EQ(m_pInbox->PendingDeletions(), 1);
    EXPECT_TRUE(Records()[1]->m_bDeleted);

    m_host.m_bWithoutCopy = true;
    EXPECT_TRUE(m_pInbox->Disconnect());
    EXPECT_TRUE(m_pInbox->Committed());
    EXPECT_TRUE(server.WaitDone()) << server.Failure().toStdString();
}

// A mark the server refuses when it is sent again after the copies: that
// message is not deleted, and the bin keeps no copy of it as deleted.
TEST_F(Inbox, AMarkRefusedAfterTheCopiesLeavesNoCopyNotedAsDeleted)
{
    Server server(
        LoggedInWithThree() +
        Steps{Server::Expect("capa"), Server::Send("-ERR unknown\r\n"), Server::Expect("uidl 2"),
              Server::Send("+OK 2 id-2\r\n"), Server::Expect("retr 2"),
              Server::Send("-ERR busy\r\n"), Server::Expect("dele 2"), Server::Send("+OK\r\n"),
              Server::Expect("rset"), Server::Send("+OK\r\n"), Server::Expect("uidl"),
              Server::Send("+OK\r\n2 id-2\r\n.\r\n"), Server::Expect("retr 2"),
              Server::Send("+OK\r\nSubject: 2\r\n\r\nText.\r\n.\r\n"), Server::Expect("dele 2"),
              Server::Send("-ERR locked\r\n"), Server::Expect("quit"), Server::Send("+OK\r\n")});
    Account(server);
    ConnectAndList();
    ASSERT_TRUE(m_pInbox->Delete({Records()[1]}));
    EXPECT_TRUE(m_pInbox->Disconnect());
    EXPECT_TRUE(server.WaitDone()) << server.Failure().toStdString();
    EXPECT_TRUE(CMessageBin().List().empty());
}

// The unattended check with its rules: a copy the server refuses deletes
// nothing, and the check says why.
TEST_F(Inbox, TheChecksRulesDeleteNothingWhoseCopyCouldNotBeKept)
{
    CRule rule;
    rule.field = CRule::Field::Subject;
    rule.contains = "offer";
    rule.action = CRule::Action::Delete;
    QString why;
    ASSERT_TRUE(SaveRules({rule}, why)) << why.toStdString();
    Server server(
        Server::Login() +
        Steps{Server::Expect("list"),    Server::Send("+OK\r\n1 100\r\n.\r\n"),
              Server::Expect("uidl"),    Server::Send("+OK\r\n1 id-1\r\n.\r\n"),
              Server::Expect("capa"),    Server::Send("-ERR unknown\r\n"),
              Server::Expect("top 1 1"), Server::Send("+OK\r\nSubject: an offer\r\n\r\n.\r\n"),
              Server::Expect("uidl 1"),  Server::Send("+OK 1 id-1\r\n"),
              Server::Expect("retr 1"),  Server::Send("-ERR busy\r\n"),
              Server::Expect("dele 1"),  Server::Send("+OK\r\n"),
              Server::Expect("rset"),    Server::Send("+OK\r\n"),
              Server::Expect("uidl"),    Server::Send("+OK\r\n1 id-1\r\n.\r\n"),
              Server::Expect("retr 1"),  Server::Send("-ERR busy\r\n"),
              Server::Expect("dele 1"),  Server::Send("+OK\r\n")});
    Account(server);
    m_pSettings->Save = 1;
    ASSERT_TRUE(m_pSettings->SaveSettings());
    const CCheckResult result =
        CheckAccount(*m_pSettings, true, m_config.path() + "/state", 3000, false);
    EXPECT_FALSE(result.checked);
    EXPECT_TRUE(
        result.problem.contains("No copy could be kept in the bin of: message 1: -ERR busy"))
        << result.problem.toStdString();
    EXPECT_TRUE(server.WaitDone()) << server.Failure().toStdString();
    EXPECT_FALSE(server.Received().contains("quit"));
}
