// The bin against Dovecot: what a commit deletes is copied first, byte
// for byte as the server sent it, with what the ledger knew, and noted as
// committed once QUIT went out.
#include "inbox/BinRestore.h"
#include "inbox/MessageBin.h"
#include "tests/inbox/InboxFixture.h"
#include "tests/support/DovecotFixture.h"

#include <QFileInfo>
#include <QProcess>

namespace
{
class InboxBin : public InboxTest
{
protected:
    void SetUp() override
    {
        InboxTest::SetUp();
        REQUIRE_DOVECOT();
        ASSERT_TRUE(m_data.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
        m_pInbox->SetBin(CMessageBin());
    }
    void Start(const std::vector<QByteArray>& mailbox)
    {
        QString why;
        ASSERT_TRUE(m_server.Start(mailbox, why)) << why.toStdString();
        Account(m_server.Port());
        m_pSettings->SUser = CDovecotServer::kUser;
        m_pSettings->Pass = CDovecotServer::kPassword;
    }

    QString m_asked() const { return m_host.m_asked.join('|'); }
    QTemporaryDir m_data;
    CDovecotServer m_server;
};

QByteArray Mail(const QByteArray& subject)
{
    return "From: Ann <ann@example.org>\nSubject: " + subject + "\n\nThe text of " + subject +
           ".\n.dot line\n";
}

QByteArray OnTheWire(QByteArray mail)
{
    return mail.replace("\n", "\r\n");
}
} // namespace

TEST_F(InboxBin, WhatTheCommitDeletesIsCopiedFirstAndNotedAsCommitted)
{
    Start({Mail("one"), Mail("two"), Mail("three")});
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    m_pInbox->List();
    // Without Details: the note's header values come from the copy.
    ASSERT_TRUE(m_pInbox->Delete({Records()[0], Records()[2]}));
    ASSERT_TRUE(m_pInbox->Disconnect()) << m_asked().toStdString();
    EXPECT_TRUE(m_pInbox->Committed());
    ASSERT_EQ(m_server.MailboxFiles().size(), 1u);

    const CMessageBin bin;
    const std::vector<CBinCopy> copies = bin.List();
    ASSERT_EQ(copies.size(), 2u) << m_host.m_strLog.toStdString();
    EXPECT_EQ(bin.Read(copies[0]), OnTheWire(Mail("one")));
    EXPECT_EQ(bin.Read(copies[1]), OnTheWire(Mail("three")));
    for (const CBinCopy& copy : copies)
    {
        EXPECT_TRUE(copy.committed);
        EXPECT_EQ(copy.by, "you");
        EXPECT_EQ(copy.from, "Ann <ann@example.org>");
        EXPECT_FALSE(copy.serverId.isEmpty());
        EXPECT_FALSE(copy.partial);
        EXPECT_EQ(copy.accountId, m_pSettings->AccountId(m_pSettings->CurrentAccount()));
    }
    EXPECT_EQ(copies[1].subject, "three");
    // Owner-only, as the mail it keeps.
    EXPECT_EQ(QFileInfo(CMessageBin::DefaultRoot()).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());

    // mailvane --bin prints a line each.
    QProcess mailvane;
    mailvane.start(MV_MAILVANE_EXE, {"--bin"});
    ASSERT_TRUE(mailvane.waitForFinished(20000));
    const QList<QByteArray> lines = mailvane.readAllStandardOutput().split('\n');
    ASSERT_EQ(lines.size(), 3) << lines.join('|').constData();
    const QList<QByteArray> fields = lines[1].split('\t');
    ASSERT_EQ(fields.size(), 7) << lines[1].constData();
    EXPECT_EQ(fields[2], "Ann <ann@example.org>");
    EXPECT_EQ(fields[3], "three");
    EXPECT_EQ(fields[5], "you");
    EXPECT_EQ(fields[6], "deleted");
}

// The copies are read as the marks go out, so that the commit waits for
// nothing but their flush; Reset takes them back with the marks.
TEST_F(InboxBin, TheCopiesAreKeptAtDeleteAndResetTakesThemBack)
{
    Start({Mail("one"), Mail("two")});
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    m_pInbox->List();
    ASSERT_TRUE(m_pInbox->Delete({Records()[0], Records()[1]}));
    std::vector<CBinCopy> copies = CMessageBin().List();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_FALSE(copies[0].committed);
    EXPECT_EQ(CMessageBin().Read(copies[1]), OnTheWire(Mail("two")));
    m_pInbox->Reset();
    EXPECT_TRUE(CMessageBin().List().empty());

    ASSERT_TRUE(m_pInbox->Delete({Records()[1]}));
    ASSERT_TRUE(m_pInbox->Disconnect());
    copies = CMessageBin().List();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0].committed);
    EXPECT_EQ(copies[0].subject, "two");
    // The commit read no copy again (no UIDL of the whole mailbox).
    EXPECT_FALSE(m_host.m_strLog.contains("\nuidl\r\n")) << m_host.m_strLog.toStdString();
    EXPECT_EQ(m_server.MailboxFiles().size(), 1u);
}

