#pragma once

#include "platform/ui/DialogTemplate.h"

#include <QByteArray>
#include <cstdint>
#include <span>

// The program's name: the main window's caption, the start of its title and
// the caption of its message boxes.
inline constexpr char kAppName[] = "Mailvane";

// Numbers of the program's resources and controls.
enum : int
{
    IDD_ABOUTBOX = 100,
    IDS_ABOUTBOX = 101,
    IDD_INBOX_DIALOG = 102,
    IDC_HAND = 105,
    IDR_MAINFRAME = 128,
    IDD_CONNECT = 129,
    IDD_MESSAGE = 131,
    IDI_MESSAGE = 132,
    IDI_DELETED = 133,
    IDI_ATTACHMENT = 134,
    IDD_TEXT_TAB = 139,
    IDD_HTML_TAB = 140,
    IDD_MESSAGE_TAB = 141,
    IDD_HTML_WARN = 142,
    IDD_RULES = 143,
    IDD_BIN = 144,
    IDD_SENDERS = 145,
    IDD_ACCOUNT_NAME = 146,
    IDD_OAUTH_VALUES = 147,

    IDC_CONNECT = 1000,
    IDC_LOG = 1002,
    IDC_SERVER = 1003,
    IDC_PORT = 1004,
    IDC_USER = 1005,
    IDC_PASSWORD = 1006,
    IDC_DISCONNECT = 1007,
    IDC_LIST = 1008,
    IDC_VERSION = 1010,
    IDC_NOTICE = 1012,
    IDC_TOP = 1013,
    IDC_TOPLINES = 1014,
    IDC_LINK = 1014, // in the About box
    IDC_MESSAGE_ID = 1015,
    IDC_DELETE = 1016,
    IDC_RESET = 1017,
    IDC_DETAILS = 1018,
    IDC_TEXT = 1019,
    IDC_STATUS = 1020,
    IDC_MESSAGES = 1021,
    IDC_HELP_MAIN = 1024,
    IDC_HELP_CONNECT = 1025,
    IDC_TAB = 1034,
    IDC_WEB = 1036,
    IDC_SAVE = 1037,
    IDC_AUTO = 1038,
    IDC_DONT_SHOW = 1039,
    IDC_SECURITY = 1040,
    IDC_FILTER = 1041,
    IDC_AUTH = 1043,
    IDC_FILTER_COUNT = 1042,
    IDC_READER = 1044,
    IDC_ACCOUNT = 1045,
    IDC_ACCOUNT_NAME = 1046,
    IDC_EMAIL = 1047,
    IDC_FIND = 1048,
    IDC_FOUND = 1049,
    IDC_RULES = 1050,
    IDC_RULE_LIST = 1051,
    IDC_RULE_FIELD = 1052,
    IDC_RULE_VALUE = 1053,
    IDC_RULE_ACTION = 1054,
    IDC_RULE_ACCOUNT = 1055,
    IDC_RULE_ADD = 1056,
    IDC_RULE_CHANGE = 1057,
    IDC_RULE_REMOVE = 1058,
    IDC_RULE_UP = 1059,
    IDC_RULE_DOWN = 1060,
    IDC_CHECK_MINUTES = 1061,
    IDC_HELP_RULES = 1062,
    IDC_PROTOCOL = 1063,
    IDC_MAILBOX = 1064,
    IDC_BIN = 1065,
    IDC_BIN_LIST = 1066,
    IDC_BIN_SAVE = 1067,
    IDC_BIN_OPEN = 1068,
    IDC_BIN_DELETE = 1069,
    IDC_BIN_EMPTY = 1070,
    IDC_BIN_RESTORE = 1071,
    IDC_BIN_FILTER = 1072,
    IDC_SENDERS = 1073,
    IDC_SENDER_LIST = 1074,
    IDC_SENDER_SELECT = 1075,
    IDC_SENDER_DELETE = 1076,
    IDC_SENDER_ALWAYS = 1077,
    IDC_SENDER_NEVER = 1078,
    IDC_SENDER_UNSUBSCRIBE = 1079,
    IDC_SENDER_NOTE = 1080,
    IDC_CHECK_NOW = 1081,
    IDC_SAID = 1082,
    IDC_OAUTH_HELP = 1083,
    // Five rows of a name and its value, the n-th at 1084 + n and 1089 + n.
    IDC_OAUTH_NAME = 1084,
    IDC_OAUTH_VALUE = 1089,
    IDC_DETAILS_AFTER = 1094,
    IDC_VIEW_PREV = 1095,
    IDC_VIEW_NEXT = 1096,
    IDC_VIEW_DELETE = 1097,
    IDC_RULE_MATCH = 1098,
    IDC_RULE_VERDICT = 1099,
    IDC_RULE_HEADER = 1100,

    // The window menu's About entry.
    IDM_ABOUTBOX = 0x0010,
};

// The template of a dialog resource; aborts on an unknown number, which is a
// programming error.
const DialogTemplate& LoadDialogTemplate(int id);

// A string resource; empty when there is none.
QByteArray LoadResourceString(int id);

// Path of an image resource in the Qt resource system.
const char* IconResourcePath(int id, int size);
