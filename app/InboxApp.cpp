#include "app/InboxApp.h"

#include "app/InboxDlg.h"
#include "help/HtmlHelp.h"
#include "platform/net/Wait.h"

#include <QApplication>
#include <QKeyEvent>
#include <cstdio>

namespace
{
std::function<bool()>& EscapeHandler()
{
    static std::function<bool()> handler;
    return handler;
}

// Stands between the user and the windows while a command waits for the
// server. Input goes nowhere, so that nothing starts in the middle of an
// exchange and nothing typed meanwhile acts later; Escape, and closing a
// window, ask to stop waiting instead.
class CInputGate : public QObject
{
public:
    bool m_bCancel = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type())
        {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                !(EscapeHandler() && EscapeHandler()()))
                m_bCancel = true;
            return true;
        case QEvent::Close:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            {
                m_bCancel = true;
                event->ignore();
                return true;
            }
            return false;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }
};
} // namespace

void CInboxApp::SetEscapeHandler(std::function<bool()> handler)
{
    EscapeHandler() = std::move(handler);
}

void CInboxApp::InstallIdleHook()
{
    CWaiter::SetIdleHook(
        []
        {
            CInputGate gate;
            qApp->installEventFilter(&gate);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            qApp->removeEventFilter(&gate);
            return !gate.m_bCancel;
        });
}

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
    InstallIdleHook();
    CInboxDlg dlg;
    dlg.DoModal();
    return false;
}
