// Rules at work in a session against Dovecot: Details marks what a Delete
// rule matches and no Keep rule keeps, with one DELE each, and Reset
// unmarks them.
#include "settings/RulesStore.h"
#include "settings/SettingsNames.h"
#include "tests/inbox/InboxFixture.h"
#include "tests/support/DovecotFixture.h"

#include <QRegularExpression>
#include <QSettings>

namespace
{
class InboxRules : public InboxTest
{
protected:
    void SetUp() override
    {
        InboxTest::SetUp();
        REQUIRE_DOVECOT();
    }
    // The port is known only once the server runs, so this comes before Connect. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void Start(const std::vector<QByteArray>& mailbox)
    {
        QString why;
        ASSERT_TRUE(m_server.Start(mailbox, why)) << why.toStdString();
        Account(m_server.Port());
        // Account fills in its own user and password, so Dovecot's have to follow it.
        m_pSettings->SUser = CDovecotServer::kUser;
        m_pSettings->Pass = CDovecotServer::kPassword;
    }
    // The message numbers the log shows DELE for.
    QList<int> Deleted() const
    {
        // Numbers stay in the order sent, repeats included, and cover the log since it was last
        // cleared.
        QList<int> numbers;
        // The match stops at \r and leaves the \n, which the next match needs as its start: "dele
        // 1\r\ndele 3\r\n" gives 1 and 3.
        static const QRegularExpression dele(R"((?:^|\n)dele (\d+)\r)");
        for (auto match = dele.globalMatch(QString::fromLatin1(m_host.m_strLog)); match.hasNext();)
            numbers << match.next().captured(1).toInt();
        return numbers;
    }

    CDovecotServer m_server;
};

CRule FromContains(const char* text, CRule::Action action)
{
    CRule rule;
    rule.field = CRule::Field::From;
    rule.contains = text;
    rule.action = action;
    return rule;
}

QByteArray Mail(const QByteArray& from)
{
    return "From: " + from + "\nSubject: Hello\n\nText.\n";
}
} // namespace

TEST_F(InboxRules, DetailsMarksTheNewslettersThatAreNotFromAFriendAndResetUnmarksThem)
{
    // Message 1 matches only the Delete rule and 2 only the Keep rule. Message 3 matches once its
    // encoded name is decoded and case is ignored. Message 4 matches both, and Keep wins; 5
    // matches neither. That leaves 1 and 3.
    Start({Mail("Shop <newsletter@shop.example>"), Mail("Friend <friend@example.org>"),
           Mail("=?UTF-8?Q?Der_NEWSLETTER?= <info@club.example>"),
           Mail("Friend's list <friend@newsletter.example>"), Mail("Bob <bob@example.com>")});
    QString why;
    ASSERT_TRUE(SaveRules({FromContains("newsletter", CRule::Action::Delete),
                           FromContains("friend@", CRule::Action::Keep)},
                          why))
        << why.toStdString();
    // The inbox was made in SetUp, before these rules were saved, so it has to be told to read
    // them.
    m_pInbox->ReloadRules();
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    m_pInbox->List();
    ASSERT_EQ(m_messages.GetCount(), 5);
    EXPECT_TRUE(Deleted().isEmpty()) << "rules on the sender wait for Details";

    m_pInbox->Details();
    EXPECT_EQ(Deleted(), (QList<int>{1, 3}));
    const std::vector<CMessageInfo*> records = Records();
    for (size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_EQ(records[i]->m_bDeleted, i == 0 || i == 2) << i;
        // The value is the rule's place in the saved list, 0 for the newsletter rule, and -1 where
        // no rule marked the record.
        EXPECT_EQ(m_pInbox->MarkingRule(*records[i]), i == 0 || i == 2 ? 0 : -1) << i;
    }
    EXPECT_EQ(m_pInbox->PendingDeletions(), 2);
    EXPECT_TRUE(m_host.m_strLog.contains("Rules marked 2 messages\r\n"));

    m_pInbox->Reset();
    for (const CMessageInfo* record : Records())
        EXPECT_FALSE(record->m_bDeleted);
    // This pointer was taken before Reset, so the check also relies on Reset keeping the record
    // objects in place.
    EXPECT_EQ(m_pInbox->MarkingRule(*records[0]), -1);
    EXPECT_EQ(m_pInbox->PendingDeletions(), 0);
    // Details again marks them again; nothing is committed without the
    // user's Disconnect, which Yes here gives.
    m_pInbox->Details();
    // The log was not cleared, so the first pair is still in front of the second.
    EXPECT_EQ(Deleted(), (QList<int>{1, 3, 1, 3}));
    m_host.m_bAnswer = true;
    EXPECT_TRUE(m_pInbox->Disconnect());
    // The question counts the two messages now marked, not the four DELE commands sent.
    EXPECT_EQ(m_host.m_asked, QStringList{"commit 2"});
}

