#include "platform/ui/LogBox.h"

#include "platform/ui/DisplayText.h"

#include <QScrollBar>
#include <QTextCursor>

namespace
{
// The box breaks lines at LF; the CR of each CR LF is not shown.
QString LogText(const QByteArray& bytes)
{
    QString text = ToDisplay(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}
} // namespace

CLogBox::CLogBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
}

void CLogBox::SetBytes(const QByteArray& text)
{
    if (text.size() >= m_shown.size() && text.startsWith(m_shown) && !m_shown.isEmpty())
    {
        if (text.size() == m_shown.size())
            return;
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(LogText(text.mid(m_shown.size())));
    }
    else
    {
        setPlainText(LogText(text));
    }
    m_shown = text;
}

int CLogBox::GetLineCount() const
{
    return document()->blockCount();
}

void CLogBox::ScrollLines(int lines)
{
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + lines);
}
