#include "mailbox/HeaderBlock.h"

#include <gtest/gtest.h>

// Every field by its name, as bytes: in any case, folded values unfolded,
// a name twice giving both, nothing from after the empty line.
TEST(HeaderBlock, EveryFieldIsReadByItsName)
{
    const CHeaderBlock block("From: Ann <ann@example.org>\r\n"
                             "List-Unsubscribe: <https://news.example/u?id=1>,\r\n"
                             "\t<mailto:leave@news.example>\r\n"
                             "Received: from a\r\n"
                             "Received: from b\r\n"
                             "list-unsubscribe-post: List-Unsubscribe=One-Click\r\n"
                             "no colon here\r\n"
                             "\r\n"
                             "Body: not a header\r\n");
    EXPECT_EQ(block.Field("from"), "Ann <ann@example.org>");
    EXPECT_EQ(block.Field("List-Unsubscribe"),
              "<https://news.example/u?id=1>, <mailto:leave@news.example>");
    EXPECT_EQ(block.Field("LIST-UNSUBSCRIBE-POST"), "List-Unsubscribe=One-Click");
    EXPECT_EQ(block.Fields("received"), (QByteArrayList{"from a", "from b"}));
    EXPECT_TRUE(block.Field("Body").isEmpty());
    EXPECT_TRUE(block.Field("DKIM-Signature").isEmpty());
    EXPECT_EQ(block.Names(), (QByteArrayList{"From", "List-Unsubscribe", "Received", "Received",
                                             "list-unsubscribe-post"}));
}
