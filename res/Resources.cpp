/*
 * Describes the program's dialogs as constant tables and answers three lookups by number: a
 * dialog's template, a translated text and the path of a picture. Rows of controls form one array
 * per dialog, and kDialogs ties each array to a dialog number, a title, a size and style flags,
 * which LoadDialogTemplate hands out by reference. QT_TRANSLATE_NOOP only marks the table texts
 * for translation and leaves them in the source language, so whoever shows them has to look them
 * up in the context "Resources". LoadResourceString does that lookup itself. Nothing here changes
 * at run time, so the lookups need no order among themselves. They differ on an unknown number:
 * the template lookup ends the program, the other two return something empty.
 */
#include "res/Resources.h"

#include <QCoreApplication>

#include <cstdlib>

namespace
{
using K = ControlKind;

// Each row gives the control's number, its kind, its text, then left, top, width and height, then
// the style flags; a last text, where there is one, names a control that shows no text of its own.
// The positions depend on each other and on the size in kDialogs: the button column starts at 297
// and is 50 wide, so it ends at 347 and leaves 7 of the dialog's 354. The log ends at 185 + 73 =
// 258, level with the Exit button at 244 + 14, which leaves 7 of 265. Moving one edge means moving
// the others.
constexpr ControlTemplate kInboxControls[] = {
    {IDC_MESSAGES, K::ListView, "", 7, 25, 283, 155,
     kReport | kShowSelAlways | kNoSortHeader | kBorder | kTabStop,
     QT_TRANSLATE_NOOP("Resources", "Messages")},
    // After the list, so that the list keeps the focus at start.
    {IDC_FILTER, K::Edit, "", 7, 7, 200, 14, kAutoHScroll | kBorder | kTabStop,
     QT_TRANSLATE_NOOP("Resources", "Filter")},
    {IDC_FILTER_COUNT, K::Static, "", 212, 10, 78, 8, kLeft,
     QT_TRANSLATE_NOOP("Resources", "Rows shown")},
    // The account the window is on, and the choice of another; placed by
    // the window's layout between the filter box and the count.
    {IDC_ACCOUNT, K::DropList, "", 150, 7, 60, 14, kTabStop,
     QT_TRANSLATE_NOOP("Resources", "Account")},
    // What went wrong, or what the window waits for, in words; shown
    // between the list and the log only while it has something to say.
    {IDC_SAID, K::Static, "", 7, 176, 283, 8, kLeft | kNoPrefix},
    {IDC_LOG, K::Edit, "", 7, 185, 283, 73,
     kMultiLine | kReadOnly | kAutoVScroll | kAutoHScroll | kVScroll | kBorder | kTabStop,
     QT_TRANSLATE_NOOP("Resources", "Log")},
    {IDC_CONNECT, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Connect..."), 297, 7, 50, 14,
     kTabStop},
    {IDC_STATUS, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Status"), 297, 25, 50, 14,
     kTabStop},
    {IDC_LIST, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&List"), 297, 43, 50, 14, kTabStop},
    {IDC_DETAILS, K::PushButton, QT_TRANSLATE_NOOP("Resources", "Det&ails"), 297, 61, 50, 14,
     kTabStop},
    {IDC_RESET, K::PushButton, QT_TRANSLATE_NOOP("Resources", "R&eset"), 297, 79, 50, 14, kTabStop},
    {IDC_TOP, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Top"), 295, 97, 21, 14, kTabStop},
    {IDC_TOPLINES, K::Edit, "", 321, 97, 26, 14, kAutoHScroll | kBorder | kTabStop,
     QT_TRANSLATE_NOOP("Resources", "Top lines")},
    {IDC_MESSAGE_ID, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Message ID"), 297, 115, 50, 14,
     kTabStop},
    {IDC_DELETE, K::PushButton, QT_TRANSLATE_NOOP("Resources", "D&elete"), 297, 133, 50, 14,
     kTabStop},
    {IDC_DISCONNECT, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Disconnect"), 297, 151, 50, 14,
     kTabStop},
    {IDC_SENDERS, K::PushButton, QT_TRANSLATE_NOOP("Resources", "Se&nders..."), 297, 173, 50, 14,
     kTabStop},
    {IDC_BIN, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Bin..."), 297, 190, 50, 14, kTabStop},
    {IDC_RULES, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Rules..."), 297, 208, 50, 14,
     kTabStop},
    {IDC_HELP_MAIN, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Help"), 297, 226, 50, 14,
     kTabStop},
    {IDOK, K::PushButton, QT_TRANSLATE_NOOP("Resources", "E&xit"), 297, 244, 50, 14, kTabStop},
};

// The set-up from an address first: the address and the password, then
// what Find found where, then every setting it fills in, which a server
// nothing describes needs typed.
constexpr ControlTemplate kConnectControls[] = {
    {IDC_STATIC, K::Static, QT_TRANSLATE_NOOP("Resources", "E-mail &address:"), 7, 9, 50, 8,
     kLeft | kGroup},
    {IDC_EMAIL, K::Edit, "", 59, 7, 112, 14, kBorder | kAutoHScroll | kTabStop},
    {IDC_STATIC, K::Static, QT_TRANSLATE_NOOP("Resources", "&Password:"), 22, 26, 34, 8,
     kLeft | kGroup},
    {IDC_PASSWORD, K::Edit, "", 59, 24, 112, 14, kBorder | kAutoHScroll | kPassword | kTabStop},
    {IDC_FIND, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Find"), 59, 41, 50, 14, kTabStop},
    {IDC_FOUND, K::Static, "", 7, 59, 223, 26, kLeft | kNoPrefix},
    {IDC_STATIC, K::Static, QT_TRANSLATE_NOOP("Resources", "Protocol:"), 24, 91, 32, 8,
     kLeft | kGroup},
    {IDC_PROTOCOL, K::DropList, QT_TRANSLATE_NOOP("Resources", "POP3\nIMAP"), 59, 89, 112, 14,
     kTabStop},
    {IDC_STATIC, K::Static, QT_TRANSLATE_NOOP("Resources", "Server:"), 32, 108, 24, 8,
     kLeft | kGroup},
    {IDC_SERVER, K::Edit, "", 59, 106, 112, 14, kBorder | kAutoHScroll | kTabStop},
    {IDC_STATIC, K::Static, QT_TRANSLATE_NOOP("Resources", "Port:"), 40, 125, 16, 8,
     kLeft | kGroup},
    {IDC_PORT, K::Edit, "", 59, 123, 112, 14, kBorder | kAutoHScroll | kTabStop},
    {IDC_STATIC, K::Static, QT_TRANSLATE_NOOP("Resources", "Security:"), 26, 142, 30, 8,
     kLeft | kGroup},
    {IDC_SECURITY, K::DropList, QT_TRANSLATE_NOOP("Resources", "None\nSTARTTLS (STLS)\nSSL/TLS"),
     59, 140, 112, 14, kTabStop},
    {IDC_STATIC, K::Static, QT_TRANSLATE_NOOP("Resources", "Authentication:"), 7, 159, 49, 8,
     kLeft | kGroup},
    {IDC_AUTH, K::DropList,
     QT_TRANSLATE_NOOP("Resources",
                       "Automatic\nPassword (USER/PASS)\nSCRAM-SHA-256\nAPOP\nOAuth 2.0"),
     59, 157, 112, 14, kTabStop},
    {IDC_STATIC, K::Static, QT_TRANSLATE_NOOP("Resources", "Username:"), 21, 176, 35, 8,
     kLeft | kGroup},
    {IDC_USER, K::Edit, "", 59, 174, 112, 14, kBorder | kAutoHScroll | kTabStop},
    {IDC_STATIC, K::Static, QT_TRANSLATE_NOOP("Resources", "F&older:"), 30, 193, 26, 8,
     kLeft | kGroup},
    {IDC_MAILBOX, K::Edit, "", 59, 191, 112, 14, kBorder | kAutoHScroll | kTabStop},
    {IDC_STATIC, K::Static, QT_TRANSLATE_NOOP("Resources", "Account &name:"), 7, 210, 49, 8,
     kLeft | kGroup},
    {IDC_ACCOUNT_NAME, K::Edit, "", 59, 208, 112, 14, kBorder | kAutoHScroll | kTabStop},
    {IDC_SAVE, K::CheckBox, QT_TRANSLATE_NOOP("Resources", "&Save login information"), 59, 227, 85,
     10, kTabStop},
    {IDC_AUTO, K::CheckBox, QT_TRANSLATE_NOOP("Resources", "&Login automatically"), 59, 241, 76, 10,
     kTabStop},
    {IDC_DETAILS_AFTER, K::CheckBox, QT_TRANSLATE_NOOP("Resources", "&Details after each listing"),
     59, 255, 112, 10, kTabStop},
    {IDOK, K::DefPushButton, QT_TRANSLATE_NOOP("Resources", "OK"), 180, 7, 50, 14, kTabStop},
    {IDCANCEL, K::PushButton, QT_TRANSLATE_NOOP("Resources", "Cancel"), 180, 24, 50, 14, kTabStop},
    {IDC_HELP_CONNECT, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Help"), 180, 252, 50, 14,
     kTabStop},
};

// The copies of deleted messages, a row each, and what can be done with
// the chosen ones.
constexpr ControlTemplate kBinControls[] = {
    {IDC_BIN_FILTER, K::Edit, "", 7, 7, 440, 14, kBorder | kAutoHScroll | kTabStop,
     QT_TRANSLATE_NOOP("Resources", "Filter the copies")},
    {IDC_BIN_LIST, K::ListView, "", 7, 25, 440, 162, kReport | kShowSelAlways | kBorder | kTabStop,
     QT_TRANSLATE_NOOP("Resources", "Copies of deleted messages")},
    {IDC_BIN_RESTORE, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Restore"), 454, 7, 80, 14,
     kTabStop},
    {IDC_BIN_SAVE, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Save as..."), 454, 24, 80, 14,
     kTabStop},
    {IDC_BIN_OPEN, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Open in mail program"), 454, 41,
     80, 14, kTabStop},
    {IDC_BIN_DELETE, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Delete for good"), 454, 58, 80,
     14, kTabStop},
    {IDC_BIN_EMPTY, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Empty bin"), 454, 75, 80, 14,
     kTabStop},
    {IDCANCEL, K::PushButton, QT_TRANSLATE_NOOP("Resources", "Close"), 454, 173, 80, 14, kTabStop},
};

// The senders of the messages the list shows, a row each, and what can be
// done with the chosen one's messages.
constexpr ControlTemplate kSendersControls[] = {
    {IDC_SENDER_LIST, K::ListView, "", 7, 7, 440, 162,
     kReport | kShowSelAlways | kBorder | kTabStop, QT_TRANSLATE_NOOP("Resources", "Senders")},
    {IDC_SENDER_NOTE, K::Reader, "", 7, 173, 440, 16, kNoPrefix,
     QT_TRANSLATE_NOOP("Resources", "What was done")},
    {IDC_SENDER_SELECT, K::DefPushButton, QT_TRANSLATE_NOOP("Resources", "&Select in list"), 454, 7,
     124, 14, kTabStop},
    {IDC_SENDER_DELETE, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Delete all"), 454, 24, 124,
     14, kTabStop},
    {IDC_SENDER_ALWAYS, K::PushButton,
     QT_TRANSLATE_NOOP("Resources", "&Always delete from this sender"), 454, 41, 124, 14, kTabStop},
    {IDC_SENDER_NEVER, K::PushButton,
     QT_TRANSLATE_NOOP("Resources", "&Never delete from this sender"), 454, 58, 124, 14, kTabStop},
    {IDC_SENDER_UNSUBSCRIBE, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Unsubscribe..."), 454,
     75, 124, 14, kTabStop},
    {IDCANCEL, K::PushButton, QT_TRANSLATE_NOOP("Resources", "Close"), 454, 175, 124, 14, kTabStop},
};

// The rules, a row each, and below them the one being written: the field,
// the text (or the size or verdict), what to do and for which account.
constexpr ControlTemplate kRulesControls[] = {
    {IDC_RULE_LIST, K::ListView, "", 7, 7, 238, 90,
     kReport | kShowSelAlways | kNoSortHeader | kBorder | kTabStop,
     QT_TRANSLATE_NOOP("Resources", "Rules")},
    {IDC_RULE_UP, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Up"), 252, 7, 50, 14, kTabStop},
    {IDC_RULE_DOWN, K::PushButton, QT_TRANSLATE_NOOP("Resources", "Do&wn"), 252, 24, 50, 14,
     kTabStop},
    {IDC_RULE_REMOVE, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Remove"), 252, 41, 50, 14,
     kTabStop},
    {IDC_STATIC, K::Static, QT_TRANSLATE_NOOP("Resources", "&Field:"), 7, 106, 40, 8,
     kLeft | kGroup},
    {IDC_RULE_FIELD, K::DropList,
     QT_TRANSLATE_NOOP("Resources", "From\nTo\nSubject\nSize\nJunk\nOther header"), 50, 104, 70, 14,
     kTabStop},
    // How the value is compared: its entries follow the field.
    {IDC_RULE_MATCH, K::DropList, "", 126, 104, 50, 14, kTabStop,
     QT_TRANSLATE_NOOP("Resources", "How it compares")},
    {IDC_RULE_VALUE, K::Edit, "", 180, 104, 65, 14, kBorder | kAutoHScroll | kTabStop},
    // For Junk, in the place of the comparison and the value: the
    // verdicts in words.
    {IDC_RULE_VERDICT, K::DropList, "", 126, 104, 119, 14, kTabStop,
     QT_TRANSLATE_NOOP("Resources", "Verdict")},
    {IDC_STATIC, K::Static, QT_TRANSLATE_NOOP("Resources", "&Action:"), 7, 124, 40, 8,
     kLeft | kGroup},
    {IDC_RULE_ACTION, K::DropList, QT_TRANSLATE_NOOP("Resources", "Delete\nKeep"), 50, 122, 70, 14,
     kTabStop},
    {IDC_STATIC, K::Static, QT_TRANSLATE_NOOP("Resources", "Acc&ount:"), 126, 124, 52, 8,
     kLeft | kGroup},
    {IDC_RULE_ACCOUNT, K::DropList, "", 180, 122, 65, 14, kTabStop},
    {IDC_RULE_ADD, K::PushButton, QT_TRANSLATE_NOOP("Resources", "A&dd"), 252, 104, 50, 14,
     kTabStop},
    {IDC_RULE_CHANGE, K::PushButton, QT_TRANSLATE_NOOP("Resources", "Chan&ge"), 252, 122, 50, 14,
     kTabStop},
    // For "Other header": the field's name.
    {IDC_STATIC, K::Static, QT_TRANSLATE_NOOP("Resources", "H&eader:"), 7, 142, 40, 8,
     kLeft | kGroup},
    {IDC_RULE_HEADER, K::Edit, "", 50, 140, 70, 14, kBorder | kAutoHScroll | kTabStop},
    {IDC_STATIC, K::Static, QT_TRANSLATE_NOOP("Resources", "Check for new mail every"), 7, 165, 88,
     8, kLeft | kGroup},
    {IDC_CHECK_MINUTES, K::Edit, "", 97, 163, 24, 14, kBorder | kAutoHScroll | kTabStop,
     QT_TRANSLATE_NOOP("Resources", "Check every so many minutes")},
    {IDC_STATIC, K::Static, QT_TRANSLATE_NOOP("Resources", "minutes (0: never)"), 125, 165, 80, 8,
     kLeft | kGroup},
    {IDC_CHECK_NOW, K::PushButton, QT_TRANSLATE_NOOP("Resources", "Check &now"), 252, 163, 50, 14,
     kTabStop},
    {IDOK, K::DefPushButton, QT_TRANSLATE_NOOP("Resources", "Close"), 252, 181, 50, 14, kTabStop},
    {IDC_HELP_RULES, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Help"), 195, 181, 50, 14,
     kTabStop},
};

// The icon and the caption share the number IDC_STATIC, so that number cannot single out either of
// them, and the one IDC_STATIC row in kAboutHelpIds serves both. The notice, the link and the
// version have numbers of their own. The version begins at 107, just past the caption's end at 40
// + 66 = 106, so a longer caption needs the version moved to the right. The link and version texts
// are not marked for translation and so stay out of the translation files.
constexpr ControlTemplate kAboutControls[] = {
    {IDC_STATIC, K::Icon, ":/icons/icon128-32.xpm", 7, 7, 20, 20, 0},
    {IDC_STATIC, K::Static, QT_TRANSLATE_NOOP("Resources", "Mailvane Version"), 40, 10, 66, 8,
     kNoPrefix | kGroup},
    {IDC_NOTICE, K::Static, "", 40, 24, 129, 8, kGroup},
    {IDC_LINK, K::Static, "www.quorvik.example", 40, 38, 76, 8, kNotify | kGroup},
    {IDOK, K::DefPushButton, QT_TRANSLATE_NOOP("Resources", "OK"), 69, 68, 50, 14,
     kGroup | kTabStop},
    {IDC_VERSION, K::Static, "x.xx (xx,xx,xx,xxxx)", 107, 10, 58, 8, kGroup},
};

// The frame of the viewer; the pages shown in it are dialogs of their own, with the kChild style
// in kDialogs. The tab control ends at 7 + 200 = 207 and the buttons stand below it, from 213 to
// 227, which leaves 7 of the dialog's height of 234. OK is centred: 153 + 25 = 178, half of the
// width of 356. Delete ends at 299 + 50 = 349, level with the tab control's right edge.
constexpr ControlTemplate kMessageControls[] = {
    {IDC_TAB, K::TabControl, "", 7, 7, 342, 200, kTabStop, QT_TRANSLATE_NOOP("Resources", "Views")},
    {IDOK, K::DefPushButton, QT_TRANSLATE_NOOP("Resources", "OK"), 153, 213, 50, 14, kTabStop},
    // Through the list without closing: shown where the viewer was opened
    // from the list.
    {IDC_VIEW_PREV, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Previous"), 7, 213, 50, 14,
     kTabStop},
    {IDC_VIEW_NEXT, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Next"), 61, 213, 50, 14,
     kTabStop},
    {IDC_VIEW_DELETE, K::PushButton, QT_TRANSLATE_NOOP("Resources", "&Delete"), 299, 213, 50, 14,
     kTabStop},
};

// The box fills its page but for a margin of 7 on each side: 7 + 174 + 7 is the page's width of
// 188, and 7 + 105 + 7 its height of 119. A change of the size in kDialogs needs the same change
// here. The help topic of IDC_READER is listed under IDD_MESSAGE, not under this page's own
// number.
constexpr ControlTemplate kMessageTabControls[] = {
    {IDC_READER, K::Reader, "", 7, 7, 174, 105, kBorder | kVScroll | kTabStop | kReadOnly,
     QT_TRANSLATE_NOOP("Resources", "Message")},
};

// Has the same rectangle as the reader's page, and its dialog the same 188 by 119, so the two
// pages match; change them together. Unlike the reader this is a plain edit box, so it has to ask
// for several lines with kMultiLine. kReadOnly keeps the user from typing into the message.
constexpr ControlTemplate kTextTabControls[] = {
    {IDC_TEXT, K::Edit, "", 7, 7, 174, 105,
     kBorder | kVScroll | kTabStop | kReadOnly | kMultiLine | kAutoHScroll | kAutoVScroll,
     QT_TRANSLATE_NOOP("Resources", "Message text")},
};

// The page is a little smaller than the other two, 186 by 90, and the browser keeps the same
// margin of 7 in it: 7 + 172 + 7 and 7 + 76 + 7. IDC_WEB has no row in kMessageHelpIds, whereas
// the boxes of the other two pages have one.
constexpr ControlTemplate kHtmlTabControls[] = {
    {IDC_WEB, K::Browser, "", 7, 7, 172, 76, kTabStop,
     QT_TRANSLATE_NOOP("Resources", "Message as HTML")},
};

// The question is one literal in two pieces, which the compiler joins. Qt finds a translation by
// the exact source text, so the space at its end belongs to the key: removing it, or rewording the
// text, leaves existing translations unmatched until they are updated. The check box only offers
// the choice; remembering it is up to the code that runs the dialog. Its bottom edge, 40 + 10,
// leaves 7 of the dialog's height of 57.
constexpr ControlTemplate kHtmlWarnControls[] = {
    {IDOK, K::DefPushButton, QT_TRANSLATE_NOOP("Resources", "OK"), 208, 7, 50, 14, kTabStop},
    {IDCANCEL, K::PushButton, QT_TRANSLATE_NOOP("Resources", "Cancel"), 208, 24, 50, 14, kTabStop},
    {IDC_STATIC, K::Static,
     QT_TRANSLATE_NOOP("Resources",
                       "Are you sure that you want to switch to the HTML view? You should only "
                       "use the HTML view for messages from a source that you trust. "),
     7, 7, 191, 27, kLeft | kGroup},
    {IDC_DONT_SHOW, K::CheckBox, QT_TRANSLATE_NOOP("Resources", "&Do not show this warning again"),
     7, 40, 116, 10, kTabStop},
};

// A new name for the account the window is on.
constexpr ControlTemplate kAccountNameControls[] = {
    {IDC_STATIC, K::Static, QT_TRANSLATE_NOOP("Resources", "Account &name:"), 7, 9, 49, 8,
     kLeft | kGroup},
    {IDC_ACCOUNT_NAME, K::Edit, "", 59, 7, 112, 14, kBorder | kAutoHScroll | kTabStop},
    {IDC_STATIC, K::Static,
     QT_TRANSLATE_NOOP("Resources", "Empty: the account goes by its user and server."), 59, 25, 112,
     16, kLeft | kGroup},
    {IDOK, K::DefPushButton, QT_TRANSLATE_NOOP("Resources", "OK"), 180, 7, 50, 14, kTabStop},
    {IDCANCEL, K::PushButton, QT_TRANSLATE_NOOP("Resources", "Cancel"), 180, 24, 50, 14, kTabStop},
};

// The values an OAuth 2.0 sign-in lacks, all at once, with where to get
// them; the rows not needed are hidden.
constexpr ControlTemplate kOAuthValuesControls[] = {
    {IDC_OAUTH_HELP, K::Static, "", 7, 7, 280, 48, kLeft | kNoPrefix},
    {IDC_OAUTH_NAME + 0, K::Static, "", 7, 62, 68, 8, kLeft | kNoPrefix},
    {IDC_OAUTH_VALUE + 0, K::Edit, "", 78, 60, 209, 14, kBorder | kAutoHScroll | kTabStop},
    {IDC_OAUTH_NAME + 1, K::Static, "", 7, 80, 68, 8, kLeft | kNoPrefix},
    {IDC_OAUTH_VALUE + 1, K::Edit, "", 78, 78, 209, 14, kBorder | kAutoHScroll | kTabStop},
    {IDC_OAUTH_NAME + 2, K::Static, "", 7, 98, 68, 8, kLeft | kNoPrefix},
    {IDC_OAUTH_VALUE + 2, K::Edit, "", 78, 96, 209, 14, kBorder | kAutoHScroll | kTabStop},
    {IDC_OAUTH_NAME + 3, K::Static, "", 7, 116, 68, 8, kLeft | kNoPrefix},
    {IDC_OAUTH_VALUE + 3, K::Edit, "", 78, 114, 209, 14, kBorder | kAutoHScroll | kTabStop},
    {IDC_OAUTH_NAME + 4, K::Static, "", 7, 134, 68, 8, kLeft | kNoPrefix},
    {IDC_OAUTH_VALUE + 4, K::Edit, "", 78, 132, 209, 14, kBorder | kAutoHScroll | kTabStop},
    {IDOK, K::DefPushButton, QT_TRANSLATE_NOOP("Resources", "OK"), 183, 156, 50, 14, kTabStop},
    {IDCANCEL, K::PushButton, QT_TRANSLATE_NOOP("Resources", "Cancel"), 237, 156, 50, 14, kTabStop},
};

// A dialog can be loaded only when it has a row here, and its array of controls must be defined
// above this table. Width and height have to cover the farthest control plus the margin: in the
// bin the buttons end at 454 + 80 = 534, and 7 more give 541, while Close ends at 173 + 14 = 187,
// and 7 more give 194. The three kChild rows are the viewer's pages and have empty titles, as they
// carry no caption. kAppName is not marked for translation here, unlike the other titles that have
// text.
constexpr DialogTemplate kDialogs[] = {
    {IDD_INBOX_DIALOG, kAppName, 8, 354, 265, kCaption | kSysMenu | kSizingBorder | kAppWindow,
     kInboxControls},
    {IDD_CONNECT, QT_TRANSLATE_NOOP("Resources", "Connect"), 8, 237, 273, kCaption | kModalFrame,
     kConnectControls},
    {IDD_ACCOUNT_NAME, QT_TRANSLATE_NOOP("Resources", "Rename Account"), 8, 237, 46,
     kCaption | kModalFrame, kAccountNameControls},
    {IDD_OAUTH_VALUES, QT_TRANSLATE_NOOP("Resources", "OAuth 2.0 Sign-in"), 8, 294, 177,
     kCaption | kModalFrame, kOAuthValuesControls},
    {IDD_ABOUTBOX, QT_TRANSLATE_NOOP("Resources", "About Mailvane"), 8, 188, 89,
     kCaption | kModalFrame, kAboutControls},
    {IDD_RULES, QT_TRANSLATE_NOOP("Resources", "Rules"), 8, 309, 202, kCaption | kModalFrame,
     kRulesControls},
    {IDD_BIN, QT_TRANSLATE_NOOP("Resources", "Bin"), 8, 541, 194, kCaption | kModalFrame,
     kBinControls},
    {IDD_SENDERS, QT_TRANSLATE_NOOP("Resources", "Senders"), 8, 585, 196, kCaption | kModalFrame,
     kSendersControls},
    {IDD_MESSAGE, kAppName, 8, 356, 234, kCaption | kSizingBorder, kMessageControls},
    {IDD_TEXT_TAB, "", 8, 188, 119, kChild, kTextTabControls},
    {IDD_HTML_TAB, "", 8, 186, 90, kChild, kHtmlTabControls},
    {IDD_MESSAGE_TAB, "", 8, 188, 119, kChild, kMessageTabControls},
    {IDD_HTML_WARN, QT_TRANSLATE_NOOP("Resources", "Mailvane - HTML View Warning"), 8, 265, 57,
     kCaption | kModalFrame, kHtmlWarnControls},
};
} // namespace

// The reference points into kDialogs, which lives as long as the program, so a caller may keep it
// and never frees it. The function returns only when the number has a row; there is no result that
// means "not found", so pass only the number of a dialog listed in the table.
const DialogTemplate& LoadDialogTemplate(int id)
{
    // The loop variable must stay a reference: with a copy, the return below would hand out a
    // reference to a local that is gone by the time the caller uses it. A scan from the start is
    // enough for a table this short.
    for (const DialogTemplate& dialog : kDialogs)
    {
        // The first match wins, so a second row with the same number would never be reached.
        // Numbers in the table have to be unique.
        if (dialog.id == id)
            return dialog;
    }
    // Reached when no row matched, for instance after adding a dialog's number without its row in
    // kDialogs. Ending here shows the mistake the first time the dialog is opened, and a function
    // that returns a reference has no empty value to give back instead.
    std::abort();
}

// Returns UTF-8 bytes that the caller owns. The translation is looked up anew on each call, so the
// result follows the translators installed at that moment; a text fetched earlier does not change
// when the language does.
QByteArray LoadResourceString(int id)
{
    switch (id)
    {
    case IDS_ABOUTBOX:
        // The context must be the one used in the tables, "Resources", and both arguments must
        // stay literals, because Qt's lupdate collects texts by reading the source. Without a
        // matching translation Qt returns the English text itself. The "&" that marks the access
        // key remains in the result.
        return QCoreApplication::translate("Resources", "&About Mailvane...").toUtf8();
    default:
        // An unknown number gives an empty array rather than ending the program, so a caller that
        // needs a text has to check for emptiness itself.
        return {};
    }
}

// The result is a string literal: it is never null, must not be freed and stays valid for the
// whole run. Paths that begin with ":/" lead into Qt's resource system, so the pictures have to be
// compiled into the program under exactly these names. The size counts only for the program's own
// icon.
const char* IconResourcePath(int id, int size)
{
    switch (id)
    {
    case IDR_MAINFRAME:
        // Two fixed drawings exist, and 32 is the border between them: a size of 32 or 48 gets the
        // larger one, while 16, 24 or 31 gets the smaller. Sizes above 32 therefore have to be
        // scaled up by whoever draws the icon.
        return size >= 32 ? ":/icons/icon128-32.xpm" : ":/icons/icon128-16.xpm";
    // Drawn to scale: crisp at any size, and clear on light and dark
    // backgrounds.
    case IDI_MESSAGE:
        // The path is the same for every size, so the caller has to render the SVG at the size it
        // wants.
        return ":/icons/message.svg";
    case IDI_DELETED:
        return ":/icons/deleted.svg";
    case IDI_ATTACHMENT:
        return ":/icons/attachment.svg";
    // A mouse pointer, not an icon, but it is looked up the same way. It is a bitmap of one fixed
    // size, and the size asked for is ignored.
    case IDC_HAND:
        return ":/icons/cursor105.xpm";
    default:
        // An empty string instead of a null pointer, so that the result can be turned into a
        // QString or compared without a check for null. It names no picture.
        return "";
    }
}
