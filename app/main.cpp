#include "app/CheckCommand.h"
#include "app/CommandLine.h"
#include "app/InboxApp.h"
#include "app/SendersCommand.h"
#include "app/Translations.h"
#include "inbox/MessageBin.h"
#include "platform/net/Wait.h"
#include "res/Resources.h"
#include "settings/Settings.h"
#include "settings/SettingsNames.h"
#include "setup/AccountSetup.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>

namespace
{
// mailvane --find-settings: no window, so no display is needed.
int PrintFoundSettings(int argc, char** argv, const QByteArray& address)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kApplication);
    QCoreApplication::setOrganizationName(kOrganisation);
    InstallTranslations(app);
    const CFoundSettings found = FindSettingsAsConfigured(address);
    // What a server said may hold a terminal's control bytes.
    for (const QString& problem : found.problems)
        std::fprintf(stderr, "mailvane: %s\n",
                     EscapedForOneLine(problem.toLocal8Bit()).constData());
    if (!found.found)
    {
        std::fprintf(
            stderr, "mailvane: %s\n",
            qPrintable(QCoreApplication::translate("CommandLine", "no mail settings found for '%1'")
                           .arg(QString::fromUtf8(address))));
        return 1;
    }
    std::fputs(FoundSettingsText(found).constData(), stdout);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // Before Qt, which wants a display: --version and --help work without.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const CCommandLine line = ParseCommandLine(args);
    switch (line.action)
    {
    case CCommandLine::Action::Version:
        std::fputs(line.message.constData(), stdout);
        return 0;
    case CCommandLine::Action::Help:
    case CCommandLine::Action::Error:
    {
        // Said in the user's language: a core application, which needs no
        // display, brings the catalogues.
        QCoreApplication app(argc, argv);
        InstallTranslations(app);
        const bool help = line.action == CCommandLine::Action::Help;
        std::fputs(ParseCommandLine(args).message.constData(), help ? stdout : stderr);
        return help ? 0 : 2;
    }
    case CCommandLine::Action::FindSettings:
        return PrintFoundSettings(argc, argv, line.address);
    case CCommandLine::Action::Bin:
    {
        QCoreApplication app(argc, argv);
        InstallTranslations(app);
        std::fputs(CMessageBin().ListingText().constData(), stdout);
        return 0;
    }
    case CCommandLine::Action::Check:
    case CCommandLine::Action::Senders:
    case CCommandLine::Action::Unsubscribe:
    case CCommandLine::Action::Run:
    case CCommandLine::Action::SelfCheck:
        break;
    }

    if (!line.account.isEmpty())
    {
        const CSettings settings{CSettings::SecretsLater{}};
        QByteArrayList names;
        for (int i = 0; i < settings.AccountCount(); ++i)
            names.append(settings.AccountName(i));
        if (!UnknownAccountText(line.account, names).isEmpty())
        {
            QCoreApplication app(argc, argv);
            InstallTranslations(app);
            std::fputs(UnknownAccountText(line.account, names).constData(), stderr);
            return 2;
        }
    }
    if (line.action == CCommandLine::Action::Check ||
        line.action == CCommandLine::Action::Senders ||
        line.action == CCommandLine::Action::Unsubscribe)
    {
        // No window, so no display is needed.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(kApplication);
        QCoreApplication::setOrganizationName(kOrganisation);
        InstallTranslations(app);
        // The keyring's D-Bus calls and the sign-in's HTTP are events: they
        // run between the slices of each wait. Nobody is there to press
        // Escape.
        CWaiter::SetIdleHook(
            []
            {
                QCoreApplication::processEvents();
                return true;
            });
        if (line.action == CCommandLine::Action::Senders)
            return RunSenders(line);
        if (line.action == CCommandLine::Action::Unsubscribe)
            return RunUnsubscribe(line);
        return RunCheck(line);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(kApplication);
    QApplication::setOrganizationName(kOrganisation);
    InstallTranslations(app);
    // No display name of its own: the toolkit would append it to every
    // window title. The display name, and so the message boxes' caption,
    // is the application's name.
    QApplication::setDesktopFileName("mailvane");
    if (line.action == CCommandLine::Action::SelfCheck)
        return CInboxApp::SelfCheck();
    CInboxApp theApp;
    theApp.m_strStartAccount = line.account;
    return theApp.InitInstance() ? QApplication::exec() : 0;
}
