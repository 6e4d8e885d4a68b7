#include "InboxApp.h"

#include "InboxDlg.h"
#include "LineTransport.h"

#include <QApplication>

bool CInboxApp::InitInstance()
{
    // While a command waits for the server, the windows keep painting, but
    // clicks and keys wait for the command to finish.
    CLineTransport::SetIdleHook(
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });

    CInboxDlg dlg;
    dlg.DoModal();
    return false;
}
