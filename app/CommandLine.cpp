/*
 * Turns the program's arguments into a CCommandLine and builds the texts that go with it.
 * ParseCommandLine walks the arguments once from left to right: version, help and the first error
 * return at once with their text in message, while the other options fill in fields and let the
 * walk go on. Whether the options fit together is tested after the walk, so their order does not
 * matter for that.
 */
#include "app/CommandLine.h"

#include "res/Resources.h"
#include "res/Version.h"

#include <QCoreApplication>

#include <cstring>

namespace
{
// Qt's generic options that take a value, and those that do not.
const QStringList kQtValueOptions = {
    "-platform",    "-platformpluginpath", "-platformtheme", "-plugin",     "-qwindowgeometry",
    "-qwindowicon", "-qwindowtitle",       "-style",         "-stylesheet", "-session",
    "-display",     "-geometry",           "-name",          "-title"};
// The parser steps over just the one argument for these, but over two for the options above; one
// in the wrong list would make it misread what follows.
const QStringList kQtFlags = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

// In the user's language once the catalogues are in place (main puts them
// there before it parses again for a text to print); in English before.
QByteArray Tr(const char* text)
{
    // The text arrives here as a variable, which Qt's lupdate cannot collect. That is why the
    // callers wrap their literals in QT_TRANSLATE_NOOP, with the same context as here.
    return QCoreApplication::translate("CommandLine", text).toUtf8();
}
} // namespace

QByteArray VersionText()
{
    return QByteArray(kAppName) + ' ' + kVersionText + '\n';
}

QByteArray UsageText()
{
    // The whole text is one key for the translations: after a change to any part of it the old
    // ones no longer match, and it is printed in English. An option added to ParseCommandLine
    // needs its lines here too.
    return Tr(QT_TRANSLATE_NOOP(
        "CommandLine",
        "Usage: mailvane [OPTION]\n"
        "Looks into a POP3 or IMAP mailbox on the server and tidies it without downloading the\n"
        "mail.\n"
        "\n"
        "  --version      print the version and exit\n"
        "  --help         print these options and exit\n"
        "  --self-check   start, show the main window, say where the help file is, and exit\n"
        "  --account NAME start on the account of that name\n"
        "  --find-settings ADDRESS\n"
        "                 print the mail server, protocol, port, security and login of an\n"
        "                 e-mail address, and where they were found, and exit\n"
        "  --check        without a window, check each account with a saved login (or the\n"
        "                 one --account names) for messages not seen at the last check,\n"
        "                 print a line for each, tell the desktop when there are new ones,\n"
        "                 and exit: 0 when every account was checked, 1 otherwise\n"
        "  --apply-rules  with --check: the rules delete among the new messages, at once\n"
        "  --no-notify    with --check: print only\n"
        "  --bin          print the copies of deleted messages the bin keeps, a line each,\n"
        "                 and exit\n"
        "  --senders      list the mailbox of the account --account names (else the last\n"
        "                 one used) with its saved login, read the headers, print a line\n"
        "                 per sender (address, name, messages, bytes, newest, how to\n"
        "                 unsubscribe), and exit\n"
        "  --unsubscribe ADDRESS\n"
        "                 send the one-click unsubscribe request for that sender's newest\n"
        "                 message where it may be sent and print the answer; else print the\n"
        "                 link or address it offers and exit with 1\n"
        "\n"
        "Qt's window options (-platform, -style, -geometry, ...) are taken as well.\n"
        "Settings live in ~/.config/Quorvik/Mailvane.conf.\n"));
}

QByteArray UnknownAccountText(const QByteArray& named, const QByteArrayList& known)
{
    if (named.isEmpty() || known.contains(named))
        return {};
    // Filled in with replace, since Tr gives a QByteArray, which has no arg. With Wrok named and
    // Work and Home stored, it ends in "the accounts are: Work, Home".
    return "mailvane: " +
           Tr(QT_TRANSLATE_NOOP("CommandLine",
                                "there is no account named '%1'; the accounts are: %2"))
               .replace("%1", named)
               .replace("%2", known.join(", ")) +
           "\n";
}

CCommandLine ParseCommandLine(const QStringList& args)
{
    CCommandLine line;
    for (qsizetype i = 0; i < args.size(); ++i)
    {
        const QString& arg = args[i];
        // Qt takes both -option and --option.
        const QString single = arg.startsWith("--") ? arg.mid(1) : arg;
        // The program's own options are compared as typed, so -check is an unknown option; the
        // form with one dash serves only the look-up in Qt's lists, where --style is found as
        // -style.
        if (arg == "--version" || arg == "-v")
            return {CCommandLine::Action::Version, VersionText(), {}, {}};
        // What earlier options set is dropped: --check --help prints the help. The fields not
        // listed keep their defaults, so notify stays true.
        if (arg == "--help" || arg == "-h")
            return {CCommandLine::Action::Help, UsageText(), {}, {}};
        // A later action replaces an earlier one: --bin --senders gives Senders.
        if (arg == "--self-check")
            line.action = CCommandLine::Action::SelfCheck;
        else if (arg == "--check")
            line.action = CCommandLine::Action::Check;
        else if (arg == "--bin")
            line.action = CCommandLine::Action::Bin;
        else if (arg == "--senders")
            line.action = CCommandLine::Action::Senders;
        else if (arg == "--unsubscribe" && i + 1 < args.size())
        {
            line.action = CCommandLine::Action::Unsubscribe;
            // Taking the value moves i past it, so it is never read as an option: --unsubscribe
            // --help has --help as its address. When nothing follows, the condition above fails
            // and the option ends as an unknown one, as do the others that need a value.
            line.address = args[++i].toUtf8();
        }
        else if (arg == "--apply-rules")
            line.applyRules = true;
        else if (arg == "--no-notify")
            line.notify = false;
        else if (arg == "--account" && i + 1 < args.size())
            line.account = args[++i].toUtf8();
        else if (arg == "--find-settings" && i + 1 < args.size())
        {
            line.action = CCommandLine::Action::FindSettings;
            // Shares the field with --unsubscribe, so the action tells what the address is for.
            // The form with an equals sign is taken for --account alone.
            line.address = args[++i].toUtf8();
        }
        else if (arg.startsWith("--account="))
            line.account = arg.mid(int(std::strlen("--account="))).toUtf8();
        else if (kQtValueOptions.contains(single) && i + 1 < args.size())
            ++i;
        else if (kQtFlags.contains(single))
            continue;
        else
            return {
                CCommandLine::Action::Error,
                "mailvane: " +
                    (arg.startsWith('-')
                         ? Tr(QT_TRANSLATE_NOOP("CommandLine", "unknown option '%1'"))
                         : Tr(QT_TRANSLATE_NOOP("CommandLine", "unexpected argument '%1'")))
                        .replace("%1", arg.toLocal8Bit()) +
                    "\n" +
                    Tr(QT_TRANSLATE_NOOP("CommandLine", "Try 'mailvane --help' for the options.")) +
                    "\n",
                {},
                {}};
    }
    // Tested here because --check may come after them: --no-notify --check is fine, --no-notify by
    // itself is an error.
    if ((line.applyRules || !line.notify) && line.action != CCommandLine::Action::Check)
        return {CCommandLine::Action::Error,
                "mailvane: " +
                    Tr(QT_TRANSLATE_NOOP("CommandLine",
                                         "--apply-rules and --no-notify go with --check")) +
                    "\n",
                {},
                {}};
    // With no arguments, or only Qt's, this is still the default: Run, with no account named.
    return line;
}
