#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the main window's controls go for a client area of width W and
// height Hc: the list view and the log box share the left part (70 % and
// 30 % of the height left after the margins), the buttons form a column on
// the right, Rules, Help and Exit standing on the bottom edge. CW and BH are the
// Connect button's width and height (BH stands for every button), EW the
// Top lines box's width. Above the list, in its share, stands the filter
// row: the filter box, FH high, the account choice, AccountW wide, and the
// count of rows shown, CountW wide. Where the row is short, the account
// choice gives way to the filter box, up to FilterW (what its hint needs),
// but not below AccountLeastW (what its name needs); in a window too
// narrow even for that, it gives way until the filter box has 60 pixels.
// A line of words SaidH high (0: none) stands below the list, in its share.
// Pure arithmetic, so it can be checked by itself.
struct MainLayout
{
    QRect filter, account, filterCount, list, said, log;
    // Top left corners of the buttons and the Top lines box.
    QPoint connect, status, listButton, details, reset, top, topLines, messageId, deleteButton,
        disconnect, exit, help, rules, bin, senders;
};

MainLayout ComputeMainLayout(int W, int Hc, int CW, int BH, int EW, int FH = 0, int CountW = 0,
                             int AccountW = 0, int FilterW = 0, int AccountLeastW = 0,
                             int SaidH = 0);

// The smallest outer window size for a button of BW x BH pixels.
QSize MinimumMainWindowSize(int BW, int BH);
