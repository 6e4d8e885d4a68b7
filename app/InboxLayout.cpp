// Where the main window's controls go: the layout's arithmetic
// (MainLayout) given what the controls measure in the window's font.
#include "app/InboxDlg.h"

#include "app/MainLayout.h"
#include "platform/ui/ListCtrl.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace
{
// The line edit's frame and text margins, both sides together.
constexpr int kFilterFrameRoom = 12;
} // namespace

void CInboxDlg::OnSize()
{
    if (!m_list)
        return;
    const QRect client = GetClientRect();
    const QRect button = GetItemRect(IDC_CONNECT);
    const QRect topLines = GetItemRect(IDC_TOPLINES);
    // The count beside the filter box has room for this mailbox's count, so
    // that it stays put while the user types; measured as the label
    // measures itself, to the whole pixel.
    const int total = m_messages.GetCount();
    const int countWidth =
        GetDlgItem(IDC_FILTER_COUNT)
            ->fontMetrics()
            .boundingRect(QRect(), Qt::AlignLeft, FilterCountText(total, total, total))
            .width();
    // The account choice as wide as its longest name, within reason.
    const int accountNeeds = GetDlgItem(IDC_ACCOUNT)->sizeHint().width();
    const int accountWidth = std::clamp(accountNeeds, 2 * button.width(), 3 * button.width());
    // The filter box asks for its whole hint, with the clear button's room.
    const auto* filter = Item<QLineEdit>(IDC_FILTER);
    const int filterWidth = filter->fontMetrics().horizontalAdvance(filter->placeholderText()) +
                            filter->height() + kFilterFrameRoom;
    // The line of words wraps within the list's width.
    const auto* said = Item<QLabel>(IDC_SAID);
    const int listWidth = ComputeMainLayout(client.width(), client.height(), button.width(),
                                            button.height(), topLines.width())
                              .list.width();
    const int saidHeight = said->text().isEmpty() ? 0 : said->heightForWidth(listWidth);
    const MainLayout layout = ComputeMainLayout(
        client.width(), client.height(), button.width(), button.height(), topLines.width(),
        topLines.height(), countWidth, accountWidth, filterWidth, accountNeeds, saidHeight);
    MoveItem(IDC_FILTER, layout.filter);
    MoveItem(IDC_ACCOUNT, layout.account);
    MoveItem(IDC_FILTER_COUNT, layout.filterCount);
    MoveItem(IDC_MESSAGES, layout.list);
    MoveItem(IDC_SAID, layout.said);
    MoveItem(IDC_LOG, layout.log);
    MoveItemTo(IDC_CONNECT, layout.connect);
    MoveItemTo(IDC_STATUS, layout.status);
    MoveItemTo(IDC_LIST, layout.listButton);
    MoveItemTo(IDC_DETAILS, layout.details);
    MoveItemTo(IDC_RESET, layout.reset);
    MoveItemTo(IDC_TOP, layout.top);
    MoveItemTo(IDC_TOPLINES, layout.topLines);
    MoveItemTo(IDC_MESSAGE_ID, layout.messageId);
    MoveItemTo(IDC_DELETE, layout.deleteButton);
    MoveItemTo(IDC_DISCONNECT, layout.disconnect);
    MoveItemTo(IDOK, layout.exit);
    MoveItemTo(IDC_HELP_MAIN, layout.help);
    MoveItemTo(IDC_RULES, layout.rules);
    MoveItemTo(IDC_BIN, layout.bin);
    MoveItemTo(IDC_SENDERS, layout.senders);
    update();
}

void CInboxDlg::Say(const QString& text)
{
    auto* said = Item<QLabel>(IDC_SAID);
    if (said->text() == text)
        return;
    said->setText(text);
    said->setVisible(!text.isEmpty());
    OnSize();
}
