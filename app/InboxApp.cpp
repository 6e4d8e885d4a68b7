#include "app/InboxApp.h"

#include "app/InboxDlg.h"
#include "platform/LineTransport.h"

#include <QApplication>

void CInboxApp::InstallIdleHook()
{
    CLineTransport::SetIdleHook(
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

bool CInboxApp::InitInstance()
{
    InstallIdleHook();
    CInboxDlg dlg;
    dlg.DoModal();
    return false;
}
