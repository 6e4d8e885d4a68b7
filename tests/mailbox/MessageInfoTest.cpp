/*
 * Checks that a message's size is scaled for display, that a raw TOP answer is parsed into header
 * fields, and that a list keeps those fields with the right record. Literal answers are parsed
 * first into a bare CMessageHeaders, then through a CMessageList, which is given the record and
 * fills the values it holds for it. The list tests append, cut and empty the list and look records
 * up again, since values stored apart from the records could end up with the wrong one.
 */
#include "mailbox/MessageList.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

TEST(ScaleSize, ScalesOnlyWhenStrictlyAbove1024)
{
    // The results are those of dividing by 1024 for as long as the number is above 1024, with
    // fractions dropped: 1048576 stops at 1024 KB, while 1049600 is 1025 KB and goes one step
    // further to 1 MB. 2147483647 passes 2097151 and 2047 on its way to 1 GB. A negative size is
    // not above 1024 and stays as it is.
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
        EXPECT_FALSE(record.m_bDeleted);
    }
}

TEST(ParseHeaders, ReadsTheHeaderBlockAsTheMailStandardsDefineIt)
{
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
        CMessageHeaders headers;
        // Presetting the fields tells two outcomes apart: a missing header leaves "old" in place,
        // while one present without a value, as in the Subject row, empties the field. It also
        // shows that DATE with a blank before its colon is not taken for Date.
        headers.m_strFrom = headers.m_strTo = headers.m_strSubject = headers.m_strDate = "old";
        ParseHeaders(top + c.headers, headers);
        EXPECT_EQ(headers.m_strFrom, c.from) << c.name;
        EXPECT_EQ(headers.m_strTo, c.to) << c.name;
        EXPECT_EQ(headers.m_strSubject, c.subject) << c.name;
        EXPECT_EQ(headers.m_strDate, c.date) << c.name;
    }
}

// Details marks a message that carries files: a multipart/mixed header or
// an attachment disposition, whatever the case and folding.
TEST(ParseHeaders, MarksAMessageWhoseHeaderSaysFilesComeWithIt)
{
    // The type must match as a whole, so multipart/mixedup fails, and so must the header's name,
    // so X-Content-Type fails. In the last row the blank line after Subject ends the header and
    // leaves the Content-Type in the body.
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
        CMessageHeaders headers;
        ParseHeaders("top 1 1\r\n+OK\r\nFrom: a\r\n" + c.headers + "\r\n.\r\n", headers);
        EXPECT_EQ(headers.m_bAttachment, c.attached) << c.headers.constData();
    }
}

// The values of one record share their memory; each must still behave as a
// QByteArray of its own: ended by a '\0', alive after the record, and
// changed alone.
TEST(ParseHeaders, ValuesThatShareMemoryBehaveAsTheirOwn)
{
    auto list = std::make_unique<CMessageList>();
    const CMessageInfo& record = list->GetAt(list->AddTail(CMessageInfo(1, 10)));
    list->ParseHeaders(record, "top 1 1\r\n+OK\r\nSubject: one\r\n two\r\n"
                               "X-Spam-Flag: YES\r\nFrom: a@example.org\r\nTo: b\r\n"
                               "Date: Mon, 1 Jan 2024 10:00:00 +0000\r\n\r\nbody\r\n.\r\n");
    const CMessageHeaders& headers = list->Headers(record);
    // strlen stops at the first '\0': a value that lies before another without a terminator of its
    // own would run on into it and measure longer than size().
    for (const QByteArray* value :
         {&headers.m_strFrom, &headers.m_strTo, &headers.m_strSubject, &headers.m_strDate})
        EXPECT_EQ(std::strlen(value->constData()), size_t(value->size())) << value->constData();
    EXPECT_EQ(headers.m_strSubject, "one two");
    EXPECT_EQ(headers.m_strJunk, "Spam");

    // The append has to give the copy memory of its own. Written in place, it could run over
    // whatever follows "b" in the shared memory, which is why the Date is checked as well as To.
    QByteArray from = headers.m_strFrom;
    QByteArray to = headers.m_strTo;
    to += " and more";
    EXPECT_EQ(headers.m_strTo, "b");
    EXPECT_EQ(headers.m_strDate, "Mon, 1 Jan 2024 10:00:00 +0000");
    // From here on headers and record refer to destroyed objects; only the two copies may be read.
    list.reset();
    EXPECT_EQ(from, "a@example.org");
    EXPECT_EQ(to, "b and more");
}

