// An IMAP account's session against Dovecot, through the inbox as the
// window drives it: the list with sizes, Details, a preview, marks that
// change nothing on the server until the commit, which moves exactly the
// marked messages to Trash; and not one message gains \Seen on the way.
#include "tests/inbox/InboxFixture.h"
#include "tests/support/DovecotFixture.h"

#include <QLocale>

#include "inbox/MailCheck.h"
#include "mailbox/MessagePreview.h"
#include "settings/RulesStore.h"

#include <QElapsedTimer>
#include <QThread>

namespace
{
class ImapInbox : public InboxTest
{
protected:
    void SetUp() override
    {
        InboxTest::SetUp();
        REQUIRE_DOVECOT();
    }
    void Start(const std::vector<QByteArray>& mailbox)
    {
        m_server.SetImap(true);
        QString why;
        ASSERT_TRUE(m_server.Start(mailbox, why)) << why.toStdString();
        Account(m_server.ImapPort());
        m_pSettings->Protocol = static_cast<int32_t>(Protocol::Imap);
        m_pSettings->Auth = static_cast<int32_t>(Auth::Automatic);
        m_pSettings->SUser = CDovecotServer::kUser;
        m_pSettings->Pass = CDovecotServer::kPassword;
    }
    QByteArrayList Subjects(const QString& folder = {}) const
    {
        QByteArrayList subjects;
        for (const QByteArray& file : m_server.MailboxFiles(folder))
            for (const QByteArray& line : file.split('\n'))
                if (line.startsWith("Subject: "))
                    subjects << line.sliced(9).trimmed();
        std::sort(subjects.begin(), subjects.end());
        return subjects;
    }

    CDovecotServer m_server;
};

QByteArray Mail(const QByteArray& subject, const QByteArray& extra = {})
{
    return "From: Sender <sender@example.org>\nTo: alice@example.org\nSubject: " + subject +
           "\nDate: Mon, 4 Jan 2027 08:00:00 +0000\n" + extra + "\nThe text of " + subject + ".\n";
}
} // namespace

TEST_F(ImapInbox, ListsDetailsPreviewsAndMovesExactlyTheMarkedToTrashWithoutSeen)
{
    Start({Mail("one"), Mail("two", "X-Spam-Flag: YES\n"), Mail("three"), Mail("four"),
           Mail("five")});
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    m_pInbox->List();
    const std::vector<CMessageInfo*> records = Records();
    ASSERT_EQ(records.size(), 5u) << m_host.m_strLog.toStdString();
    for (size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_EQ(records[i]->m_nNumber, i + 1);
        // The size on the wire, with CR LF line ends.
        const QByteArray sent = m_server.MailboxFiles()[i];
        EXPECT_EQ(records[i]->m_nSize, sent.size() + sent.count('\n')) << i;
    }
    // Status says it in words beside STATUS's answer, with the total size
    // the server counts.
    qint64 total = 0;
    for (const CMessageInfo* record : records)
        total += record->m_nSize;
    m_pInbox->Status();
    EXPECT_TRUE(m_host.m_strLog.contains("5 messages, " + QLocale().toString(total).toUtf8() +
                                         " bytes in all"))
        << m_host.m_strLog.toStdString();

    m_pInbox->Details();
    EXPECT_EQ(m_messages.Headers(*records[0]).m_strSubject, "one");
    EXPECT_EQ(m_messages.Headers(*records[4]).m_strFrom, "Sender <sender@example.org>");
    EXPECT_FALSE(m_messages.Headers(*records[1]).m_strJunk.isEmpty());
    EXPECT_TRUE(m_messages.Headers(*records[0]).m_strJunk.isEmpty());

    QByteArray shown;
    CMessagePreview preview;
    m_pInbox->Top(*records[2], 5,
                  [&](const QByteArray& exchange, const CMessagePreview& read)
                  {
                      shown = exchange;
                      preview = read;
                  });
    EXPECT_TRUE(shown.contains("The text of three.")) << shown.toStdString();
    // The viewer's Text page drops the command line and the answer's first
    // line: the header follows them whole.
    EXPECT_EQ(shown.split('\n').value(2), "From: Sender <sender@example.org>\r")
        << shown.toStdString();
    EXPECT_TRUE(preview.whole);
    EXPECT_TRUE(preview.text.contains("The text of three.")) << preview.text.toStdString();

    ASSERT_TRUE(m_pInbox->Delete({records[0], records[1], records[3]}));
    EXPECT_TRUE(records[0]->m_bDeleted && records[1]->m_bDeleted && records[3]->m_bDeleted);
    // Nothing reached the server yet; Reset and a second mark change
    // nothing there either.
    EXPECT_EQ(m_server.MailboxFiles().size(), 5u);
    EXPECT_TRUE(m_server.MailboxFiles("Trash").empty());

    ASSERT_TRUE(m_pInbox->Disconnect());
    EXPECT_TRUE(m_pInbox->Committed()) << m_host.m_strLog.toStdString();
    EXPECT_EQ(m_host.m_asked, QStringList{"commit 3"});
    EXPECT_EQ(Subjects(), (QByteArrayList{"five", "three"}));
    EXPECT_EQ(Subjects("Trash"), (QByteArrayList{"four", "one", "two"}));
    EXPECT_TRUE(m_server.SeenFiles().isEmpty()) << m_server.SeenFiles().join(' ').toStdString();
    EXPECT_TRUE(m_server.SeenFiles("Trash").isEmpty());
    EXPECT_FALSE(m_host.m_strLog.contains(CDovecotServer::kPassword));
    EXPECT_TRUE(m_host.m_strLog.contains("UID MOVE 1:2,4 Trash")) << m_host.m_strLog.toStdString();
}

