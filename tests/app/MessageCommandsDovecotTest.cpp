/*
 * Runs the window's message commands against a Dovecot server and looks into the mailbox files to
 * see what was really removed. POP3 removes marked messages only when the session ends with QUIT,
 * so the files are examined on both sides of Disconnect and a second login counts what is left.
 * One group of tests uses three fixed messages, the other eight generated ones for filtering and
 * deleting in bulk. Handlers for the viewer are registered before the click that opens it.
 */
#include "platform/ui/ListCtrl.h"
#include "pop3/Pop3Session.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/DovecotFixture.h"
#include "viewer/MessageDlg.h"

#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <algorithm>

namespace
{
// The place in this list gives the message number: the first is message 1 in row 0. The second has
// six body lines, so a Top of 5 leaves exactly one out.
const std::vector<QByteArray> kMessages = {
    "From: Ann <ann@example.org>\nTo: alice@example.org\nSubject: One\n"
    "Date: Mon, 1 Jan 2024 10:00:00 +0000\n\nfirst\n",
    "Delivered-To: alice@example.org\nFrom: Bob <bob@example.org>\nTo: alice@example.org\n"
    "Subject: Two\nDate: Tue, 2 Jan 2024 11:00:00 +0000\n\nsecond message, line 1\n"
    "line 2\nline 3\nline 4\nline 5\nline 6 not shown\n",
    "From: Carol <carol@example.org>\nTo: alice@example.org\nSubject: Three\n"
    "Date: Wed, 3 Jan 2024 12:00:00 +0000\n\nthird\n",
};

class MessageCommandsOnDovecot : public DovecotWindowTest
{
protected:
    MessageCommandsOnDovecot() : DovecotWindowTest(kMessages) {}

    void LogInToDovecot()
    {
        LogIn(m_server.Port(), CDovecotServer::kUser, CDovecotServer::kPassword);
        // A fatal assertion only leaves this helper, not the test that called it; the log is
        // printed to show how far the login got.
        ASSERT_TRUE(m_pDlg->IsConnected()) << m_pDlg->Log().toStdString();
    }

    // Looks at the stored files and not at the window's list, so a message that is only marked
    // still counts as present.
    bool MailboxHolds(const QByteArray& text) const
    {
        const std::vector<QByteArray> files = m_server.MailboxFiles();
        return std::any_of(files.begin(), files.end(),
                           [&](const QByteArray& file) { return file.contains(text); });
    }
};
} // namespace

TEST_F(MessageCommandsOnDovecot, DetailsTopAndDeleteCommittedByDisconnect)
{
    Open();
    LogInToDovecot();
    Click(IDC_DETAILS);
    CListCtrl* list = m_pDlg->ListView();
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(1, 2), "Bob <bob@example.org>");
    EXPECT_EQ(list->GetItemText(1, 4), "Two");
    // The Date header is in UTC and the column in local time, so the expected text is converted
    // the same way and holds in any time zone.
    EXPECT_EQ(list->GetItemText(2, 5),
              QLocale().toString(QDateTime(QDate(2024, 1, 3), QTime(12, 0), Qt::UTC).toLocalTime(),
                                 QLocale::ShortFormat));

    ClickRow(1);
    QByteArray shown;
    WhenModal<CMessageDlg>(
        [&](CMessageDlg& viewer)
        {
            // Taken out of the viewer because the checks below run after it has closed.
            shown = viewer.m_strText;
            ClickOk(viewer);
        });
    Click(IDC_TOP);
    EXPECT_TRUE(shown.contains("Subject: Two\r\n")) << shown.toStdString();
    // The fifth body line is followed directly by the single dot that ends a multi-line POP3
    // answer.
    EXPECT_TRUE(shown.contains("line 5\r\n.\r\n")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("line 6"));
    // An accepted Top is shown without its command line, which appears only when the server
    // refuses.
    EXPECT_FALSE(shown.startsWith("top 2 5"));

    ClickRow(1);
    Click(IDC_DELETE);
    EXPECT_EQ(list->GetItemImage(1), 1);
    EXPECT_TRUE(MailboxHolds("second message")) << "nothing removed before quit";
    Click(IDC_DISCONNECT);
    ASSERT_EQ(m_boxes.size(), 1u) << "the deletion is confirmed";
    EXPECT_FALSE(MailboxHolds("second message"));
    EXPECT_TRUE(MailboxHolds("third"));

    // A new session sees only what QUIT left in the mailbox: two of the three messages.
    LogInToDovecot();
    EXPECT_EQ(list->GetItemCount(), 2);
}

TEST_F(MessageCommandsOnDovecot, ResetUndoesTheDeletions)
{
    Open();
    LogInToDovecot();
    ClickRow(0);
    Click(IDC_DELETE);
    ClickRow(1);
    Click(IDC_DELETE);
    // Takes back both marks on the server and in the window, so Disconnect has nothing to ask
    // about.
    Click(IDC_RESET);
    Click(IDC_DISCONNECT);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(MailboxHolds("first"));
    EXPECT_TRUE(MailboxHolds("second message"));
    LogInToDovecot();
    EXPECT_EQ(m_pDlg->ListView()->GetItemCount(), 3);
}