// A message larger than a copy may be keeps its header and first 200
// lines, and the bin says so; a rule's deletion is kept with the rule's
// words.
TEST_F(InboxBin, ALargeMessageKeepsItsHeadAndARulesDeletionItsWords)
{
    QByteArray large = "From: Big <big@example.org>\nSubject: large\n\n";
    for (int line = 0; line < 30000; ++line)
        large += "line " + QByteArray::number(line) + " of a long message, more or less.\n";
    Start({large});
    m_pSettings->BinMostMessageMB = 1;
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    m_pInbox->List();
    m_pInbox->Details();
    CRule rule;
    rule.field = CRule::Field::Subject;
    rule.contains = "large";
    rule.action = CRule::Action::Delete;
    QString why;
    ASSERT_TRUE(m_pInbox->RuleBook().Replace({rule}, why)) << why.toStdString();
    m_pInbox->ApplyRules();
    ASSERT_EQ(m_pInbox->PendingDeletions(), 1);
    ASSERT_TRUE(m_pInbox->Disconnect()) << m_asked().toStdString();

    const std::vector<CBinCopy> copies = CMessageBin().List();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0].partial);
    EXPECT_EQ(copies[0].by, rule.Describe());
    const QByteArray kept = CMessageBin().Read(copies[0]);
    EXPECT_TRUE(kept.startsWith("From: Big <big@example.org>\r\nSubject: large\r\n\r\nline 0 "));
    EXPECT_TRUE(kept.contains("line 199 ")) << kept.size();
    EXPECT_FALSE(kept.contains("line 200 "));
    EXPECT_TRUE(m_server.MailboxFiles().empty());
}

// A 100 MB message, past the default limit of 25 MB a copy: its header and
// first 200 lines are kept, and no more of it is read.
TEST_F(InboxBin, AHundredMegabyteMessageKeepsItsBeginning)
{
    QByteArray huge = "From: Big <big@example.org>\nSubject: huge\n\n";
    const QByteArray line(79, 'y');
    huge.reserve(100 * 1024 * 1024 + 100);
    while (huge.size() < 100 * 1024 * 1024)
        huge += line + '\n';
    Start({huge});
    huge.clear();
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    m_pInbox->List();
    ASSERT_TRUE(m_pInbox->Delete({Records()[0]}));
    ASSERT_TRUE(m_pInbox->Disconnect()) << m_asked().toStdString();
    EXPECT_TRUE(m_server.MailboxFiles().empty());
    const std::vector<CBinCopy> copies = CMessageBin().List();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0].partial);
    EXPECT_GE(copies[0].size, 100 * 1024 * 1024);
    const QByteArray kept = CMessageBin().Read(copies[0]);
    EXPECT_TRUE(kept.startsWith("From: Big <big@example.org>\r\nSubject: huge\r\n\r\n"));
    EXPECT_EQ(kept.count('\n'), 3 + 200);
}

// What an end between the copies and the commit's answer leaves (a kill,
// a lost connection): copies the bin never saw committed. At the next
// session's listing, one whose message the server still has goes (nothing
// was deleted, nothing is lost), one the server has no more is noted as
// deleted; the server loses nothing and nothing is deleted twice.
TEST_F(InboxBin, CopiesWhoseCommitWasNeverSeenAreSettledAtTheNextListing)
{
    Start({Mail("kept"), Mail("other")});
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    m_pInbox->List();
    std::vector<QByteArray> ids(2);
    int malformed = 0;
    ASSERT_TRUE(m_pInbox->UniqueIds(ids, malformed));
    ASSERT_TRUE(m_pInbox->Disconnect());

    CMessageBin bin;
    QString why;
    CBinCopy stillThere;
    stillThere.accountId = m_pSettings->AccountId(m_pSettings->CurrentAccount());
    stillThere.serverId = ids[0];
    stillThere.subject = "kept";
    ASSERT_TRUE(bin.Keep(stillThere, OnTheWire(Mail("kept")), why)) << why.toStdString();
    CBinCopy gone = stillThere;
    gone.serverId = "an id the server has no more";
    gone.subject = "gone";
    ASSERT_TRUE(bin.Keep(gone, OnTheWire(Mail("gone")), why)) << why.toStdString();

    m_pSettings->Pass = CDovecotServer::kPassword; // not saved: asked again
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    m_pInbox->List();
    const std::vector<CBinCopy> copies = bin.List();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].subject, "gone");
    EXPECT_TRUE(copies[0].committed);
    EXPECT_TRUE(m_host.m_strLog.contains("1 were deleted, 1 are still on the server"))
        << m_host.m_strLog.toStdString();
    EXPECT_EQ(m_messages.GetCount(), 2);
    ASSERT_TRUE(m_pInbox->Disconnect());
    EXPECT_EQ(m_server.MailboxFiles().size(), 2u);
}

