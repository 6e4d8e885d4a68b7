/*
 * Hands lists of arguments, without the program's name, to the parser and looks at the action,
 * message and options it returns. Nothing is run: no window, no server and no settings file take
 * part.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, OptionsAsUsersTypeThem)
{
    using A = CCommandLine::Action;
    // Qt's own options pass, with one dash or two, together with the value they need: "-platform
    // offscreen" runs, while "-platform" alone is reported as unknown. The two options that go
    // with --check are an error without it.
    const struct
    {
        QStringList args;
        A action;
        const char* message; // the start of it
    } cases[] = {
        {{}, A::Run, ""},
        {{"--version"}, A::Version, "Mailvane 2.00\n"},
        {{"-style", "fusion", "--version"}, A::Version, "Mailvane 2.00\n"},
        {{"--help"}, A::Help, "Usage: mailvane"},
        {{"-h"}, A::Help, "Usage: mailvane"},
        {{"--self-check"}, A::SelfCheck, ""},
        {{"-platform", "offscreen", "-reverse"}, A::Run, ""},
        {{"--platform", "offscreen"}, A::Run, ""},
        {{"--verbose"}, A::Error, "mailvane: unknown option '--verbose'\n"},
        {{"-platform"}, A::Error, "mailvane: unknown option '-platform'\n"},
        {{"inbox"}, A::Error, "mailvane: unexpected argument 'inbox'\n"},
        {{"--check", "--apply-rules", "--no-notify"}, A::Check, ""},
        {{"--apply-rules"}, A::Error, "mailvane: --apply-rules and --no-notify go with --check"},
    };
    for (const auto& c : cases)
    {
        const CCommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.action, c.action) << c.args.join(' ').toStdString();
        // Only the beginning is compared, so a row need not repeat the whole help text.
        EXPECT_TRUE(line.message.startsWith(c.message))
            << c.args.join(' ').toStdString() << ": " << line.message.toStdString();
    }
}

TEST(CommandLine, AnAccountIsNamedAndAnUnknownOneSaidSo)
{
    // The name may be the next argument or follow an equals sign, and may hold letters outside
    // ASCII. With neither form of value the option is an error.
    EXPECT_EQ(ParseCommandLine({"--account", "work"}).account, "work");
    EXPECT_EQ(ParseCommandLine({"--account=Grüße"}).account, "Grüße");
    EXPECT_EQ(ParseCommandLine({"--account"}).action, CCommandLine::Action::Error);
    const CCommandLine check = ParseCommandLine({"--account", "work", "--check"});
    EXPECT_EQ(check.account, "work");
    // What --check does when nothing more is said: the rules are left alone and the desktop is
    // told.
    EXPECT_FALSE(check.applyRules);
    EXPECT_TRUE(check.notify);
    const QByteArrayList known = {"alice@example.org", "work"};
    EXPECT_EQ(UnknownAccountText("work", known), "");
    EXPECT_EQ(UnknownAccountText("", known), "");
    // The text lists the known accounts in the order they were given, so the user can pick the
    // right name.
    EXPECT_EQ(UnknownAccountText("home", known),
              "mailvane: there is no account named 'home'; the accounts are: "
              "alice@example.org, work\n");
}
