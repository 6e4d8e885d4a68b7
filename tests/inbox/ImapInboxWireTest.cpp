// An IMAP account's session against a scripted server, for what Dovecot
// never does: answers in odd pieces and with news in their middle, refusals,
// a server that goes away or stops answering, and the commit's cases (a
// changed UIDVALIDITY, a server without MOVE, without UIDPLUS).
#include "inbox/MailCheck.h"
#include "inbox/MessageBin.h"
#include "tests/inbox/InboxFixture.h"
#include "tests/support/FakePop3Server.h"
#include "tests/support/TestCertificates.h"

namespace
{
using Server = CFakePop3Server;

// The greeting, LOGIN, the folders, EXAMINE and the listing of two
// messages (UIDs 10 and 12, the second's items in an order of the server's
// own) under UIDVALIDITY 7, with these capabilities.
// (an IMAP4rev2 server: only those).
std::vector<Server::Step> Listed(const QByteArray& capabilities)
{
    // An IMAP4rev2 server names that capability alone after LOGIN, where the others get "IMAP4rev1
    // " put in front of theirs. It also changes the LIST the script expects: with rev2 the client
    // asks for RETURN (SPECIAL-USE), without it for the plain list.
    const bool rev2 = capabilities == "IMAP4rev2";
    // These steps use up the tags a1 to a4, so what a test appends must go on with a5. The
    // greeting does not show the capabilities under test; they come with LOGIN's OK, and the
    // client has to take them from there.
    return {Server::Send("* OK [CAPABILITY IMAP4rev1 AUTH=PLAIN] ready\r\n"),
            Server::Expect("a1 LOGIN \"bob\" \"pw\""),
            Server::Send("a1 OK [CAPABILITY " +
                         (rev2 ? capabilities : "IMAP4rev1 " + capabilities) + "] in\r\n"),
            Server::Expect(rev2 ? "a2 LIST \"\" \"*\" RETURN (SPECIAL-USE)" : "a2 LIST \"\" \"*\""),
            Server::Send("* LIST (\\Trash) \"/\" Trash\r\n* LIST () \"/\" INBOX\r\na2 OK\r\n"),
            Server::Expect("a3 EXAMINE INBOX"),
            Server::Send("* 2 EXISTS\r\n* OK [UIDVALIDITY 7] v\r\na3 OK [READ-ONLY] x\r\n"),
            Server::Expect("a4 UID FETCH 1:* (UID RFC822.SIZE)"),
            Server::Send("* 1 FETCH (UID 10 RFC822.SIZE 100)\r\n"
                         "* 2 FETCH (RFC822.SIZE 200 FLAGS (\\Seen) UID 12)\r\na4 OK\r\n")};
}

// Puts the inbox of InboxTest on the port of a scripted server. The script checks the commands
// line by line, tags included, so one command more or less in the client shifts the tags of those
// after it.
class ImapWire : public InboxTest
{
protected:
    // The server's script has to begin with Listed(): connecting and listing together take its
    // steps a1 to a4 and leave two records, UID 10 first and UID 12 second.
    void Connect(Server& server)
    {
        Account(server.Port());
        m_pSettings->Protocol = static_cast<int32_t>(Protocol::Imap);
        ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
        m_pInbox->List();
        ASSERT_EQ(m_messages.GetCount(), 2) << m_host.m_strLog.toStdString();
    }
};
} // namespace

