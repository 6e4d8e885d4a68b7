#pragma once

#include "platform/ui/LineStarts.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <utility>
#include <vector>

// The read-only, multi-line box of the log and of the viewer's text page.
// It keeps the text as the bytes it was given (shared with the caller, not
// copied) and an index of where each line starts, and draws only the lines
// in sight, decoding them as it draws: a transcript of a million lines costs
// the box a few megabytes and a repaint costs what is on screen. A text that
// extends what the box shows costs what it added. Lines end at LF; a CR
// before it is not shown. Whole lines can be selected with the mouse or
// Ctrl+A and copied with Ctrl+C or the context menu.
class CLogBox : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit CLogBox(QWidget* parent = nullptr);

    void SetBytes(const QByteArray& text);
    // Lets go of the text's bytes, so that their owner can extend them in
    // place instead of copying them all; the next SetBytes must give the
    // extended text, and only what was added is indexed. Until then the box
    // shows nothing new.
    void ReleaseBytes();
    int GetLineCount() const { return static_cast<int>(m_lineStarts.size()); }
    void ScrollLines(int lines);
    // The text of one line, and of all of them joined by LF.
    QString LineText(int line) const;
    QString ToPlainText() const;
    // The selected lines joined by LF; empty when none is selected.
    QString SelectedText() const;
    void SelectAll();
    // The first and last line selected, -1 for none; SelectLines(-1, -1)
    // selects nothing.
    std::pair<int, int> SelectedLines() const { return {m_nSelFirst, m_nSelLast}; }
    void SelectLines(int first, int last);

    // The caret stands on a whole line; the keys move it (Up, Down, Page Up,
    // Page Down, Ctrl+Home, Ctrl+End to the last line with text), and a
    // screen reader reads the line it stands on. Until it is moved it stays
    // on the last line, however the text grows.
    int CaretLine() const;
    void SetCaretLine(int line);
    // Scrolls so that the line is in sight.
    void ShowLine(int line);
    // Where a line is drawn, in the viewport's coordinates, and the line
    // drawn at a height there.
    QRect LineRect(int line) const;
    int LineAtY(int y) const { return LineAt(y); }
    // Counts every change of the text, for what is made from it.
    quint64 ChangeCount() const { return m_nChanges; }

    // At most this many characters of a line are drawn.
    static constexpr int kMaxDrawnChars = 32768;

signals:
    void TextChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The bytes of a line, without its line end.
    QByteArrayView LineBytes(int line) const;
    // What is drawn of a line: its first kMaxDrawnChars characters.
    QString DrawnText(int line) const;
    void IndexFrom(qsizetype offset);
    void MeasureLongest();
    void UpdateScrollBars();
    int LineHeight() const;
    int LineAt(int y) const;
    void Copy() const;

    QByteArray m_bytes;
    // After ReleaseBytes: the size of the text let go of, and its last
    // line, which the next text must go on from.
    qsizetype m_nReleasedSize = -1;
    QByteArray m_releasedTail;
    CLineStarts m_lineStarts;
    int m_nLongestLine = 0;          // the line with the most bytes
    qsizetype m_nMeasuredBytes = -1; // its size when m_nWidestPixels was measured
    int m_nWidestPixels = 0;
    int m_nSelFirst = -1;
    int m_nSelLast = -1;
    int m_nAnchor = -1;
    int m_nCaretLine = -1; // -1: the last line
    quint64 m_nChanges = 0;
};
