/*
 * Turns a byte text into a scrollable list of whole lines. SetBytes compares the new text with the
 * one held and hands the changed part to IndexFrom, which records where lines start. LineBytes
 * cuts a line out of that index, and both the text getters and the painting decode from there. The
 * vertical scroll bar counts lines while the horizontal one counts pixels, so positions on screen
 * are computed from both. After ReleaseBytes the index remains but lines read as empty until the
 * next SetBytes.
 */
#include "platform/ui/LogBox.h"

#include "platform/ui/Accessible.h"
#include "platform/ui/DisplayText.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <cstring>

namespace
{
// Pixels between the frame and the text.
constexpr int kMargin = 3;
} // namespace

CLogBox::CLogBox(QWidget* parent) : QAbstractScrollArea(parent)
{
    InstallAccessibility();
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void CLogBox::ReleaseBytes()
{
    // A second call would find m_bytes already empty and overwrite the recorded size with 0.
    if (m_nReleasedSize >= 0)
        return;
    m_nReleasedSize = m_bytes.size();
    // The tail is copied out before m_bytes goes, as it is all that is left to check the next text
    // against.
    m_releasedTail = m_bytes.sliced(m_lineStarts.back());
    m_bytes = QByteArray();
}

void CLogBox::SetBytes(const QByteArray& text)
{
    const bool released = m_nReleasedSize >= 0;
    const qsizetype shown = released ? m_nReleasedSize : m_bytes.size();
    const qsizetype lastLine = m_lineStarts.back();
    // Once released, only the old last line can be compared. With "ab\ncd" released, shown is 5,
    // lastLine 3 and the tail "cd"; "ab\ncdef\n" has "cd" at 3, so it extends. With the bytes
    // still held, an equal data pointer spares comparing the whole text. An empty box never counts
    // as extended.
    const bool extends =
        shown > 0 && text.size() >= shown &&
        (released ? QByteArrayView(text).sliced(lastLine, shown - lastLine) == m_releasedTail
                  : text.constData() == m_bytes.constData() ||
                        QByteArrayView(text).first(shown) == QByteArrayView(m_bytes));
    // Must be reset before any indexing, because LineBytes gives nothing while a released size is
    // set.
    m_nReleasedSize = -1;
    m_releasedTail.clear();
    if (extends && text.size() == shown)
    {
        // The same text again: the bytes are taken back after a release, but no change is counted
        // and no signal is sent.
        m_bytes = text;
        return;
    }
    m_bytes = text;
    ++m_nChanges;
    if (extends)
    {
        // The last line may go on: index again from its start.
        const qsizetype from = m_lineStarts.back();
        // IndexFrom pushes the start itself, so the old entry has to go or the line would be
        // listed twice. Earlier lines keep their numbers, which is why selection and caret survive
        // an extension.
        m_lineStarts.pop_back();
        IndexFrom(from);
    }
    else
    {
        m_lineStarts.clear();
        m_nLongestLine = 0;
        m_nMeasuredBytes = -1;
        // Line numbers of the old text mean nothing in the new one, so selection, anchor and caret
        // all fall back to none.
        m_nSelFirst = m_nSelLast = m_nAnchor = m_nCaretLine = -1;
        IndexFrom(0);
    }
    // Only a longer line than the longest so far changes the scroll range.
    if (const qsizetype longest = LineBytes(m_nLongestLine).size(); longest != m_nMeasuredBytes)
    {
        m_nMeasuredBytes = longest;
        MeasureLongest();
    }
    // Comes after MeasureLongest, since the horizontal range is computed from m_nWidestPixels.
    UpdateScrollBars();
    viewport()->update();
    emit TextChanged();
}

// Appends the start of the line at offset and of each line after it, and keeps m_nLongestLine
// current. A text ending in LF gets an empty last line: "a\nb\n" gives the starts 0, 2 and 4.
void CLogBox::IndexFrom(qsizetype offset)
{
    m_lineStarts.push_back(offset);
    const char* data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    // The line at offset is measured below; only a longest line before it
    // has its size already.
    qsizetype longest = m_nLongestLine < GetLineCount() - 1 ? LineBytes(m_nLongestLine).size() : -1;
    for (qsizetype at = offset; at < size;)
    {
        const void* lf = std::memchr(data + at, '\n', size_t(size - at));
        if (!lf)
            break;
        at = static_cast<const char*>(lf) - data + 1;
        const int line = GetLineCount() - 1;
        if (at - 1 - m_lineStarts.back() > longest)
        {
            m_nLongestLine = line;
            longest = at - 1 - m_lineStarts.back();
        }
        m_lineStarts.push_back(at);
    }
    // The last line has no LF to end it, so the loop has not measured it.
    if (size - m_lineStarts.back() > longest)
        m_nLongestLine = GetLineCount() - 1;
}

// The view points into m_bytes and is good only until the bytes change. A line out of range gives
// an empty view.
QByteArrayView CLogBox::LineBytes(int line) const
{
    if (line < 0 || line >= GetLineCount() || m_nReleasedSize >= 0)
        return {};
    const qsizetype start = m_lineStarts[size_t(line)];
    qsizetype end = line + 1 < GetLineCount() ? m_lineStarts[size_t(line) + 1] - 1 : m_bytes.size();
    if (end > start && m_bytes[end - 1] == '\r')
        --end;
    return QByteArrayView(m_bytes).sliced(start, end - start);
}

QString CLogBox::LineText(int line) const
{
    return ToDisplay(LineBytes(line).toByteArray());
}

QString CLogBox::DrawnText(int line) const
{
    // A character takes at most four bytes: decode no more than can be drawn.
    const QByteArrayView bytes = LineBytes(line);
    const qsizetype drawn = std::min<qsizetype>(bytes.size(), 4 * qsizetype(kMaxDrawnChars));
    return ToDisplay(bytes.first(drawn).toByteArray()).left(kMaxDrawnChars);
}

QString CLogBox::ToPlainText() const
{
    QStringList lines;
    for (int line = 0; line < GetLineCount(); ++line)
        lines << LineText(line);
    return lines.join('\n');
}

QString CLogBox::SelectedText() const
{
    QStringList lines;
    // With nothing selected m_nSelFirst is -1, so the loop does not run and the result is empty.
    for (int line = m_nSelFirst; line >= 0 && line <= m_nSelLast; ++line)
        lines << LineText(line);
    return lines.join('\n');
}

void CLogBox::SelectAll()
{
    m_nSelFirst = 0;
    m_nSelLast = GetLineCount() - 1;
    viewport()->update();
}

void CLogBox::SelectLines(int first, int last)
{
    const bool none = first < 0 || GetLineCount() == 0;
    m_nSelFirst = none ? -1 : std::clamp(first, 0, GetLineCount() - 1);
    m_nSelLast = none ? -1 : std::clamp(last, m_nSelFirst, GetLineCount() - 1);
    m_nAnchor = m_nSelFirst;
    viewport()->update();
}

int CLogBox::CaretLine() const
{
    return m_nCaretLine >= 0 ? std::min(m_nCaretLine, GetLineCount() - 1) : GetLineCount() - 1;
}

void CLogBox::SetCaretLine(int line)
{
    // Clamping here lets the key handler pass a line before the start or past the end.
    m_nCaretLine = std::clamp(line, 0, std::max(0, GetLineCount() - 1));
    ShowLine(m_nCaretLine);
    viewport()->update();
    if (QAccessible::isActive())
    {
        // The position is asked for after m_nCaretLine has changed, so that the event can report
        // the new place.
        if (QAccessibleInterface* box = QAccessible::queryAccessibleInterface(this);
            box && box->textInterface())
        {
            QAccessibleTextCursorEvent moved(this, box->textInterface()->cursorPosition());
            QAccessible::updateAccessibility(&moved);
        }
    }
}

void CLogBox::ShowLine(int line)
{
    QScrollBar* bar = verticalScrollBar();
    if (line < bar->value())
        bar->setValue(line);
    else if (line >= bar->value() + bar->pageStep())
        bar->setValue(line - bar->pageStep() + 1);
}

QRect CLogBox::LineRect(int line) const
{
    return {kMargin - horizontalScrollBar()->value(),
            kMargin + (line - verticalScrollBar()->value()) * LineHeight(),
            std::max(m_nWidestPixels, viewport()->width()), LineHeight()};
}

void CLogBox::MeasureLongest()
{
    // The line with the most bytes stands for the widest: close enough for
    // the scroll range, and one line measured instead of all.
    m_nWidestPixels = fontMetrics().horizontalAdvance(DrawnText(m_nLongestLine));
}

int CLogBox::LineHeight() const
{
    return fontMetrics().lineSpacing();
}

void CLogBox::UpdateScrollBars()
{
    // Counts whole lines only: a viewport 203 pixels high with lines of 20 shows (203 - 3) / 20 =
    // 10, so 100 lines scroll from 0 to 90. At least one line is assumed, however low the
    // viewport.
    const int visible = std::max(1, (viewport()->height() - kMargin) / LineHeight());
    verticalScrollBar()->setRange(0, std::max(0, GetLineCount() - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setRange(
        0, std::max(0, m_nWidestPixels + 2 * kMargin - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth() * 2);
}

void CLogBox::ScrollLines(int lines)
{
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + lines);
}

int CLogBox::LineAt(int y) const
{
    // A point above or below the text gives the nearest line. The clamp needs at least one line,
    // which mousePressEvent checks first.
    const int line = verticalScrollBar()->value() + (y - kMargin) / LineHeight();
    return std::clamp(line, 0, GetLineCount() - 1);
}

void CLogBox::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const int height = LineHeight();
    const int ascent = fontMetrics().ascent();
    const int x = kMargin - horizontalScrollBar()->value();
    const int first = verticalScrollBar()->value();
    // One line more than fits, so that a line cut off by the lower edge is drawn as well.
    const int last = std::min(GetLineCount() - 1, first + viewport()->height() / height + 1);
    for (int line = first; line <= last; ++line)
    {
        const int top = kMargin + (line - first) * height;
        const bool selected = line >= m_nSelFirst && line <= m_nSelLast;
        if (selected)
        {
            painter.fillRect(QRect(0, top, viewport()->width(), height),
                             palette().brush(QPalette::Highlight));
            painter.setPen(palette().color(QPalette::HighlightedText));
        }
        else
        {
            painter.setPen(palette().color(QPalette::Text));
        }
        // drawText takes the baseline, hence the ascent added to the top.
        painter.drawText(x, top + ascent, DrawnText(line));
        if (line == CaretLine() && hasFocus())
            painter.drawRect(QRect(0, top, viewport()->width() - 1, height - 1));
    }
}

void CLogBox::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The frame around the caret line is drawn only with focus, so gaining or losing it needs a
    // repaint.
    viewport()->update();
}

void CLogBox::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void CLogBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CLogBox::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // The measured width belongs to the old font, and the number of visible lines depends on its
    // height.
    if (event->type() == QEvent::FontChange)
    {
        MeasureLongest();
        UpdateScrollBars();
    }
}

void CLogBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy))
        Copy();
    else if (event->matches(QKeySequence::SelectAll))
        SelectAll();
    else if (event->key() == Qt::Key_Home && event->modifiers() & Qt::ControlModifier)
        SetCaretLine(0);
    else if (event->key() == Qt::Key_End && event->modifiers() & Qt::ControlModifier)
    {
        // The last line with text: the empty one after the last line end
        // says nothing.
        int last = GetLineCount() - 1;
        while (last > 0 && LineText(last).isEmpty())
            --last;
        SetCaretLine(last);
    }
    else if (event->key() == Qt::Key_Up)
        SetCaretLine(CaretLine() - 1);
    else if (event->key() == Qt::Key_Down)
        SetCaretLine(CaretLine() + 1);
    else if (event->key() == Qt::Key_PageUp)
        SetCaretLine(CaretLine() - verticalScrollBar()->pageStep());
    else if (event->key() == Qt::Key_PageDown)
        SetCaretLine(CaretLine() + verticalScrollBar()->pageStep());
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void CLogBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || GetLineCount() == 0)
        return QAbstractScrollArea::mousePressEvent(event);
    const int line = LineAt(event->position().toPoint().y());
    // Shift keeps the anchor and selects from it to the clicked line, in either direction; a plain
    // click puts the anchor on that line.
    if (event->modifiers() & Qt::ShiftModifier && m_nAnchor >= 0)
    {
        m_nSelFirst = std::min(m_nAnchor, line);
        m_nSelLast = std::max(m_nAnchor, line);
    }
    else
    {
        m_nAnchor = m_nSelFirst = m_nSelLast = line;
    }
    m_nCaretLine = line;
    viewport()->update();
}

void CLogBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_nAnchor < 0)
        return QAbstractScrollArea::mouseMoveEvent(event);
    // Dragging outside the viewport scrolls one line for each move event. This happens before
    // LineAt, so the selection reaches the line now under the edge.
    const int y = event->position().toPoint().y();
    if (y < 0)
        ScrollLines(-1);
    else if (y > viewport()->height())
        ScrollLines(1);
    const int line = LineAt(y);
    m_nSelFirst = std::min(m_nAnchor, line);
    m_nSelLast = std::max(m_nAnchor, line);
    viewport()->update();
}

void CLogBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("&Copy"), this, [this] { Copy(); });
    copy->setEnabled(m_nSelFirst >= 0);
    menu.addAction(tr("Select &All"), this, [this] { SelectAll(); });
    menu.exec(event->globalPos());
}

void CLogBox::Copy() const
{
    // Without a selection the clipboard keeps what it had.
    if (m_nSelFirst >= 0)
        QApplication::clipboard()->setText(SelectedText());
}
