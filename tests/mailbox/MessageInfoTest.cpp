/*
 * Covers the record of one message and the list that holds such records. The first tests build a
 * CMessageInfo from a number and a size, pass it a TOP answer through ParseHeaders and read the
 * fields back through Headers(). One test then looks at the memory behind those fields, which must
 * outlive the record once copied. The last test fills a CMessageList and checks that a POSITION
 * handed out by AddTail still leads to its record after many more have been added.
 */
#include "mailbox/MessageList.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

// A size moves up a unit while it is above 1024, and the remainder is dropped. 1048576 is 1024 KB
// and stays there, while 1049600 is 1025 KB and so becomes 1 MB. 2147483647, the largest size a
// record can hold, comes down to 2047 MB and then 1 GB. A negative size is not above 1024 and
// stays in bytes.
TEST(ScaleSize, ScalesOnlyWhenStrictlyAbove1024)
{
    const struct
    {
        int32_t size;
        int32_t shown;
        const char* unit;
    } cases[] = {
        {0, 0, "Bytes"},    {1024, 1024, "Bytes"},    {1025, 1, "KB"},       {1048576, 1024, "KB"},
        {1049600, 1, "MB"}, {1073741824, 1024, "MB"}, {2147483647, 1, "GB"}, {-5, -5, "Bytes"},
    };
    for (const auto& c : cases)
    {
        const CMessageInfo record(7, c.size);
        EXPECT_EQ(record.DisplaySize(), c.shown) << c.size;
        EXPECT_EQ(record.Unit(), c.unit) << c.size;
        EXPECT_EQ(record.m_nNumber, 7);
        EXPECT_TRUE(record.Headers().m_strFrom.isEmpty());
        EXPECT_FALSE(record.m_bDeleted);
    }
}

TEST(ParseHeaders, ReadsTheHeaderBlockAsTheMailStandardsDefineIt)
{
    // The rows bring their own empty line and body, unlike a bare header block, so that a row can
    // also place a header name after the end of the headers.
    const QByteArray top = "top 1 1\r\n+OK\r\n";
    const struct
    {
        const char* name;
        QByteArray headers;
        const char *from, *to, *subject, *date;
    } cases[] = {
        {"plain",
         "From: Ann <ann@example.org>\r\nTo: bob@example.org\r\nSubject: Lunch?\r\n"
         "Date: Mon, 1 Jan 2024 10:00:00 +0000\r\n\r\nbody\r\n.\r\n",
         "Ann <ann@example.org>", "bob@example.org", "Lunch?", "Mon, 1 Jan 2024 10:00:00 +0000"},
        {"names inside other names and values do not match",
         "Delivered-To: a\r\nReply-To: r\r\nX-From: y\r\nComment: From: z\r\nTo: b\r\n\r\n.\r\n",
         "old", "b", "old", "old"},
        {"a key in the body does not match",
         "From: x\r\n\r\nDate: in the body\r\nTo: body\r\n.\r\n", "x", "old", "old", "old"},
        {"no space after the colon keeps every letter", "From:xavier\r\n\r\n.\r\n", "xavier", "old",
         "old", "old"},
        {"names in any case, blanks and tabs skipped",
         "FROM:\t a\r\nto: b\r\nsubject:c\r\nDATE :d\r\n\r\n.\r\n", "a", "b", "c", "old"},
        {"folded lines joined with one space",
         "Subject: one\r\n two\r\n\t three\r\nTo: t\r\n\r\n.\r\n", "old", "t", "one two three",
         "old"},
        {"the first of two wins", "To: first\r\nTo: second\r\n\r\n.\r\n", "old", "first", "old",
         "old"},
        {"an empty value empties the field", "Subject:\r\n\r\n.\r\n", "old", "old", "", "old"},
        {"8-bit bytes kept as sent", "Subject: Gr\xFC\xDF\xC3\xA9\r\n\r\n.\r\n", "old", "old",
         "Gr\xFC\xDF\xC3\xA9", "old"},
    };
    for (const auto& c : cases)
    {
        CMessageInfo record(1, 10);
        // The value "old" tells a field that was left alone from one that was set to nothing:
        // "Subject:" must give an empty subject, while the three absent headers keep "old". It
        // also shows that "DATE :d", with a blank before the colon, is not taken as a date.
        record.EditHeaders().m_strFrom = record.EditHeaders().m_strTo =
            record.EditHeaders().m_strSubject = record.EditHeaders().m_strDate = "old";
        record.ParseHeaders(top + c.headers);
        EXPECT_EQ(record.Headers().m_strFrom, c.from) << c.name;
        EXPECT_EQ(record.Headers().m_strTo, c.to) << c.name;
        EXPECT_EQ(record.Headers().m_strSubject, c.subject) << c.name;
        EXPECT_EQ(record.Headers().m_strDate, c.date) << c.name;
    }
}

