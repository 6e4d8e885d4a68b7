#include "app/CommandLine.h"
#include "app/InboxApp.h"
#include "res/Resources.h"
#include "settings/Settings.h"
#include "settings/SettingsNames.h"

#include <QApplication>
#include <cstdio>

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
    case CCommandLine::Action::Help:
        std::fputs(line.message.constData(), stdout);
        return 0;
    case CCommandLine::Action::Error:
        std::fputs(line.message.constData(), stderr);
        return 2;
    case CCommandLine::Action::Run:
    case CCommandLine::Action::SelfCheck:
        break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(kApplication);
    QApplication::setOrganizationName(kOrganisation);
    // No display name of its own: the toolkit would append it to every
    // window title. The display name, and so the message boxes' caption,
    // is the application's name.
    QApplication::setDesktopFileName("mailvane");
    if (line.action == CCommandLine::Action::SelfCheck)
        return CInboxApp::SelfCheck();
    if (!line.account.isEmpty())
    {
        const CSettings settings{CSettings::SecretsLater{}};
        QByteArrayList names;
        for (int i = 0; i < settings.AccountCount(); ++i)
            names.append(settings.AccountName(i));
        if (const QByteArray unknown = UnknownAccountText(line.account, names); !unknown.isEmpty())
        {
            std::fputs(unknown.constData(), stderr);
            return 2;
        }
    }
    CInboxApp theApp;
    theApp.m_strStartAccount = line.account;
    return theApp.InitInstance() ? QApplication::exec() : 0;
}
