#include "InboxApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Mailvane");
    QApplication::setOrganizationName("Quorvik");
    CInboxApp theApp;
    return theApp.InitInstance() ? QApplication::exec() : 0;
}
