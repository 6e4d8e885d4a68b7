// Messages grouped by their sender's address as sent: a display name that
// looks like another address, an encoded word, one address under several
// names; the counts, sizes, newest Sent and junk of each, the largest
// first.
#include "mailbox/SenderGroups.h"
#include "mailbox/MessageList.h"

#include <gtest/gtest.h>

namespace
{
void Add(CMessageList& list, int size, const QByteArray& from, const QByteArray& date = {},
         const QByteArray& junk = {}, const QByteArray& unsubscribe = {}, bool oneClick = false)
{
    CMessageHeaders headers;
    headers.m_strFrom = from;
    headers.m_strDate = date;
    headers.m_strJunk = junk;
    headers.m_strListUnsubscribe = unsubscribe;
    headers.m_bOneClick = oneClick;
    list.AddTail(CMessageInfo(int32_t(list.GetCount() + 1), size), headers);
}
} // namespace

TEST(SenderGroups, MessagesGroupByTheAddressAsSentAndTheLargestSenderComesFirst)
{
    CMessageList list;
    // How the newest message that offers a way says it: the one-click
    // request of Tuesday's, not Monday's address.
    Add(list, 100, "Shop <news@shop.example>", "Mon, 1 Jan 2024 10:00:00 +0000", {},
        "<mailto:leave@shop.example>");
    // A name that poses as another address does not move the message.
    Add(list, 5000, "\"friend@example.org\" <news@shop.example>", "Tue, 2 Jan 2024 10:00:00 +0000",
        "Spam", "<https://shop.example/u>", true);
    // An encoded word decodes to an address: it is no address.
    Add(list, 300, "=?UTF-8?Q?friend=40example.org?= <NEWS@SHOP.EXAMPLE>",
        "Sun, 31 Dec 2023 10:00:00 +0000");
    Add(list, 2000, "Friend <friend@example.org>");
    Add(list, 50, "undisclosed");
    list.AddTail(CMessageInfo(6, 9000)); // no Details yet: in no group

    const std::vector<CSenderGroup> groups = GroupBySender(list);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].address, "news@shop.example");
    EXPECT_EQ(groups[0].count, 3);
    EXPECT_EQ(groups[0].bytes, 5400);
    EXPECT_EQ(groups[0].junk, 1);
    EXPECT_EQ(groups[0].records, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(groups[0].unsubscribe, CUnsubscribe::Kind::OneClick);
    EXPECT_EQ(groups[0].unsubscribeRecord, 1);
    EXPECT_EQ(groups[1].unsubscribe, CUnsubscribe::Kind::None);
    EXPECT_EQ(groups[1].unsubscribeRecord, -1);
    // The name it goes by is its newest message's.
    EXPECT_EQ(groups[0].from, "\"friend@example.org\" <news@shop.example>");
    EXPECT_EQ(groups[1].address, "friend@example.org");
    EXPECT_EQ(groups[1].newestMs, INT64_MIN);
    EXPECT_EQ(groups[2].count, 1);
    EXPECT_EQ(groups[2].bytes, 50);
}
