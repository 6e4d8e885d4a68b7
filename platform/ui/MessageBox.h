#pragma once

#include <QString>
#include <functional>

class QWidget;

enum class MbIcon
{
    None,
    Warning,
    Question,
    Information,
    Error
};
enum class MbButtons
{
    Ok,
    YesNo,
    YesNoDefaultNo // for a question whose safe answer is No
};

// Shows a message box and gives the button pressed (IDOK, IDCANCEL, IDYES,
// IDNO). Its caption is the application's display name (its name, unless
// it sets another). Tests answer it
// through SetMessageBoxAnswerer instead.
int MessageBox(QWidget* parent, const QString& text, MbIcon icon, MbButtons buttons);

struct MessageBoxCall
{
    QString text, caption;
    MbIcon icon;
    MbButtons buttons;
};
void SetMessageBoxAnswerer(std::function<int(const MessageBoxCall&)> answerer);