TEST_F(ImapInbox, ResetTakesTheMarksBackAndAMessageDeliveredWhileConnectedIsListed)
{
    Start({Mail("one"), Mail("two")});
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    m_pInbox->List();
    m_pInbox->Details();
    ASSERT_EQ(m_messages.GetCount(), 2);
    ASSERT_TRUE(m_pInbox->Delete({Records()[0]}));
    m_pInbox->Reset();
    EXPECT_FALSE(Records()[0]->m_bDeleted);

    ASSERT_TRUE(m_server.AddMessage(Mail("late").replace("\n", "\r\n")));
    m_pInbox->KeepAlive();
    ASSERT_EQ(m_messages.GetCount(), 3) << m_host.m_strLog.toStdString();
    EXPECT_EQ(Records()[2]->m_nNumber, 3u);
    EXPECT_EQ(m_messages.Headers(*Records()[2]).m_strSubject, "late");

    // A second listing keeps each message's number.
    m_pInbox->List();
    ASSERT_EQ(m_messages.GetCount(), 3);
    EXPECT_EQ(Records()[2]->m_nNumber, 3u);

    ASSERT_TRUE(m_pInbox->Disconnect());
    EXPECT_TRUE(m_host.m_asked.isEmpty()) << m_host.m_asked.join(';').toStdString();
    EXPECT_EQ(m_server.MailboxFiles().size(), 3u);
    EXPECT_TRUE(m_server.MailboxFiles("Trash").empty());
    EXPECT_TRUE(m_server.SeenFiles().isEmpty());
}

// Between the user's commands the session waits with IDLE: a message
// delivered meanwhile joins the list with its headers, and the host hears
// of it; the log holds none of the IDLE and DONE lines.
TEST_F(ImapInbox, AMessageDeliveredWhileIdleJoinsTheListWithItsHeaders)
{
    Start({Mail("one")});
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    m_pInbox->List();
    m_pInbox->Details();
    m_pInbox->Idle();
    const QByteArray logged = m_host.m_strLog;
    ASSERT_TRUE(m_server.AddMessage(Mail("while idle").replace("\n", "\r\n")));
    QElapsedTimer clock;
    clock.start();
    while (m_messages.GetCount() < 2 && clock.elapsed() < 10000)
    {
        QThread::msleep(20);
        m_pInbox->Idle();
    }
    ASSERT_EQ(m_messages.GetCount(), 2) << m_host.m_strLog.toStdString();
    EXPECT_EQ(m_host.m_nArrived, 1);
    EXPECT_EQ(m_messages.Headers(*Records()[1]).m_strSubject, "while idle");
    EXPECT_FALSE(m_host.m_strLog.contains(" IDLE\r\n")) << m_host.m_strLog.toStdString();
    EXPECT_FALSE(m_host.m_strLog.contains("DONE\r\n"));
    EXPECT_FALSE(m_host.m_strLog.contains("Idle completed"));
    EXPECT_TRUE(m_host.m_strLog.sliced(logged.size()).contains("1 new messages listed"));
    // A command after idling goes as any other.
    m_pInbox->Idle();
    m_pInbox->List();
    EXPECT_EQ(m_messages.GetCount(), 2);
    EXPECT_TRUE(m_pInbox->IsConnected());
}

// The check without a window on an IMAP account: what is new is what the
// last check did not see (by UIDVALIDITY and UID); the rules delete what
// they match of it, into Trash, and nothing gains \Seen.
TEST_F(ImapInbox, TheCheckCountsTheNewAndItsRulesMoveWhatTheyMatchToTrash)
{
    Start({Mail("one"), Mail("two")});
    m_pSettings->Save = 1;
    ASSERT_TRUE(m_pSettings->SaveSettings());
    const QString state = m_config.path() + "/state";
    const CCheckResult first = CheckAccount(*m_pSettings, false, state, 5000, false);
    ASSERT_TRUE(first.checked) << first.problem.toStdString();
    EXPECT_EQ(first.fresh, 2);

    CRule rule;
    rule.field = CRule::Field::Subject;
    rule.contains = "offer";
    rule.action = CRule::Action::Delete;
    QString why;
    ASSERT_TRUE(SaveRules({rule}, why)) << why.toStdString();
    ASSERT_TRUE(m_server.AddMessage(Mail("an offer").replace("\n", "\r\n")));
    ASSERT_TRUE(m_server.AddMessage(Mail("three").replace("\n", "\r\n")));
    const CCheckResult second = CheckAccount(*m_pSettings, true, state, 5000, false);
    ASSERT_TRUE(second.checked) << second.problem.toStdString();
    EXPECT_EQ(second.fresh, 2);
    EXPECT_EQ(second.total, 4);
    EXPECT_EQ(second.deleted, 1);
    EXPECT_EQ(Subjects(), (QByteArrayList{"one", "three", "two"}));
    EXPECT_EQ(Subjects("Trash"), QByteArrayList{"an offer"});
    EXPECT_TRUE(m_server.SeenFiles().isEmpty());

    const CCheckResult third = CheckAccount(*m_pSettings, true, state, 5000, false);
    ASSERT_TRUE(third.checked) << third.problem.toStdString();
    EXPECT_EQ(third.fresh, 0);
    EXPECT_EQ(third.total, 3);
}