// Each case lists the two messages, marks the one with UID 12 and disconnects, which is when the
// commit question is asked and the commit runs. The scripted commands from a5 on show which way of
// deleting was chosen and in what order it went.
TEST_F(ImapWire, TheCommitTakesExactlyTheMarkedOrAsksFirstOrNothingWhenTheMailboxChanged)
{
    struct Case
    {
        // Also compared further down to find the UIDVALIDITY case, so a new name has to be changed
        // there too.
        const char* name;
        QByteArray capabilities;
        // What the host answers to the commit question; a no keeps the session connected.
        bool answer;
        // The server's steps after Listed(), beginning with the command tagged a5.
        std::vector<Server::Step> commit;
        // How the first question begins; the rest of its text is not compared.
        const char* asked;
        bool committed;
    };
    // The listing opened INBOX with EXAMINE, which is read-only, so the commit has to SELECT it
    // before it can change anything. The answer gives UIDVALIDITY 7 as the listing did, which
    // tells the client that UID 12 still means the same message. The literals below are 17 bytes
    // long: 13 for "Subject: kept" and two CR LF; another subject needs another count.
    const QByteArray selected6 = "* OK [UIDVALIDITY 7] v\r\na6 OK [READ-WRITE] x\r\n";
    // Moved to Trash, the bin notes each from its header first.
    const QByteArray header = "* 2 FETCH (UID 12 BODY[HEADER.FIELDS (SUBJECT)] {17}\r\nSubject: "
                              "kept\r\n\r\n)\r\na5 OK\r\n";
    // A copy keeps the flags it can be given again.
    const QByteArray copied = "* 2 FETCH (UID 12 FLAGS (\\Flagged \\Recent $Work) BODY[] "
                              "{17}\r\nSubject: kept\r\n\r\n)\r\na5 OK\r\n";
    // MOVE, offered by name or as part of IMAP4rev2, takes the message to Trash in one command.
    // With UIDPLUS alone the message is flagged \Deleted and UID EXPUNGE 12 removes just that one.
    // With neither, only a plain EXPUNGE is left, which removes whatever in the mailbox carries
    // \Deleted, so the question says so first. In the last case SELECT answers with UIDVALIDITY 8,
    // and the next command has to be a7 LOGOUT, with no move in between.
    const std::vector<Case> cases = {
        {"MOVE to Trash",
         "MOVE UIDPLUS",
         true,
         {Server::ExpectAny(), Server::Send(header), Server::Expect("a6 SELECT INBOX"),
          Server::Send(selected6), Server::Expect("a7 UID MOVE 12 Trash"),
          Server::Send("* 2 EXPUNGE\r\na7 OK\r\n"), Server::Expect("a8 LOGOUT"),
          Server::Send("* BYE\r\na8 OK\r\n")},
         "commit 1",
         true},
        {"an IMAP4rev2 server, whose base has MOVE",
         "IMAP4rev2",
         true,
         {Server::ExpectAny(), Server::Send(header), Server::Expect("a6 SELECT INBOX"),
          Server::Send(selected6), Server::Expect("a7 UID MOVE 12 Trash"),
          Server::Send("* 2 EXPUNGE\r\na7 OK\r\n"), Server::Expect("a8 LOGOUT"),
          Server::Send("* BYE\r\na8 OK\r\n")},
         "commit 1",
         true},
        // Without a move to Trash, a copy for the bin comes first.
        {"UIDPLUS without MOVE",
         "UIDPLUS",
         true,
         {Server::Expect("a5 UID FETCH 12 (UID FLAGS BODY.PEEK[])"), Server::Send(copied),
          Server::Expect("a6 SELECT INBOX"), Server::Send(selected6),
          Server::Expect("a7 UID STORE 12 +FLAGS.SILENT (\\Deleted)"), Server::Send("a7 OK\r\n"),
          Server::Expect("a8 UID EXPUNGE 12"), Server::Send("* 2 EXPUNGE\r\na8 OK\r\n"),
          Server::Expect("a9 LOGOUT"), Server::Send("* BYE\r\na9 OK\r\n")},
         "commit 1",
         true},
        {"neither, and the user says yes",
         "",
         true,
         {Server::Expect("a5 UID FETCH 12 (UID FLAGS BODY.PEEK[])"), Server::Send(copied),
          Server::Expect("a6 SELECT INBOX"), Server::Send(selected6),
          Server::Expect("a7 UID STORE 12 +FLAGS.SILENT (\\Deleted)"), Server::Send("a7 OK\r\n"),
          Server::Expect("a8 EXPUNGE"), Server::Send("* 2 EXPUNGE\r\na8 OK\r\n"),
          Server::Expect("a9 LOGOUT"), Server::Send("* BYE\r\na9 OK\r\n")},
         "commit 1: This server can only remove",
         true},
        {"neither, and the user says no",
         "",
         false,
         {Server::Quiet(300)},
         "commit 1: This server can only remove",
         false},
        {"UIDVALIDITY changed",
         "MOVE UIDPLUS",
         true,
         {Server::ExpectAny(), Server::Send(header), Server::Expect("a6 SELECT INBOX"),
          Server::Send("* OK [UIDVALIDITY 8] v\r\na6 OK [READ-WRITE] x\r\n"),
          Server::Expect("a7 LOGOUT"), Server::Send("* BYE\r\na7 OK\r\n")},
         "commit 1",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // googletest calls SetUp and TearDown once around the whole test body. Calling them here
        // in this order gives each case a fresh fixture and keeps the calls paired, as
        // googletest's own TearDown closes the last one.
        TearDown();
        SetUp();
        // The checks below count the questions and read the first, so those of the case before
        // must be gone.
        m_host.m_asked.clear();
        m_host.m_strLog.clear();
        Server server(Listed(c.capabilities) + c.commit);
        Connect(server);
        // The second record is UID 12, the one the scripts name. This marks it in the list only;
        // the script has no step for a command here.
        ASSERT_TRUE(m_pInbox->Delete({Records()[1]}));
        // Has to be set before Disconnect, which asks the question.
        m_host.m_bAnswer = c.answer;
        const bool ended = m_pInbox->Disconnect();
        ASSERT_FALSE(m_host.m_asked.isEmpty());
        EXPECT_TRUE(m_host.m_asked[0].startsWith(c.asked)) << m_host.m_asked[0].toStdString();
        // A commit that did not happen is told, in the mailbox's words.
        EXPECT_EQ(m_host.m_asked.size(), ended && !c.committed ? 2 : 1);
        // Only the UIDVALIDITY case comes here: the user said yes and the session ended, but
        // nothing was deleted. After a no, ended is false and no problem is reported.
        if (ended && !c.committed)
        {
            EXPECT_EQ(m_host.m_asked.back(),
                      "problem: The messages marked for deletion were not deleted: The mailbox is "
                      "not the one listed (its UIDVALIDITY went from 7 to 8): nothing is deleted");
        }
        // The session ends by the user's answer, not by the commit's success: with a changed
        // UIDVALIDITY it ends as well, and Committed() is what tells the two apart.
        EXPECT_EQ(ended, c.answer);
        EXPECT_EQ(ended && m_pInbox->Committed(), c.committed) << m_host.m_strLog.toStdString();
        EXPECT_TRUE(server.WaitDone()) << server.Failure().toStdString();
        const QByteArray offered = c.capabilities;
        // True for the two committed cases that delete without MOVE, where the whole message was
        // fetched for the bin before it was removed.
        if (c.committed && !offered.contains("MOVE") && !offered.contains("IMAP4rev2"))
        {
            CMessageBin bin;
            std::vector<CBinCopy> copies = bin.List();
            // What is still on the server is no copy of the bin's own and is left out of the
            // count.
            std::erase_if(copies, [](const CBinCopy& copy) { return copy.OnServer(); });
            ASSERT_EQ(copies.size(), 1u);
            // The server sent \Flagged \Recent $Work. \Recent is missing here because a client
            // cannot set it, so it could not be given to the message again.
            EXPECT_EQ(copies[0].flags, "\\Flagged $Work");
            // Taken out so that it cannot add to the count of one in a later case.
            bin.Remove(copies[0]);
        }
        // Made a std::string to compare the text; two char pointers would compare addresses.
        if (std::string(c.name) == "UIDVALIDITY changed")
        {
            EXPECT_TRUE(m_host.m_strLog.contains("went from 7 to 8): nothing is deleted"))
                << m_host.m_strLog.toStdString();
        }
        if (!ended)
        {
            EXPECT_TRUE(m_pInbox->IsConnected());
        }
    }
}

// Each case lists the two messages, then lets the server answer the header fetch of Details in its
// own way. It checks how many records got a subject, whether the session goes on, and what the log
// says where it ended.
TEST_F(ImapWire, DetailsReadsAnswersInAnyPiecesAndEndsInWordsWhenTheServerFails)
{
    const QByteArray header1 = "From: a@example.org\r\nSubject: first\r\n\r\n";
    const QByteArray header2 = "From: b@example.org\r\nSubject: second\r\n\r\n";
    // The EXPUNGE in the middle removes message 1, so UID 12 moves from sequence number 2 to 1,
    // and its FETCH says 1 as the first one did. Only the UID tells which record a header belongs
    // to. The literal sizes are computed from the headers, 39 and 40 bytes here, so their text can
    // change freely.
    const QByteArray answer =
        "* 1 FETCH (UID 10 BODY[HEADER.FIELDS (FROM SUBJECT)] {" +
        QByteArray::number(header1.size()) + "}\r\n" + header1 +
        ")\r\n* 3 EXISTS\r\n* 1 EXPUNGE\r\n* 1 FETCH (UID 12 BODY[HEADER.FIELDS (FROM SUBJECT)] {" +
        QByteArray::number(header2.size()) + "}\r\n" + header2 + ")\r\na5 OK\r\n";
    struct Case
    {
        const char* name;
        // The server's steps once it has the command tagged a5.
        std::vector<Server::Step> answer;
        int subjects;    // how many records got theirs
        bool open;       // whether the session goes on
        const char* log; // what the log says, when the session ended
    };
    // A tagged NO fails that one command and leaves the session open. A closed connection, a
    // literal past the limit and a missing answer end it, since no tagged end of the command can
    // be waited for any more. The literal is refused for its announced size; the script sends none
    // of its bytes.
    const std::vector<Case> cases = {
        {"a byte at a time, with news in the middle", Server::Drip(answer, 0), 2, true, ""},
        {"a tagged NO", {Server::Send("a5 NO [SERVERBUG] not now\r\n")}, 0, true, ""},
        {"a BYE and the end",
         {Server::Send("* BYE going down\r\n"), Server::Close()},
         0,
         false,
         "The server closed the connection"},
        {"a literal of 8 GB",
         {Server::Send("* 1 FETCH (UID 10 BODY[HEADER] {8589934592}\r\n")},
         0,
         false,
         "more than any answer to this command may take"},
        {"no answer at all", {Server::Delay(2000)}, 0, false, "did not answer in time"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        m_host.m_asked.clear();
        m_host.m_strLog.clear();
        // Set after SetUp, for this case's inbox. It is well under the 2000 of the last case's
        // Delay, so the client gives up before the server's step is over.
        m_pInbox->SetBudget(500);
        // ExpectAny lets the fetch through whatever it says; its text is checked at the end of the
        // loop from what the server received.
        Server server(Listed("MOVE") + std::vector<Server::Step>{Server::ExpectAny()} + c.answer);
        Connect(server);
        // Cleared a second time so that the text looked for below can only come from Details, not
        // from connecting or listing.
        m_host.m_strLog.clear();
        m_pInbox->Details();
        int subjects = 0;
        for (CMessageInfo* record : Records())
            subjects += m_messages.Headers(*record).m_strSubject.isEmpty() ? 0 : 1;
        EXPECT_EQ(subjects, c.subjects);
        EXPECT_EQ(m_pInbox->IsConnected(), c.open) << m_host.m_strLog.toStdString();
        EXPECT_TRUE(m_host.m_strLog.contains(c.log)) << m_host.m_strLog.toStdString();
        // The header of UID 12 came under sequence number 1, so finding it in the second record
        // shows it was matched by UID.
        if (c.subjects == 2)
        {
            EXPECT_EQ(m_messages.Headers(*Records()[1]).m_strSubject, "second");
        }
        // The command named both UIDs, and nothing that sets \Seen.
        ASSERT_FALSE(server.Received().isEmpty());
        // Details' command is the last line the server got, whichever way the answer ended.
        const QByteArray fetch = server.Received().back();
        EXPECT_TRUE(fetch.startsWith("a5 UID FETCH 10,12 (UID BODY.PEEK[HEADER.FIELDS (FROM TO "))
            << fetch.toStdString();
    }
}

// The check asks STATUS first: with the UIDVALIDITY and UIDNEXT its last
// run saw, nothing arrived since, and nothing is listed; with another
// UIDNEXT the mailbox is listed and the new stamp kept.
TEST_F(ImapWire, TheCheckListsNothingWhenTheMailboxsStampIsAsItsLastRunSawIt)
{
    const QByteArray login = "* OK [CAPABILITY IMAP4rev1 AUTH=PLAIN] ready\r\n";
    // Only UIDNEXT differs between the two runs. The count stays at 2 even in the second, where
    // the mailbox then lists 3, so the total tells which of the two answers it was taken from.
    const auto status = [](const QByteArray& next)
    {
        return std::vector<Server::Step>{
            Server::Expect("a2 STATUS INBOX (MESSAGES UIDNEXT UIDVALIDITY)"),
            Server::Send("* STATUS INBOX (MESSAGES 2 UIDNEXT " + next +
                         " UIDVALIDITY 7)\r\na2 OK\r\n")};
    };
    const std::vector<Server::Step> logIn = {Server::Send(login),
                                             Server::Expect("a1 LOGIN \"bob\" \"pw\""),
                                             Server::Send("a1 OK in\r\n")};
    // The first check has to log out right after STATUS; a LIST or EXAMINE would not match the a3
    // expected here.
    Server server(
        logIn + status("13") +
        std::vector<Server::Step>{Server::Expect("a3 LOGOUT"), Server::Send("* BYE\r\na3 OK\r\n")});
    // The second check makes a connection of its own, so its tags start again at a1. The header's
    // literal is 16 bytes: 12 for "Subject: new" and two CR LF.
    server.ThenAccept(logIn + status("14") +
                      std::vector<Server::Step>{
                          Server::Expect("a3 LIST \"\" \"*\""), Server::Send("a3 OK\r\n"),
                          Server::Expect("a4 EXAMINE INBOX"),
                          Server::Send("* 3 EXISTS\r\n* OK [UIDVALIDITY 7] v\r\na4 OK\r\n"),
                          Server::Expect("a5 UID FETCH 1:* (UID RFC822.SIZE)"),
                          Server::Send("* 1 FETCH (UID 10 RFC822.SIZE 100)\r\n"
                                       "* 2 FETCH (UID 12 RFC822.SIZE 200)\r\n"
                                       "* 3 FETCH (UID 13 RFC822.SIZE 300)\r\na5 OK\r\n"),
                          Server::ExpectAny(),
                          Server::Send("* 3 FETCH (UID 13 BODY[HEADER.FIELDS (SUBJECT)] {16}\r\n"
                                       "Subject: new\r\n\r\n)\r\na6 OK\r\n"),
                          Server::Expect("a7 LOGOUT"), Server::Send("* BYE\r\na7 OK\r\n")});
    Account(server.Port());
    m_pSettings->Protocol = static_cast<int32_t>(Protocol::Imap);
    m_pSettings->Save = 1;
    ASSERT_TRUE(m_pSettings->SaveSettings());
    const QString state = m_config.path() + "/state";
    QDir().mkpath(state);
    // Stands in for what an earlier check left behind, under the name the check looks for: the
    // account's id with .uids. The stamp line holds UIDVALIDITY 7 and UIDNEXT 13, and each line
    // after it one message seen, as UIDVALIDITY and UID.
    QFile seen(state + "/" + m_pSettings->AccountId(m_pSettings->CurrentAccount()) + ".uids");
    ASSERT_TRUE(seen.open(QIODevice::WriteOnly));
    seen.write("Mailvane unique ids 1\n#stamp 7 13\n7.10\n7.12\n");
    // Closed before the check runs, so that what was written is in the file and not in a buffer.
    seen.close();

    const CCheckResult same = CheckAccount(*m_pSettings, false, state, 3000, false);
    ASSERT_TRUE(same.checked) << same.problem.toStdString();
    // STATUS gave the stamp 7 13, the same as the file's, so nothing counts as new and the total
    // of 2 is STATUS's own count.
    EXPECT_EQ(same.fresh, 0);
    EXPECT_EQ(same.total, 2);

    const CCheckResult arrived = CheckAccount(*m_pSettings, false, state, 3000, false);
    ASSERT_TRUE(arrived.checked) << arrived.problem.toStdString();
    // UIDNEXT is now 14, not 13, so the mailbox was listed. Of UIDs 10, 12 and 13 the file lacks
    // only 7.13, which makes one new message, and the total of 3 comes from the listing.
    EXPECT_EQ(arrived.fresh, 1);
    EXPECT_EQ(arrived.total, 3);
    EXPECT_TRUE(server.WaitDone()) << server.Failure().toStdString();
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    // The whole file is compared: the new UIDNEXT in the stamp, the two old ids kept and the new
    // one added after them.
    EXPECT_EQ(seen.readAll(), "Mailvane unique ids 1\n#stamp 7 14\n7.10\n7.12\n7.13\n");
}

// TLS from the start with a certificate nothing vouches for: nothing of
// the login goes before the user's Yes, which pins the certificate for the
// server and port, and the next login passes with it.
TEST_F(ImapWire, ARefusedCertificateIsPinnedByTheUsersYesAndTheNextLoginPasses)
{
    TestCertificate("self-signed");
    // The first connection has the handshake and nothing more, not even a greeting. The second
    // one, scripted below, carries the login.
    Server server({Server::StartTls("self-signed")});
    server.ThenAccept({Server::StartTls("self-signed"),
                       Server::Send("* OK [CAPABILITY IMAP4rev1 AUTH=PLAIN] ready\r\n"),
                       Server::Expect("a1 LOGIN \"bob\" \"pw\""), Server::Send("a1 OK in\r\n")});
    Account(server.Port(), Security::Tls);
    m_pSettings->Protocol = static_cast<int32_t>(Protocol::Imap);
    // A single call covers both connections: the refusal, the question to the user, and the second
    // try with the certificate now trusted.
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    // Asked once: the second connection shows the same certificate and raises no new question.
    EXPECT_EQ(m_host.m_asked, QStringList{"trust"});
    EXPECT_EQ(server.Connections(), 2);
    EXPECT_FALSE(CSettings::TrustedCertificate("127.0.0.1", server.Port()).isEmpty());
    EXPECT_TRUE(m_host.m_strLog.contains("Refused the certificate of 127.0.0.1:"));
    EXPECT_TRUE(m_host.m_strLog.contains("certificate trusted by you for 127.0.0.1:"))
        << m_host.m_strLog.toStdString();
    EXPECT_TRUE(server.WaitDone()) << server.Failure().toStdString();
}