TEST_F(MessageCommandsOnDovecot, PipelinedDetailsFillsWhatOneTopAtATimeWould)
{
    Open();
    LogInToDovecot();
    // A deleted message in the middle: its TOP is refused in the pipeline.
    ClickRow(1);
    Click(IDC_DELETE);
    // Taken after the deletion, so whatever Details might add would show up as a difference.
    const QByteArray log = m_pDlg->Log();
    Click(IDC_DETAILS);
    EXPECT_EQ(m_pDlg->Log(), log);

    // The same headers, one exchange at a time on a session of its own.
    CPop3Session session("127.0.0.1", m_server.Port(), CDovecotServer::kUser,
                         CDovecotServer::kPassword);
    // The window is still logged in, so the server has to allow two sessions on this mailbox. The
    // window's mark belongs to its own session and is not visible in this one.
    ASSERT_TRUE(session.CanPipeline()) << "Dovecot offers PIPELINING";
    CMessageList& records = m_pDlg->Messages();
    for (POSITION pos = records.GetHeadPosition(); pos;)
    {
        const CMessageInfo& record = records.GetNext(pos);
        const CMessageHeaders& shown = records.Headers(record);
        CMessageHeaders expected;
        // ParseHeaders is given the whole transcript, so the previous message's headers must not
        // still be in it.
        session.ClearTranscript();
        // For message 2 the expected headers stay empty, as they do in the window, whose TOP was
        // refused.
        if (record.m_nNumber != 2) // deleted: this session has it undeleted
        {
            session.SendCommand("top " + QByteArray::number(record.m_nNumber) + " 1");
            if (session.ReadResponse(true))
                ParseHeaders(session.GetTranscript(), expected);
        }
        EXPECT_EQ(shown.m_strFrom, expected.m_strFrom) << record.m_nNumber;
        EXPECT_EQ(shown.m_strSubject, expected.m_strSubject) << record.m_nNumber;
        EXPECT_EQ(shown.m_strDate, expected.m_strDate) << record.m_nNumber;
    }
    EXPECT_EQ(m_pDlg->ListView()->GetItemText(1, 4), "") << "the deleted one was refused";
    EXPECT_EQ(m_pDlg->ListView()->GetItemText(2, 4), "Three");
}

namespace
{
// Five messages from a shop, two of them flagged by the server, among three
// others.
std::vector<QByteArray> ShopAndOthers()
{
    std::vector<QByteArray> messages;
    for (int i = 1; i <= 8; ++i)
    {
        // 2, 4, 6, 7 and 8 come from the shop, five in all; 1, 3 and 5 come from Ann.
        const bool shop = i % 2 == 0 || i == 7;
        QByteArray message;
        if (i == 2)
            message += "X-Spam-Flag: YES\n";
        // The header is folded: the DMARC result stands on a continuation line and is found only
        // if the lines are joined.
        if (i == 4)
            message += "Authentication-Results: mail.example.org; spf=fail "
                       "smtp.mailfrom=shop.example;\n dmarc=fail header.from=shop.example\n";
        message += shop ? "From: Shop <deals@shop.example>\n" : "From: Ann <ann@example.org>\n";
        message += "Subject: Message " + QByteArray::number(i) + "\n\nbody " +
                   QByteArray::number(i) + "\n";
        messages.push_back(message);
    }
    return messages;
}

class TidyingOnDovecot : public DovecotWindowTest
{
protected:
    TidyingOnDovecot() : DovecotWindowTest(ShopAndOthers()) {}
};
} // namespace

TEST_F(TidyingOnDovecot, FilterSelectAllDeleteAndDisconnectRemoveExactlyThoseMessages)
{
    Open();
    LogIn(m_server.Port(), CDovecotServer::kUser, CDovecotServer::kPassword);
    ASSERT_TRUE(m_pDlg->IsConnected()) << m_pDlg->Log().toStdString();
    Click(IDC_DETAILS);
    CListCtrl* list = m_pDlg->ListView();
    // Rows count from 0 and messages from 1, so rows 1 and 3 hold messages 2 and 4, the two with a
    // flag.
    EXPECT_EQ(list->GetItemText(1, CMessageRows::kJunk), "Spam");
    EXPECT_EQ(list->GetItemText(3, CMessageRows::kJunk), "SPF fail, DMARC fail");
    EXPECT_EQ(list->GetItemText(0, CMessageRows::kJunk), "");

    // Upper case on purpose: the senders are written "Shop" and "shop.example", so five rows
    // remain only if case is ignored.
    m_pDlg->Item<QLineEdit>(IDC_FILTER)->setText("SHOP");
    ASSERT_EQ(list->GetItemCount(), 5);
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Delete);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(list->GetItemImage(row), 1) << row;
    // One command for each row shown and none for the three messages the filter hides.
    EXPECT_EQ(m_pDlg->Log().count("\r\ndele "), 5);
    Click(IDC_DISCONNECT);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "5 messages will be deleted. Are you sure?");

    // Emptied before the new login, so the three rows counted are the whole mailbox and not what a
    // filter lets through.
    m_pDlg->Item<QLineEdit>(IDC_FILTER)->clear();
    LogIn(m_server.Port(), CDovecotServer::kUser, CDovecotServer::kPassword);
    ASSERT_EQ(list->GetItemCount(), 3);
    // The address appears in all five shop messages and in none of Ann's, so finding it would mean
    // that one was left behind.
    for (const QByteArray& file : m_server.MailboxFiles())
        EXPECT_FALSE(file.contains("shop.example")) << file.toStdString();
}
