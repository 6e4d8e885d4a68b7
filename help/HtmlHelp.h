#pragma once

#include <QByteArray>
#include <QStringList>
#include <cstdint>

class QWidget;
struct CHelpInfo;
struct HelpIdRow;

// The help file and the places in it that the program asks for.
inline constexpr char kHelpFile[] = "Mailvane Help.chm";
inline constexpr char kHelpConnectTopic[] = "Mailvane Help.chm::/connect.htm";
inline constexpr char kHelpRulesTopic[] = "Mailvane Help.chm::/rules.htm";
inline constexpr char kHelpPopups[] = "Mailvane Help.chm::/cshelp.txt";

// The requests the help module understands.
enum : unsigned
{
    HH_DISPLAY_TOPIC = 0,    // the help window at the path's topic
    HH_DISPLAY_TOC = 1,      // the help window with its contents, at the path's topic if any
    HH_TP_HELP_WM_HELP = 17, // the pop-up text of a control; data is its dialog's help ID table
};

// The one way into help. The first request of a run finds and opens the
// help file (beside the executable, then in the installed data folder);
// when that fails, this and every later request give null at once and show
// nothing. window is the window asking, or for a pop-up the control; path
// is the help file's name with "::/topic" after it where a topic is meant.
// Gives the help window or pop-up shown, or null.
QWidget* ShowHtmlHelp(QWidget* window, const QByteArray& path, unsigned command, uintptr_t data);

// What every dialog's context help does: for a control, its pop-up text
// through the dialog's help ID table (true when one was shown); for a menu
// entry, nothing (true).
bool ShowContextHelp(const CHelpInfo& info, const HelpIdRow* table);

// The text a pop-up shows for a control without a row in its table.
inline constexpr char kNoHelpTopic[] =
    QT_TRANSLATE_NOOP("HtmlHelp", "No help topic is associated with this item.");

// Where the first request looks for the help file, in order, and the first
// file of that name found there (empty when none).
QStringList HelpFileFolders();
QString LocateHelpFile(const QByteArray& fileName);
// For tests: other folders to look in, and the loader back at its start.
void SetHelpFileFolders(const QStringList& folders);
// The language the windows speak ("de"): its help file, in a folder of
// that name beside the English one, comes first. Empty: English.
void SetHelpLanguage(const QString& language);
void ResetHelpLoader();
// How many times the loader has tried to open the help file in this run.
int HelpLoadAttempts();