TEST_F(InboxRules, AfterAListingOnlyRulesOnTheSizeJudgeAndAFriendIsNeverPassedOver)
{
    // The long bodies put messages 1 and 2 above the limit of 2000; the third stays far below it.
    Start({Mail("Friend <friend@example.org>") + QByteArray(4000, 'x') + "\n",
           Mail("Shop <shop@example.com>") + QByteArray(4000, 'x') + "\n", Mail("Bob <b@x.org>")});
    // No action is set, so the marks expected below rest on the default of CRule being to delete.
    CRule large;
    large.field = CRule::Field::Size;
    large.above = 2000;
    QString why;
    ASSERT_TRUE(SaveRules({large}, why)) << why.toStdString();
    m_pInbox->ReloadRules();
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    m_pInbox->List();
    EXPECT_EQ(Deleted(), (QList<int>{1, 2})) << "no Keep rule: the size judges at once";
    // Takes back both marks, so that the new rules start from unmarked messages.
    m_pInbox->Reset();

    // With a friends list, the listing marks nothing; Details spares the friend.
    ASSERT_TRUE(SaveRules({large, FromContains("friend@", CRule::Action::Keep)}, why));
    m_pInbox->ReloadRules();
    // Without this, Deleted() would still find 1 and 2 from the first listing.
    m_host.m_strLog.clear();
    m_pInbox->List();
    EXPECT_TRUE(Deleted().isEmpty());
    m_pInbox->Details();
    // Message 1 matches both rules and is kept; message 2 matches only the size.
    EXPECT_EQ(Deleted(), QList<int>{2}) << m_host.m_strLog.toStdString();
}

// A Keep rule the settings file holds but that cannot be read (here a text
// too long for it) may be the friend's: the Delete rules then mark
// nothing, and the log says why.
TEST_F(InboxRules, AKeepRuleThatCannotBeReadStopsTheDeleteRules)
{
    Start({Mail("Shop <newsletter@shop.example>"), Mail("Friend <friend@newsletter.example>")});
    QString why;
    ASSERT_TRUE(SaveRules({FromContains("newsletter", CRule::Action::Delete),
                           FromContains("friend@", CRule::Action::Keep)},
                          why))
        << why.toStdString();
    {
        QSettings file(kOrganisation, kApplication);
        file.setValue("Rules/2/Contains", "friend@" + QString(300, 'x'));
    }
    m_pInbox->ReloadRules();
    ASSERT_EQ(m_pInbox->RuleProblems().size(), 1);
    EXPECT_TRUE(m_pInbox->RuleProblems()[0].contains("258 bytes"))
        << m_pInbox->RuleProblems()[0].toStdString();
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    m_pInbox->List();
    m_pInbox->Details();
    EXPECT_TRUE(Deleted().isEmpty()) << m_host.m_strLog.toStdString();
    EXPECT_EQ(m_pInbox->PendingDeletions(), 0);
    EXPECT_TRUE(m_host.m_strLog.contains("a Keep rule in the settings file could not be read"));
}

// A mark names its rule by the rule's id: after the rules are reordered, a
// marked message still names the rule that marked it.
TEST_F(InboxRules, AMarkKeepsItsRuleThroughAReorder)
{
    Start({Mail("Shop <newsletter@shop.example>"), Mail("Nobody <nobody@example.org>")});
    CRule news = FromContains("newsletter", CRule::Action::Delete);
    CRule nobody = FromContains("nobody@", CRule::Action::Delete);
    news.id = NewRuleId();
    nobody.id = NewRuleId();
    QString why;
    ASSERT_TRUE(SaveRules({news, nobody}, why)) << why.toStdString();
    m_pInbox->ReloadRules();
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    m_pInbox->List();
    m_pInbox->Details();
    ASSERT_EQ(Deleted(), (QList<int>{1, 2}));

    ASSERT_TRUE(SaveRules({nobody, news}, why)) << why.toStdString();
    m_pInbox->RulesChanged();
    const std::vector<CMessageInfo*> records = Records();
    ASSERT_EQ(m_pInbox->MarkingRule(*records[0]), 1);
    EXPECT_EQ(m_pInbox->Rules()[1].contains, "newsletter");
    EXPECT_EQ(m_pInbox->MarkingRule(*records[1]), 0);
    EXPECT_EQ(m_pInbox->PendingDeletions(), 2);
}

