#include "app/MainLayout.h"

#include <gtest/gtest.h>

TEST(MainLayout, WorkedExample)
{
    // Client 600 x 450, Connect button 75 x 23, Top lines box 40 wide.
    const MainLayout l = ComputeMainLayout(600, 450, 75, 23, 40);
    EXPECT_EQ(l.list, QRect(7, 7, 504, 300));
    EXPECT_EQ(l.log, QRect(7, 314, 504, 128));
    EXPECT_EQ(l.connect, QPoint(518, 7));
    EXPECT_EQ(l.status, QPoint(518, 37));
    EXPECT_EQ(l.disconnect, QPoint(518, 8 * 23 + 63));
    EXPECT_EQ(l.top, QPoint(518, 5 * 23 + 42));
    EXPECT_EQ(l.topLines, QPoint(600 - 40 - 7, 5 * 23 + 42));
    EXPECT_EQ(l.exit, QPoint(518, 420));
    EXPECT_EQ(l.help, QPoint(518, 390));
    EXPECT_EQ(MinimumMainWindowSize(75, 23), QSize(321, 436));
}

TEST(MainLayout, HeightsAreTruncatedShares)
{
    // H = Hc - 21; the list gets 0.7 H and the log 0.3 H, each truncated.
    const struct
    {
        int H, LH, GH;
    } cases[] = {{10, 7, 3}, {11, 7, 3}, {100, 70, 30}, {429, 300, 128}};
    for (const auto& c : cases)
    {
        const MainLayout l = ComputeMainLayout(400, c.H + 21, 75, 23, 40);
        EXPECT_EQ(l.list.height(), c.LH) << c.H;
        EXPECT_EQ(l.log.height(), c.GH) << c.H;
        EXPECT_EQ(l.log.top(), c.LH + 14) << c.H;
    }
}

TEST(MainLayout, TheFilterRowTakesItsPlaceFromTheList)
{
    // The worked example with a filter box 20 high and a count 120 wide:
    // the log and the buttons stay where they were.
    const MainLayout plain = ComputeMainLayout(600, 450, 75, 23, 40);
    const MainLayout l = ComputeMainLayout(600, 450, 75, 23, 40, 20, 120);
    EXPECT_EQ(l.filter, QRect(7, 7, 504 - 120 - 7, 20));
    EXPECT_EQ(l.filterCount, QRect(7 + 504 - 120, 7, 120, 20));
    EXPECT_EQ(l.list, QRect(7, 34, 504, 300 - 27));
    EXPECT_EQ(l.list.bottom(), plain.list.bottom());
    EXPECT_EQ(l.log, plain.log);
    EXPECT_EQ(l.exit, plain.exit);
}

// The account choice stands between the filter box and the count, and
// gives way in a narrow window so that the filter box keeps 60 pixels.
TEST(MainLayout, TheAccountChoiceSitsBesideTheFilterAndGivesWay)
{
    const MainLayout l = ComputeMainLayout(600, 450, 75, 23, 40, 20, 120, 150);
    EXPECT_EQ(l.filter, QRect(7, 7, 504 - 120 - 7 - 150 - 7, 20));
    EXPECT_EQ(l.account, QRect(7 + 504 - 120 - 7 - 150, 7, 150, 20));
    EXPECT_EQ(l.filterCount, QRect(7 + 504 - 120, 7, 120, 20));
    // 75 * 4 + 21 wide, the smallest window: 225 for the row.
    const MainLayout narrow = ComputeMainLayout(321, 450, 75, 23, 40, 20, 120, 150);
    EXPECT_EQ(narrow.filter.width(), 60);
    EXPECT_EQ(narrow.account.width(), 225 - 120 - 60 - 14);
    EXPECT_EQ(narrow.account.right() + 1 + 7, narrow.filterCount.left());
}

// Where the row is short, the account choice gives the filter box room for
// its hint, down to what the account's own name needs and no further.
TEST(MainLayout, TheAccountChoiceGivesTheFilterRoomForItsHint)
{
    // 504 - 120 - 14 = 370 for the filter box and the account choice.
    struct Case
    {
        int filterW, accountLeastW, filter, account;
    } cases[] = {
        {0, 0, 370 - 150, 150}, // no wish: the account keeps its width
        {200, 100, 220, 150},   // the hint fits beside the whole account
        {260, 100, 260, 110},   // the account gives way to the hint
        {330, 100, 270, 100},   // but not below its name
        {330, 200, 220, 150},   // a name wider than its width keeps the width
    };
    for (const Case& c : cases)
    {
        const MainLayout l =
            ComputeMainLayout(600, 450, 75, 23, 40, 20, 120, 150, c.filterW, c.accountLeastW);
        EXPECT_EQ(l.filter.width(), c.filter) << c.filterW << " " << c.accountLeastW;
        EXPECT_EQ(l.account.width(), c.account) << c.filterW << " " << c.accountLeastW;
        EXPECT_EQ(l.account.right() + 1 + 7, l.filterCount.left());
    }
}
