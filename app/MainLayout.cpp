/*
 * Turns the window's measurements into rectangles and corner points, working from the outside in:
 * the margins and button column come off first, then the left part is divided between list and
 * log, and the filter row is divided last. Nothing is stored between calls, so each resize can be
 * computed afresh.
 */
#include "app/MainLayout.h"

#include <algorithm>

namespace
{
constexpr int kMargin = 7;
constexpr int kThreeMargins = 3 * kMargin;
constexpr double kListShare = 0.7;
constexpr double kLogShare = 0.3;
constexpr int kMinHeightButtons = 15;
constexpr int kMinHeightExtra = 91;
constexpr int kMinWidthButtons = 4;
constexpr int kMinWidthExtra = 21;
// The least the account choice leaves the filter box.
constexpr int kLeastFilterWidth = 60;
} // namespace

MainLayout ComputeMainLayout(int W, int Hc, int CW, int BH, int EW, int FH, int CountW,
                             int AccountW, int FilterW, int AccountLeastW, int SaidH)
{
    MainLayout layout;
    // The three margins lie above the list, between list and log, and below the log. Both shares
    // round down: H = 399 gives 279 and 119, leaving one pixel unused at the bottom.
    const int H = Hc - kThreeMargins;
    const int LH = static_cast<int>(kListShare * H);
    const int GH = static_cast<int>(kLogShare * H);
    const int LW = W - CW - kThreeMargins;
    // The filter row takes its height and a margin from the list's share.
    const int filterRow = FH > 0 ? FH + kMargin : 0;
    const int filterAndAccount = LW - CountW - 2 * kMargin;
    const int accountMost =
        std::clamp(filterAndAccount - kLeastFilterWidth, 0, std::max(AccountW, 0));
    // The inner clamp keeps the lower bound within the upper one, as std::clamp requires. With 300
    // pixels to share, AccountW 150, FilterW 200 and AccountLeastW 80, the account gets 100; with
    // 120 to share, both bounds become 60.
    const int accountW = std::clamp(filterAndAccount - FilterW,
                                    std::clamp(AccountLeastW, 0, accountMost), accountMost);
    // Without an account choice its margin goes too, and the filter box takes both.
    const int accountRoom = accountW > 0 ? accountW + kMargin : 0;
    layout.filter = QRect(kMargin, kMargin, LW - CountW - kMargin - accountRoom, FH);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1.
    layout.account = QRect(layout.filter.right() + 1 + kMargin, kMargin, accountW, FH);
    layout.filterCount = QRect(kMargin + LW - CountW, kMargin, CountW, FH);
    // So does the line of words below it.
    const int saidRow = SaidH > 0 ? SaidH + kMargin : 0;
    layout.list = QRect(kMargin, kMargin + filterRow, LW, LH - filterRow - saidRow);
    layout.said = QRect(kMargin, kMargin + LH - SaidH, LW, SaidH);
    layout.log = QRect(kMargin, LH + 2 * kMargin, LW, GH);

    // Equals W - CW - 7, so the column ends one margin from the right edge.
    const int X = LW + 2 * kMargin;
    // The k-th button of the top group stands at 7 + k * (BH + 7).
    const auto row = [BH](int k) { return kMargin + k * (BH + kMargin); };
    layout.connect = {X, row(0)};
    layout.status = {X, row(1)};
    layout.listButton = {X, row(2)};
    layout.details = {X, row(3)};
    layout.reset = {X, row(4)};
    layout.top = {X, row(5)};
    layout.topLines = {W - EW - kMargin, row(5)};
    layout.messageId = {X, row(6)};
    layout.deleteButton = {X, row(7)};
    layout.disconnect = {X, row(8)};
    // From here the corners are counted up from the bottom edge, independent of the top group.
    layout.exit = {X, Hc - BH - kMargin};
    layout.help = {X, Hc - 2 * BH - 2 * kMargin};
    layout.rules = {X, Hc - 3 * BH - 3 * kMargin};
    layout.bin = {X, Hc - 4 * BH - 4 * kMargin};
    layout.senders = {X, Hc - 5 * BH - 5 * kMargin};
    return layout;
}

QSize MinimumMainWindowSize(int BW, int BH)
{
    // An 80 x 25 button gives 341 x 466.
    return {kMinWidthButtons * BW + kMinWidthExtra, kMinHeightButtons * BH + kMinHeightExtra};
}