// The list keeps the records' values apart from the records: each record
// has its own, a header block that names none leaves a record without, and
// a record appended after emptying or cutting the list starts without any.
TEST(MessageList, KeepsEachRecordsHeaderValuesAsItsOwn)
{
    CMessageList list;
    for (int n = 1; n <= 3; ++n)
        list.AddTail(CMessageInfo(n, 10 * n));
    // Indexes count from 0, so record(1) is message 2. Each call looks the record up anew, so no
    // reference is held across the calls that grow or cut the list.
    const auto record = [&list](int index) -> const CMessageInfo&
    { return list.GetAt(list.FindIndex(index)); };

    list.ParseHeaders(record(1), "top 2 1\r\n+OK\r\nX-Other: x\r\n\r\n.\r\n");
    EXPECT_FALSE(list.HasHeaders(record(1)));
    const quint64 edits = HeaderEditCount();
    list.ParseHeaders(record(1), "top 2 1\r\n+OK\r\nSubject: two\r\n\r\n.\r\n");
    EXPECT_GT(HeaderEditCount(), edits);
    // A second parse of the same record adds to what it has: From is set and the earlier Subject
    // stays.
    list.ParseHeaders(record(1), "top 2 1\r\n+OK\r\nFrom: b\r\n\r\n.\r\n");
    EXPECT_FALSE(list.HasHeaders(record(0)));
    EXPECT_FALSE(list.HasHeaders(record(2)));
    EXPECT_EQ(list.Headers(record(1)).m_strSubject, "two");
    EXPECT_EQ(list.Headers(record(1)).m_strFrom, "b");

    // Growing the records past their room keeps every value with its record.
    CMessageHeaders four;
    four.m_strSubject = "four";
    list.AddTail(CMessageInfo(4, 40), four);
    for (int n = 5; n <= 100; ++n)
        list.AddTail(CMessageInfo(n, 10 * n));
    EXPECT_EQ(list.Headers(record(1)).m_strSubject, "two");
    EXPECT_EQ(list.Headers(record(3)).m_strSubject, "four");
    EXPECT_FALSE(list.HasHeaders(record(99)));

    // Indexes 0 and 1 stay. The two appends take indexes 2 and 3 again, and index 3 held "four"
    // before the cut, so a value left behind would turn up on the new record.
    list.Truncate(2);
    list.AddTail(CMessageInfo(3, 30));
    list.AddTail(CMessageInfo(4, 40));
    EXPECT_FALSE(list.HasHeaders(record(3)));
    EXPECT_EQ(list.Headers(record(1)).m_strSubject, "two");
    list.RemoveAll();
    list.AddTail(CMessageInfo(1, 10));
    list.AddTail(CMessageInfo(2, 20));
    EXPECT_FALSE(list.HasHeaders(record(1)));
}

TEST(MessageList, PositionsStayValidWhileTheListGrows)
{
    CMessageList list;
    std::vector<POSITION> positions;
    for (int i = 1; i <= 1000; ++i)
        positions.push_back(list.AddTail(CMessageInfo(i, i * 10)));
    // Change a record through its position, then walk from the head.
    list.GetAt(positions[499]).MarkDeleted();
    int expected = 1;
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        // GetNext returns the record at pos and moves pos on, to null after the last one, so the
        // position is saved first for the comparison.
        const POSITION here = pos;
        const CMessageInfo& record = list.GetNext(pos);
        EXPECT_EQ(here, positions[expected - 1]);
        EXPECT_EQ(record.m_nNumber, expected);
        EXPECT_EQ(record.m_bDeleted, expected == 500);
        ++expected;
    }
    // Ending at 1001 proves that the walk met all 1000 records; one that stopped early would still
    // pass every check inside the loop.
    EXPECT_EQ(expected, 1001);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    list.AddTail(CMessageInfo(1, 1));
    EXPECT_EQ(list.GetCount(), 1);
}
