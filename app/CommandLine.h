#pragma once

#include <QByteArray>
#include <QStringList>

// What the command line asks for. Qt's own window options (-platform,
// -style, -geometry and the like) pass through to Qt.
struct CCommandLine
{
    enum class Action
    {
        Run,          // start the program
        Version,      // print the version and exit
        Help,         // print the options and exit
        SelfCheck,    // show the main window, report the help file, exit
        FindSettings, // print what an address's settings are, and exit
        Check,        // check the accounts for new mail without a window, and exit
        Bin,          // print what the bin keeps, and exit
        Senders,      // print the senders of an account's mailbox, and exit
        Unsubscribe,  // unsubscribe from a sender, and exit
        Error         // a bad option: the message, and exit status 2
    };
    Action action = Action::Run;
    QByteArray message;
    // --account NAME: the account to start on.
    QByteArray account;
    // --find-settings ADDRESS, --unsubscribe ADDRESS: the address.
    QByteArray address;
    // --check's --apply-rules: the rules delete among the new messages.
    bool applyRules = false;
    // --check's --no-notify: it prints only.
    bool notify = true;
};

// args without the program's name. Needs no display, so that --version and
// --help work in any terminal.
CCommandLine ParseCommandLine(const QStringList& args);

// Why the account named is none of the stored ones, for standard error;
// empty when it is one of them (or none was named).
QByteArray UnknownAccountText(const QByteArray& named, const QByteArrayList& known);

// The texts --version and --help print.
QByteArray VersionText();
QByteArray UsageText();
