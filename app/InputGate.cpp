#include "app/InputGate.h"

#include "platform/net/Wait.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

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

void SetEscapeHandler(std::function<bool()> handler)
{
    EscapeHandler() = std::move(handler);
}

void InstallInputGate()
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
