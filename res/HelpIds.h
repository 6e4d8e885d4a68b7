#pragma once

#include "res/Resources.h"

#include <cstdint>

// Help ID tables: which pop-up text of the help file belongs to which
// control. Each row pairs a control's number with a topic number of
// cshelp.txt; a table ends with the row (0, 0).
struct HelpIdRow
{
    uint32_t control;
    uint32_t topic;
};

// The topic number of a control of a dialog: both numbers in one.
constexpr uint32_t HelpTopic(int dialog, int control)
{
    return 0x80000000u + static_cast<uint32_t>(dialog) * 0x10000u +
           (static_cast<uint32_t>(control) & 0xFFFFu);
}

constexpr HelpIdRow HelpRow(int dialog, int control)
{
    return {static_cast<uint32_t>(control), HelpTopic(dialog, control)};
}

inline constexpr HelpIdRow kInboxHelpIds[] = {
    HelpRow(IDD_INBOX_DIALOG, IDC_CONNECT),    HelpRow(IDD_INBOX_DIALOG, IDC_DELETE),
    HelpRow(IDD_INBOX_DIALOG, IDC_DETAILS),    HelpRow(IDD_INBOX_DIALOG, IDC_DISCONNECT),
    HelpRow(IDD_INBOX_DIALOG, IDC_HELP_MAIN),  HelpRow(IDD_INBOX_DIALOG, IDC_LIST),
    HelpRow(IDD_INBOX_DIALOG, IDC_LOG),        HelpRow(IDD_INBOX_DIALOG, IDC_MESSAGES),
    HelpRow(IDD_INBOX_DIALOG, IDC_MESSAGE_ID), HelpRow(IDD_INBOX_DIALOG, IDC_RESET),
    HelpRow(IDD_INBOX_DIALOG, IDC_STATUS),     HelpRow(IDD_INBOX_DIALOG, IDC_TOP),
    HelpRow(IDD_INBOX_DIALOG, IDC_TOPLINES),   HelpRow(IDD_INBOX_DIALOG, IDC_FILTER),
    HelpRow(IDD_INBOX_DIALOG, IDC_ACCOUNT),    HelpRow(IDD_INBOX_DIALOG, IDC_RULES),
    {0, 0},
};

inline constexpr HelpIdRow kAboutHelpIds[] = {
    HelpRow(IDD_ABOUTBOX, IDC_NOTICE),
    HelpRow(IDD_ABOUTBOX, IDC_VERSION),
    HelpRow(IDD_ABOUTBOX, IDC_LINK),
    HelpRow(IDD_ABOUTBOX, IDC_STATIC),
    {0, 0},
};

inline constexpr HelpIdRow kConnectHelpIds[] = {
    HelpRow(IDD_CONNECT, IDC_PASSWORD),
    HelpRow(IDD_CONNECT, IDC_PORT),
    HelpRow(IDD_CONNECT, IDC_SERVER),
    HelpRow(IDD_CONNECT, IDC_USER),
    HelpRow(IDD_CONNECT, IDC_HELP_CONNECT),
    HelpRow(IDD_CONNECT, IDC_SECURITY),
    HelpRow(IDD_CONNECT, IDC_AUTH),
    HelpRow(IDD_CONNECT, IDC_ACCOUNT_NAME),
    HelpRow(IDD_CONNECT, IDC_EMAIL),
    HelpRow(IDD_CONNECT, IDC_FIND),
    HelpRow(IDD_CONNECT, IDC_PROTOCOL),
    HelpRow(IDD_CONNECT, IDC_MAILBOX),
    {0, 0},
};

inline constexpr HelpIdRow kRulesHelpIds[] = {
    HelpRow(IDD_RULES, IDC_RULE_LIST),    HelpRow(IDD_RULES, IDC_RULE_UP),
    HelpRow(IDD_RULES, IDC_RULE_DOWN),    HelpRow(IDD_RULES, IDC_RULE_REMOVE),
    HelpRow(IDD_RULES, IDC_RULE_FIELD),   HelpRow(IDD_RULES, IDC_RULE_VALUE),
    HelpRow(IDD_RULES, IDC_RULE_ACTION),  HelpRow(IDD_RULES, IDC_RULE_ACCOUNT),
    HelpRow(IDD_RULES, IDC_RULE_ADD),     HelpRow(IDD_RULES, IDC_RULE_CHANGE),
    HelpRow(IDD_RULES, IDC_CHECK_MINUTES), HelpRow(IDD_RULES, IDC_HELP_RULES),
    {0, 0},
};

// The pages' boxes are the viewer's: their topics carry the viewer's number.
inline constexpr HelpIdRow kMessageHelpIds[] = {
    HelpRow(IDD_MESSAGE, IDC_READER),
    HelpRow(IDD_MESSAGE, IDC_TEXT),
    {0, 0},
};
