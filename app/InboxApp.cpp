#include "InboxApp.h"

#include "InboxDlg.h"
#include "LineTransport.h"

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