// A Keep rule added for a sender the rules marked unmarks that sender's
// messages at once; the user's own marks and the rules' other marks stay,
// and the commit takes only those.
TEST_F(InboxRules, AKeepRuleUnmarksWhatTheRulesMarkedAndTheUsersMarksStay)
{
    Start({Mail("Shop <news@shop.example>"), Mail("Club <news@club.example>"),
           Mail("Bob <bob@example.com>"), Mail("Shop <news@shop.example>")});
    CRule news = FromContains("news@", CRule::Action::Delete);
    news.id = NewRuleId();
    QString why;
    ASSERT_TRUE(SaveRules({news}, why)) << why.toStdString();
    m_pInbox->ReloadRules();
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    m_pInbox->List();
    m_pInbox->Details();
    ASSERT_EQ(Deleted(), (QList<int>{1, 2, 4}));
    ASSERT_TRUE(m_pInbox->Delete({Records()[2]})); // the user's own
    ASSERT_EQ(m_pInbox->PendingDeletions(), 4);

    CRule shop = FromContains("news@shop.example", CRule::Action::Keep);
    shop.id = NewRuleId();
    ASSERT_TRUE(SaveRules({news, shop}, why)) << why.toStdString();
    m_host.m_strLog.clear();
    m_pInbox->RulesChanged();
    std::vector<bool> marks;
    for (const CMessageInfo* record : Records())
        marks.push_back(record->m_bDeleted);
    EXPECT_EQ(marks, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(m_pInbox->PendingDeletions(), 2);
    EXPECT_TRUE(m_host.m_strLog.contains("Rules unmarked 2 messages"))
        << m_host.m_strLog.toStdString();
    EXPECT_EQ(Deleted(), (QList<int>{2, 3})) << m_host.m_strLog.toStdString();

    m_host.m_bAnswer = true;
    EXPECT_TRUE(m_pInbox->Disconnect());
    EXPECT_EQ(m_host.m_asked, QStringList{"commit 2"});
    EXPECT_EQ(m_server.MailboxFiles().size(), 2u);
}

// A rule on a header Details does not show reads that field all the same,
// over POP3 and IMAP (which asks for it by name), and "matches" takes the
// whole value with * and ?.
TEST_F(InboxRules, ARuleOnAnyHeaderByNameReadsThatFieldOnBothProtocols)
{
    const auto mail = [](const QByteArray& list)
    { return "From: a@example.org\nList-Id: " + list + "\nSubject: Hi\n\nText.\n"; };
    m_server.SetImap(true);
    Start({mail("Shop news <news.shop.example>"), mail("Club <club.example>"),
           "From: b@example.org\nSubject: none\n\nText.\n"});
    CRule rule;
    rule.field = CRule::Field::Header;
    rule.header = "list-ID";
    rule.contains = "*<news.*>";
    rule.wildcard = true;
    QString why;
    ASSERT_TRUE(SaveRules({rule}, why)) << why.toStdString();
    m_pInbox->ReloadRules();
    for (const Protocol protocol : {Protocol::Pop3, Protocol::Imap})
    {
        SCOPED_TRACE(protocol == Protocol::Imap ? "IMAP" : "POP3");
        m_pSettings->Protocol = int32_t(protocol);
        m_pSettings->Port = protocol == Protocol::Imap ? m_server.ImapPort() : m_server.Port();
        m_pSettings->Pass = CDovecotServer::kPassword; // not saved: gone after each login
        ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
        m_pInbox->List();
        m_pInbox->Details();
        std::vector<bool> marked;
        for (const CMessageInfo* record : Records())
            marked.push_back(record->m_bDeleted);
        EXPECT_EQ(marked, (std::vector<bool>{true, false, false}));
        m_pInbox->Reset();
        m_pInbox->Disconnect();
    }
}