// Details marks a message that carries files: a multipart/mixed header or
// an attachment disposition, whatever the case and folding.
TEST(ParseHeaders, MarksAMessageWhoseHeaderSaysFilesComeWithIt)
{
    // The whole subtype has to match, so multipart/mixedup does not count. The last row closes the
    // header block itself, which puts its Content-Type into the body, where it must be ignored.
    const struct
    {
        QByteArray headers;
        bool attached;
    } cases[] = {
        {"Content-Type: multipart/mixed; boundary=x\r\n", true},
        {"content-type:Multipart/Mixed\r\n", true},
        {"Content-Type:\r\n multipart/mixed;\r\n boundary=x\r\n", true},
        {"Content-Disposition: attachment; filename=a.pdf\r\n", true},
        {"Content-Type: multipart/alternative; boundary=x\r\n", false},
        {"Content-Type: multipart/mixedup\r\n", false},
        {"Content-Disposition: inline\r\n", false},
        {"X-Content-Type: multipart/mixed\r\n", false},
        {"Subject: s\r\n\r\nContent-Type: multipart/mixed\r\n", false},
    };
    for (const auto& c : cases)
    {
        CMessageInfo record(1, 10);
        record.ParseHeaders("top 1 1\r\n+OK\r\nFrom: a\r\n" + c.headers + "\r\n.\r\n");
        EXPECT_EQ(record.Headers().m_bAttachment, c.attached) << c.headers.constData();
    }
}

// The values of one record share their memory; each must still behave as a
// QByteArray of its own: ended by a '\0', alive after the record, and
// changed alone.
TEST(ParseHeaders, ValuesThatShareMemoryBehaveAsTheirOwn)
{
    // Held by pointer so that the test can destroy the record while copies of its values live on.
    auto record = std::make_unique<CMessageInfo>(1, 10);
    record->ParseHeaders("top 1 1\r\n+OK\r\nSubject: one\r\n two\r\n"
                         "X-Spam-Flag: YES\r\nFrom: a@example.org\r\nTo: b\r\n"
                         "Date: Mon, 1 Jan 2024 10:00:00 +0000\r\n\r\nbody\r\n.\r\n");
    const CMessageHeaders& headers = record->Headers();
    // strlen runs to the first '\0', so it equals size() only if the terminator sits right behind
    // the value. Without one, it would run on into whatever lies next in the shared block.
    for (const QByteArray* value :
         {&headers.m_strFrom, &headers.m_strTo, &headers.m_strSubject, &headers.m_strDate})
        EXPECT_EQ(std::strlen(value->constData()), size_t(value->size())) << value->constData();
    EXPECT_EQ(headers.m_strSubject, "one two");
    EXPECT_EQ(headers.m_strJunk, "Spam");

    QByteArray from = headers.m_strFrom;
    QByteArray to = headers.m_strTo;
    // Appending must first give this copy memory of its own. Written in place, the new bytes would
    // change the record's own value or land on a neighbour, which is why both To and Date are
    // checked afterwards.
    to += " and more";
    EXPECT_EQ(record->Headers().m_strTo, "b");
    EXPECT_EQ(record->Headers().m_strDate, "Mon, 1 Jan 2024 10:00:00 +0000");
    // The copies must keep the shared block alive by themselves. The reference headers points into
    // the record and must not be used from here on.
    record.reset();
    EXPECT_EQ(from, "a@example.org");
    EXPECT_EQ(to, "b and more");
}

TEST(MessageList, PositionsStayValidWhileTheListGrows)
{
    CMessageList list;
    std::vector<POSITION> positions;
    for (int i = 1; i <= 1000; ++i)
        positions.push_back(list.AddTail(CMessageInfo(i, i * 10)));
    // Change a record through its position, then walk from the head.
    list.GetAt(positions[499]).MarkDeleted();
    // Numbers start at 1 and indexes at 0, so positions[499] belongs to message 500, the one
    // record expected to be marked as deleted.
    int expected = 1;
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        // GetNext returns the record at pos and moves pos on, so the position has to be saved
        // before the call.
        const POSITION here = pos;
        const CMessageInfo& record = list.GetNext(pos);
        EXPECT_EQ(here, positions[expected - 1]);
        EXPECT_EQ(record.m_nNumber, expected);
        EXPECT_EQ(record.m_bDeleted, expected == 500);
        ++expected;
    }
    // 1001 shows that the walk met all 1000 records and ended at a null position.
    EXPECT_EQ(expected, 1001);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    list.AddTail(CMessageInfo(1, 1));
    // An emptied list can be filled again and counts from zero.
    EXPECT_EQ(list.GetCount(), 1);
}