// Restore puts a copy back into an IMAP account's folder, the same bytes,
// with the date it says it was sent; a POP3 account's copy goes to the
// IMAP account of the same user.
TEST_F(InboxBin, RestorePutsTheSameBytesBackIntoTheImapAccountsFolder)
{
    m_server.SetImap(true);
    Start({Mail("there")});
    // The first account is the POP3 one the copy came from, the second
    // the same mailbox over IMAP.
    m_pSettings->Save = 1;
    const int imap = m_pSettings->AddAccount("alice over IMAP");
    m_pSettings->Server = "127.0.0.1";
    m_pSettings->Port = m_server.ImapPort();
    m_pSettings->Protocol = static_cast<int32_t>(Protocol::Imap);
    m_pSettings->Security = static_cast<int32_t>(Security::None);
    m_pSettings->SUser = CDovecotServer::kUser;
    m_pSettings->Pass = CDovecotServer::kPassword;
    m_pSettings->Save = 1;
    m_pSettings->SelectAccount(0);

    CBinCopy copy;
    copy.accountId = m_pSettings->AccountId(0);
    copy.accountName = m_pSettings->AccountName(0);
    copy.date = "Mon, 4 Jan 2027 08:00:00 +0000";
    // The flags it had go back with it, but not \\Deleted.
    copy.flags = "\\Flagged \\Seen \\Deleted";
    const QByteArray message = "Date: Mon, 4 Jan 2027 08:00:00 +0000\r\nSubject: back\r\n\r\n"
                               "The text, back.\r\n";
    ASSERT_EQ(RestoreTarget(*m_pSettings, copy), imap);
    QString why;
    ASSERT_TRUE(RestoreCopy(*m_pSettings, imap, copy, message, 5000, why)) << why.toStdString();
    const std::vector<QByteArray> files = m_server.MailboxFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(std::count(files.begin(), files.end(), QByteArray(message).replace("\r\n", "\n")) ==
                    1 ||
                std::count(files.begin(), files.end(), message) == 1);

    const QStringList seen = m_server.SeenFiles();
    ASSERT_EQ(seen.size(), 1);
    const QString info = seen[0].sliced(seen[0].lastIndexOf(":2,") + 3);
    EXPECT_TRUE(info.contains('F') && info.contains('S') && !info.contains('T'))
        << seen[0].toStdString();

    // No IMAP account: nowhere to go.
    CSettings popOnly;
    EXPECT_EQ(RestoreTarget(popOnly, copy), -1);
}

// On IMAP with a Trash folder the move there is the copy: the bin notes
// it, reads it from there and moves it back.
TEST_F(InboxBin, AMoveToTrashIsNotedAndReadAndMovedBackFromThere)
{
    m_server.SetImap(true);
    const QByteArray one = "Message-ID: <one@example.org>\n" + Mail("one");
    Start({one, Mail("two")});
    m_pSettings->Port = m_server.ImapPort();
    m_pSettings->Protocol = static_cast<int32_t>(Protocol::Imap);
    m_pSettings->Auth = static_cast<int32_t>(Auth::Automatic);
    m_pSettings->Save = 1;
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    m_pInbox->List();
    ASSERT_TRUE(m_pInbox->Delete({Records()[0]}));
    ASSERT_TRUE(m_pInbox->Disconnect()) << m_asked().toStdString();
    ASSERT_EQ(m_server.MailboxFiles("Trash").size(), 1u);

    const std::vector<CBinCopy> copies = CMessageBin().List();
    ASSERT_EQ(copies.size(), 1u);
    const CBinCopy& copy = copies[0];
    EXPECT_TRUE(copy.OnServer());
    EXPECT_EQ(copy.trash, "Trash");
    EXPECT_TRUE(copy.committed);
    EXPECT_EQ(copy.subject, "one");
    EXPECT_EQ(copy.messageId, "<one@example.org>");
    EXPECT_TRUE(CMessageBin().Read(copy).isEmpty()) << "no copy here";
    EXPECT_TRUE(CMessageBin().ListingText().contains("\tin the server's Trash\n"));

    QByteArray message;
    QString why;
    ASSERT_TRUE(ReadFromTrash(*m_pSettings, copy, message, 5000, why)) << why.toStdString();
    EXPECT_EQ(message, OnTheWire(one));
    ASSERT_TRUE(RestoreFromTrash(*m_pSettings, copy, 5000, why)) << why.toStdString();
    EXPECT_TRUE(m_server.MailboxFiles("Trash").empty());
    EXPECT_EQ(m_server.MailboxFiles().size(), 2u);
    // Once back, Trash has it no more.
    EXPECT_FALSE(RestoreFromTrash(*m_pSettings, copy, 5000, why));
    EXPECT_TRUE(why.contains("It is no longer in Trash")) << why.toStdString();
}
