#include "app/InboxApp.h"

#include "app/InboxDlg.h"
#include "app/InputGate.h"
#include "help/HtmlHelp.h"

#include <QApplication>
#include <cstdio>
#include <malloc.h>

int CInboxApp::SelfCheck()
{
    CInboxDlg dlg;
    dlg.SetAutoConnect(false);
    dlg.Create();
    QCoreApplication::processEvents();
    const bool shown = dlg.isVisible();
    const QString help = LocateHelpFile(kHelpFile);
    std::printf("main window: %s\nhelp file: %s\n", shown ? "shown" : "NOT SHOWN",
                help.isEmpty() ? "NOT FOUND" : qPrintable(help));
    return shown && !help.isEmpty() ? 0 : 1;
}

void CInboxApp::OnHelp(CDialog& mainWindow)
{
    mainWindow.WinHelpA(HID_BASE_RESOURCE + IDD_INBOX_DIALOG, HELP_CONTEXT);
}

bool CInboxApp::InitInstance()
{
    // A large answer (the LIST of a million messages) grows its buffer many
    // times: from 1 MB on, buffers are mapped on their own, so that growing
    // one moves no bytes and a freed one goes back to the system instead of
    // staying in the heap.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    InstallInputGate();
    CInboxDlg dlg;
    dlg.SetStartAccount(m_strStartAccount);
    dlg.SetSetUpAtFirstStart(true);
    dlg.DoModal();
    return false;
}
