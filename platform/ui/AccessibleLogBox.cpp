/*
 * Presents the log box to assistive technology as one read-only text, translating between
 * character offsets and the box's lines. The joined text and the offset at which each line starts
 * are cached together and rebuilt when the box's change count differs from the one they were made
 * at. Text() and Starts() make that check before handing the cache out, so the other methods go
 * through them and never touch the members directly. Selection, caret and scrolling are kept by
 * the box in whole lines, so offsets given for them are rounded to lines.
 */
#include "platform/ui/AccessibleLogBox.h"

#include "platform/ui/LogBox.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QScrollBar>
#include <algorithm>
#include <vector>

namespace
{
// The log box's text as a screen reader reads it: its lines joined by LF,
// offsets counted in characters. Made from the box's bytes when asked, and
// kept until the box changes.
class CLogBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit CLogBoxAccessible(CLogBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    // The selection is whole lines.
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        // A negative first line means no selection, and both offsets then stay 0.
        const auto [first, last] = Box()->SelectedLines();
        if (index != 0 || first < 0)
            return;
        *start = LineStart(first);
        *end = LineEnd(last);
    }
    int selectionCount() const override { return Box()->SelectedLines().first >= 0 ? 1 : 0; }
    // The box has a single range of lines, so adding a selection is the same as setting it.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { Box()->SelectLines(-1, -1); }
    void setSelection(int, int start, int end) override
    {
        // The end is exclusive, hence end - 1: in "ab\ncde", 0 to 3 selects the first line only,
        // though offset 3 begins the second. The maximum keeps an empty range on the line of its
        // start.
        Box()->SelectLines(LineOf(start), LineOf(std::max(start, end - 1)));
    }

    int cursorPosition() const override { return LineStart(Box()->CaretLine()); }
    void setCursorPosition(int position) override { Box()->SetCaretLine(LineOf(position)); }

    QString text(int start, int end) const override
    {
        const QString& all = Text();
        start = std::clamp(start, 0, int(all.size()));
        // A negative end means the end of the text; otherwise the end is held between start and
        // the length, so the size below is never negative.
        end = end < 0 ? int(all.size()) : std::clamp(end, start, int(all.size()));
        return all.mid(start, end - start);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override
    {
        // Characters, words and the other units are left to Qt's general version, which works from
        // text() and characterCount().
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
        // In "ab\ncde", offset 1 gives 0 to 3, line feed included; the last line has none and ends
        // with the text at 6.
        const int line = LineOf(offset);
        *start = LineStart(line);
        // A line is read with its end, as the toolkit's own text boxes give it.
        *end = line + 1 < int(Starts().size()) ? LineStart(line + 1) : int(Text().size());
        return Text().mid(*start, *end - *start);
    }
    int characterCount() const override { return int(Text().size()); }

    QRect characterRect(int offset) const override
    {
        const CLogBox* box = Box();
        const int line = LineOf(offset);
        // The text on the line before the offset is measured to find how far right the character
        // stands.
        const QString before = Text().mid(LineStart(line), offset - LineStart(line));
        const QFontMetrics metrics = box->fontMetrics();
        const QRect row = box->LineRect(line);
        const int x = row.x() + metrics.horizontalAdvance(before);
        // The offset just past the last character is a valid caret place; a space lends it a
        // width.
        const QChar at = offset < Text().size() ? Text()[offset] : QChar(' ');
        const QRect local(x, row.y(), metrics.horizontalAdvance(at), row.height());
        return QRect(box->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const CLogBox* box = Box();
        const QPoint local = box->viewport()->mapFromGlobal(point);
        if (!box->viewport()->rect().contains(local))
            return -1;
        // Only the line is looked up, so a point anywhere along it gives the offset of its first
        // character.
        return LineStart(box->LineAtY(local.y()));
    }
    void scrollToSubstring(int start, int) override { Box()->ShowLine(LineOf(start)); }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }

private:
    CLogBox* Box() const { return static_cast<CLogBox*>(widget()); }

    const QString& Text() const
    {
        Refresh();
        return m_text;
    }
    const std::vector<int>& Starts() const
    {
        Refresh();
        return m_starts;
    }
    // Const methods call this, which is why the cached members are mutable. A reference from
    // Text() or Starts() shows new contents once the box has changed and this has run again.
    void Refresh() const
    {
        const CLogBox* box = Box();
        if (m_nMadeAt == box->ChangeCount())
            return;
        m_text.clear();
        m_starts.clear();
        for (int line = 0; line < box->GetLineCount(); ++line)
        {
            if (line > 0)
                m_text += '\n';
            // Noted after the line feed and before the line's own text: "ab" and "cde" start at 0
            // and 3.
            m_starts.push_back(int(m_text.size()));
            m_text += box->LineText(line);
        }
        m_nMadeAt = box->ChangeCount();
    }
    int LineStart(int line) const
    {
        const std::vector<int>& starts = Starts();
        // A line out of range, such as a caret line of -1 or any line of an empty box, gives
        // offset 0.
        return line >= 0 && line < int(starts.size()) ? starts[size_t(line)] : 0;
    }
    int LineEnd(int line) const
    {
        // One less than the next start leaves out the line feed: the first line of "ab\ncde" ends
        // at 3 - 1 = 2.
        return line + 1 < int(Starts().size()) ? LineStart(line + 1) - 1 : int(Text().size());
    }
    int LineOf(int offset) const
    {
        const std::vector<int>& starts = Starts();
        const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
        return std::max(0, int(after - starts.begin()) - 1);
    }

    mutable QString m_text;
    mutable std::vector<int> m_starts;
    // A count the box is not expected to have, so that the first use builds the text.
    mutable quint64 m_nMadeAt = ~quint64(0);
};
} // namespace

QAccessibleInterface* MakeLogBoxAccessible(CLogBox* box)
{
    // Ownership goes to the caller; the accessibility factory passes it on to Qt.
    return new CLogBoxAccessible(box);
}
