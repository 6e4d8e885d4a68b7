#include "app/InboxApp.h"
#include "res/Resources.h"
#include "settings/SettingsNames.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(kApplication);
    QApplication::setOrganizationName(kOrganisation);
    QApplication::setApplicationDisplayName(kAppName);
    CInboxApp theApp;
    return theApp.InitInstance() ? QApplication::exec() : 0;
}
