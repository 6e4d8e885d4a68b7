/*
 * Shows a modal question or notice and translates the pressed button into an ID constant. If an
 * answerer is set, it gets the call instead and no window opens.
 */
#include "platform/ui/MessageBox.h"

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/WaitCursor.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace
{
// The static lives inside the function, so it is constructed on first use, whatever the order of
// static initialization elsewhere.
std::function<int(const MessageBoxCall&)>& Answerer()
{
    static std::function<int(const MessageBoxCall&)> answerer;
    return answerer;
}

QMessageBox::Icon BoxIcon(MbIcon icon)
{
    switch (icon)
    {
    case MbIcon::Warning:
        return QMessageBox::Warning;
    case MbIcon::Question:
        return QMessageBox::Question;
    case MbIcon::Information:
        return QMessageBox::Information;
    case MbIcon::Error:
        return QMessageBox::Critical;
    case MbIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Both Yes/No kinds get the same buttons; MessageBox sets the default one afterwards.
QMessageBox::StandardButtons BoxButtons(MbButtons buttons)
{
    switch (buttons)
    {
    case MbButtons::YesNo:
    case MbButtons::YesNoDefaultNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MbButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}
} // namespace

void SetMessageBoxAnswerer(std::function<int(const MessageBoxCall&)> answerer)
{
    // An empty function brings the real box back.
    Answerer() = std::move(answerer);
}

int MessageBox(QWidget* parent, const QString& text, MbIcon icon, MbButtons buttons)
{
    const QString caption = QGuiApplication::applicationDisplayName();
    if (Answerer())
        return Answerer()({text, caption, icon, buttons});
    QMessageBox box(BoxIcon(icon), caption, text, BoxButtons(buttons), parent);
    // Questions quote what servers say (a certificate's names, an answer):
    // never read as markup.
    box.setTextFormat(Qt::PlainText);
    if (buttons == MbButtons::YesNoDefaultNo)
        box.setDefaultButton(QMessageBox::No);
    // The lambda limits the arrow's life to exec, so the earlier cursor returns as soon as the box
    // closes.
    const int pressed = [&]
    {
        CArrowWhileModal arrow;
        return box.exec();
    }();
    switch (pressed)
    {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Ok:
        return IDOK;
    default:
        return IDCANCEL;
    }
}
