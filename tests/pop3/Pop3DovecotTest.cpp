/*
 * Runs the POP3 session against a Dovecot server that is started anew for each test with the same
 * messages. A test logs in, sends a command, reads the reply and judges the transcript, which
 * records both commands and replies. The transcript grows until it is cleared, so a check on one
 * command clears it before sending. List() looks through a session of its own, which shows what an
 * earlier session left behind.
 */
#include "mailbox/MessageList.h"
#include "pop3/Pop3Session.h"
#include "tests/support/DovecotFixture.h"

#include <gtest/gtest.h>

namespace
{
// Message numbers follow this order from 1. The texts use bare LF, which WireSize relies on; the
// second has lines starting with a dot, and the third a single line of 20000 characters.
const std::vector<QByteArray> kMessages = {
    "From: Ann Example <ann@example.org>\nTo: bob@example.org\nSubject: Lunch on Friday?\n"
    "Date: Mon, 1 Jan 2024 10:00:00 +0000\n\nShall we?\n",
    "Delivered-To: alice@example.org\nFrom: News <news@example.net>\nTo: alice@example.org\n"
    "Subject: Weekly digest\nDate: Tue, 2 Jan 2024 08:30:00 +0100\n\n"
    ".a line that must be stuffed\n..and another\n",
    "From: Carol <carol@example.com>\nTo: alice@example.org\nSubject: Photos\n"
    "Date: Wed, 3 Jan 2024 19:45:12 -0500\n\n" +
        QByteArray(20000, 'x') + "\n",
};

// The size a POP3 server reports: the message with CR LF line ends.
int32_t WireSize(const QByteArray& message)
{
    // Each LF becomes CR LF and so adds one byte: "a\nb\n" has 4 bytes here and 6 on the wire. A
    // text already holding CR LF would be counted too large.
    return static_cast<int32_t>(message.size() + message.count('\n'));
}

class DovecotSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_DOVECOT();
        QString why;
        ASSERT_TRUE(m_server.Start(kMessages, why)) << why.toStdString();
    }

    std::unique_ptr<CPop3Session> Login(const QByteArray& password = CDovecotServer::kPassword)
    {
        // The constructor itself connects and logs in; a refused password throws nothing and shows
        // in IsLoggedIn().
        return std::make_unique<CPop3Session>("127.0.0.1", m_server.Port(), CDovecotServer::kUser,
                                              password);
    }

    // Numbers and sizes from a fresh LIST.
    std::vector<std::pair<int32_t, int32_t>> List()
    {
        auto session = Login();
        // Drops the greeting and the login, so that ParseList gets nothing but the command and its
        // reply.
        session->ClearTranscript();
        session->SendCommand("list");
        // True reads a reply of many lines up to the lone dot; false, as for quit, reads a single
        // line.
        EXPECT_TRUE(session->ReadResponse(true));
        CMessageList list;
        ParseList(session->GetTranscript(), list);
        std::vector<std::pair<int32_t, int32_t>> records;
        for (POSITION pos = list.GetHeadPosition(); pos;)
        {
            const CMessageInfo& record = list.GetNext(pos);
            records.emplace_back(record.m_nNumber, record.m_nSize);
        }
        session->SendCommand("quit");
        session->ReadResponse(false);
        EXPECT_FALSE(session->GetTranscript().contains(CDovecotServer::kPassword));
        return records;
    }

    CDovecotServer m_server;
};
} // namespace

TEST_F(DovecotSession, LogsInAndListsWhatTheServerHolds)
{
    auto session = Login();
    EXPECT_TRUE(session->IsLoggedIn());
    EXPECT_TRUE(session->GetTranscript().contains("\r\npass ******\r\n+OK"));
    EXPECT_FALSE(session->GetTranscript().contains(CDovecotServer::kPassword));

    // The sizes leave out stuffing: message 2 has two lines starting with a dot, and the dots
    // added to them in transit are not counted.
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {1, WireSize(kMessages[0])}, {2, WireSize(kMessages[1])}, {3, WireSize(kMessages[2])}};
    EXPECT_EQ(List(), expected);
}

