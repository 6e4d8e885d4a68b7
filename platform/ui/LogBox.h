#pragma once

#include <QByteArray>
#include <QPlainTextEdit>

// The read-only, multi-line log box. Its text is given as bytes; a text that
// extends what the box already shows is appended, so that showing a grown
// transcript costs what it added, not the whole log.
class CLogBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CLogBox(QWidget* parent = nullptr);
    void SetBytes(const QByteArray& text);
    int GetLineCount() const;
    void ScrollLines(int lines);

private:
    QByteArray m_shown;
};
