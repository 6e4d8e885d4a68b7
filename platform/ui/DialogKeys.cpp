#include "platform/ui/Dialog.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QShortcutEvent>

// The keyboard of a dialog, and its window menu.

void CDialog::AppendWindowMenu(const QString& text, int command)
{
    m_windowMenu.emplace_back(text, command);
}

void CDialog::ShowWindowMenu(const QPoint& globalPos)
{
    if (m_windowMenu.empty())
        return;
    QMenu menu(this);
    menu.addAction(tr("&Close"), this, [this] { OnCancel(); });
    for (const auto& [text, command] : m_windowMenu)
    {
        if (text.isEmpty())
            menu.addSeparator();
        else
            menu.addAction(text, this,
                           [this, command = command] { Dispatch(Notify::SysCommand, command); })
                ->setData(command);
    }
    // F1 on an entry asks for help on it.
    menu.installEventFilter(this);
    menu.exec(globalPos);
}

bool CDialog::HandleKey(QKeyEvent* event, QObject* target)
{
    if (PreTranslateKey(event, target))
        return true;
    // Shift still counts as plain; Ctrl+Enter and Alt+Enter are left to the control.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    switch (event->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!plain)
            return false;
        // Enter presses the focused push button; anywhere else it is OK.
        if (auto* button = qobject_cast<QPushButton*>(target))
            button->click();
        else
            OnCommand(IDOK);
        return true;
    case Qt::Key_Escape:
        OnCommand(IDCANCEL);
        return true;
    case Qt::Key_Space:
        if (event->modifiers() == Qt::AltModifier)
        {
            ShowWindowMenu(mapToGlobal(QPoint(0, 0)));
            // With no menu to show, the key is passed on.
            return !m_windowMenu.empty();
        }
        return false;
    case Qt::Key_F1:
    {
        auto* control = qobject_cast<QWidget*>(target);
        if (auto* menu = qobject_cast<QMenu*>(target))
        {
            // Close carries no data, so it gives 0, as does a menu with no active entry.
            const int command = menu->activeAction() ? menu->activeAction()->data().toInt() : 0;
            return OnContextHelp({HELPINFO_MENUITEM, command, menu});
        }
        return OnContextHelp({HELPINFO_WINDOW, GetDlgCtrlID(control), control});
    }
    default:
        return false;
    }
}

bool CDialog::OnContextHelp(const CHelpInfo& info)
{
    if (isWindow())
        return false;
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
    {
        // The call is virtual, so the nearest enclosing dialog's own handler answers, or passes
        // the request further up.
        if (auto* dialog = qobject_cast<CDialog*>(up))
            return dialog->OnContextHelp(info);
    }
    return false;
}

bool CDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A button's underlined letter presses it at once, as a click does,
    // instead of after the toolkit's tenth of a second of animation.
    if (event->type() == QEvent::Shortcut)
    {
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && !static_cast<QShortcutEvent*>(event)->isAmbiguous() && button->isEnabled())
        {
            if (button->focusPolicy() & Qt::TabFocus)
                button->setFocus(Qt::ShortcutFocusReason);
            button->click();
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The window menu keeps its keys, but for F1.
    if (qobject_cast<QMenu*>(watched) && key->key() != Qt::Key_F1)
        return false;
    if (HandleKey(key, watched))
        return true;
    return QDialog::eventFilter(watched, event);
}

void CDialog::keyPressEvent(QKeyEvent* event)
{
    // focusWidget() may be null; Enter then means OK.
    if (!HandleKey(event, focusWidget()))
        QDialog::keyPressEvent(event);
}

void CDialog::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click on the window's background, not on a control.
    if (childAt(event->pos()) == nullptr)
        ShowWindowMenu(event->globalPos());
}