TEST_F(DovecotSession, WrongPasswordIsNotLoggedIn)
{
    auto session = Login("not-the-password");
    EXPECT_TRUE(session->IsOpen());
    EXPECT_FALSE(session->IsLoggedIn());
    const QByteArray transcript = session->GetTranscript();
    EXPECT_TRUE(transcript.contains("pass ******\r\n-ERR")) << transcript.toStdString();
    EXPECT_FALSE(transcript.contains("not-the-password"));
}

TEST_F(DovecotSession, TopFillsTheHeaderFieldsAndUnstuffsTheBody)
{
    auto session = Login();
    const struct
    {
        int number;
        const char *from, *to, *subject, *date;
    } cases[] = {
        {1, "Ann Example <ann@example.org>", "bob@example.org", "Lunch on Friday?",
         "Mon, 1 Jan 2024 10:00:00 +0000"},
        // "To:" inside Delivered-To comes first and wins.
        {2, "News <news@example.net>", "alice@example.org", "Weekly digest",
         "Tue, 2 Jan 2024 08:30:00 +0100"},
    };
    for (const auto& c : cases)
    {
        session->ClearTranscript();
        session->SendCommand("top " + QByteArray::number(c.number) + " 1");
        EXPECT_TRUE(session->ReadResponse(true));
        CMessageHeaders headers;
        ParseHeaders(session->GetTranscript(), headers);
        EXPECT_EQ(headers.m_strFrom, c.from);
        EXPECT_EQ(headers.m_strTo, c.to);
        EXPECT_EQ(headers.m_strSubject, c.subject);
        EXPECT_EQ(headers.m_strDate, c.date);
    }
    session->ClearTranscript();
    // Five lines are asked of a body of two, so the whole body comes. The server sends "..a line"
    // and "...and another"; the session takes one dot off each and leaves the closing lone dot.
    session->SendCommand("top 2 5");
    EXPECT_TRUE(session->ReadResponse(true));
    EXPECT_TRUE(session->GetTranscript().endsWith(
        "\r\n.a line that must be stuffed\r\n..and another\r\n.\r\n"));
}

TEST_F(DovecotSession, UidlAndStat)
{
    auto session = Login();
    session->ClearTranscript();
    session->SendCommand("uidl 2");
    EXPECT_TRUE(session->ReadResponse(false));
    // With a number, UIDL answers in one line. The id at its end is the server's choice, so it is
    // not compared.
    EXPECT_TRUE(session->GetTranscript().startsWith("uidl 2\r\n+OK 2 "));
    session->ClearTranscript();
    session->SendCommand("stat");
    EXPECT_TRUE(session->ReadResponse(false));
    EXPECT_TRUE(session->GetTranscript().startsWith("stat\r\n+OK 3 "));
}

TEST_F(DovecotSession, DeleteIsCommittedByQuitAndUndoneByReset)
{
    {
        auto session = Login();
        session->SendCommand("dele 1");
        EXPECT_TRUE(session->ReadResponse(false));
        session->SendCommand("rset");
        EXPECT_TRUE(session->ReadResponse(false));
        session->SendCommand("quit");
        EXPECT_TRUE(session->ReadResponse(false));
    }
    // RSET took the mark off before QUIT, so QUIT had nothing to delete.
    EXPECT_EQ(List().size(), 3u);
    {
        auto session = Login();
        session->SendCommand("dele 1");
        EXPECT_TRUE(session->ReadResponse(false));
        session->SendCommand("quit");
        EXPECT_TRUE(session->ReadResponse(false));
    }
    // QUIT removed message 1, and the next session numbers what is left from 1: the old 2 and 3
    // are now 1 and 2.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{1, WireSize(kMessages[1])},
                                                               {2, WireSize(kMessages[2])}};
    EXPECT_EQ(List(), expected);
}
