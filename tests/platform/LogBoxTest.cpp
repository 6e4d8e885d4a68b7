#include "platform/ui/LogBox.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

TEST(LogBox, GrowingTextShowsAsTheWholeTextWould)
{
    // Each text is given in two steps, cut at every place, and must show as
    // the same text given at once.
    const QByteArray texts[] = {
        "user bob\r\n+OK\r\npass ******\r\n+OK\r\n",
        "a line without an end",
        "\r\n\r\nblank lines\n\nLF only\r\n",
        "long " + QByteArray(5000, 'x') + "\r\nshort\r\n",
    };
    for (const QByteArray& text : texts)
    {
        CLogBox whole;
        whole.SetBytes(text);
        for (qsizetype cut = 1; cut < text.size(); cut += std::max<qsizetype>(1, text.size() / 40))
        {
            CLogBox grown;
            grown.SetBytes(text.left(cut));
            grown.SetBytes(text);
            EXPECT_EQ(grown.ToPlainText(), whole.ToPlainText()) << cut;
            EXPECT_EQ(grown.GetLineCount(), whole.GetLineCount()) << cut;
            // The same when the owner grows the bytes in place, the box
            // having let go of them.
            CLogBox released;
            QByteArray owned = text.left(cut);
            released.SetBytes(owned);
            released.ReleaseBytes();
            owned += text.sliced(cut);
            released.SetBytes(owned);
            EXPECT_EQ(released.ToPlainText(), whole.ToPlainText()) << cut;
        }
        EXPECT_EQ(whole.ToPlainText(), QString::fromLatin1(text).replace("\r\n", "\n"));
    }
    // A text that does not extend the one shown replaces it, let go of or not.
    for (const bool release : {false, true})
    {
        CLogBox box;
        box.SetBytes("first\r\nsecond\r\nthird");
        if (release)
            box.ReleaseBytes();
        box.SetBytes("first\r\nsecond\r\nother\r\n");
        EXPECT_EQ(box.ToPlainText(), "first\nsecond\nother\n") << release;
    }
}

TEST(LineStarts, HoldNearAndFarStartsThroughPushesAndPops)
{
    // Short lines, lines about and past the longest kept in a byte, lines
    // of 64 KB and more, starts past 4 GB, across the blocks of lines; then
    // taken back and pushed again.
    std::vector<qsizetype> offsets{0};
    const qsizetype steps[] = {15, 254, 15, 255, 256, 0, 70000, 15, 1};
    for (int i = 1; i < 300; ++i)
    {
        const qsizetype step = i % 50 == 0 ? qsizetype(3) << 31 : steps[i % std::size(steps)];
        offsets.push_back(offsets.back() + step);
    }
    CLineStarts starts;
    for (size_t i = 1; i < offsets.size(); ++i)
        starts.push_back(offsets[i]);
    ASSERT_EQ(starts.size(), offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i)
        ASSERT_EQ(starts[i], offsets[i]) << i;
    for (int i = 0; i < 100; ++i)
    {
        starts.pop_back();
        offsets.pop_back();
    }
    EXPECT_EQ(starts.back(), offsets.back());
    for (int i = 0; i < 80; ++i)
    {
        offsets.push_back(offsets.back() + (i % 3 == 0 ? 100000 : i % 3 == 1 ? 300 : 9));
        starts.push_back(offsets.back());
    }
    ASSERT_EQ(starts.size(), offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i)
        ASSERT_EQ(starts[i], offsets[i]) << i;
}

TEST(LogBox, ScrollsSidewaysAsFarAsTheLongestLine)
{
    CLogBox box;
    box.resize(300, 200);
    box.show();
    const QByteArray wide = QByteArray(200, 'w');
    const auto range = [&] { return box.horizontalScrollBar()->maximum(); };
    // Given at once, and grown in steps: the long line is not the first.
    box.SetBytes("short\r\n" + wide + "\r\n.\r\n");
    QApplication::processEvents();
    const int once = range();
    EXPECT_GT(once, box.fontMetrics().horizontalAdvance(QString(wide)) / 2);
    CLogBox grown;
    grown.resize(300, 200);
    grown.show();
    grown.SetBytes("short\r\n");
    grown.SetBytes("short\r\n" + wide.left(20));
    grown.SetBytes("short\r\n" + wide + "\r\n.\r\n");
    QApplication::processEvents();
    EXPECT_EQ(grown.horizontalScrollBar()->maximum(), once);
}

TEST(LogBox, LinesAreSelectedWithTheMouseAndCopied)
{
    CLogBox box;
    box.resize(300, 200);
    box.show();
    QByteArray text;
    for (int i = 1; i <= 100; ++i)
        text += "line " + QByteArray::number(i) + "\r\n";
    box.SetBytes(text);
    box.ScrollLines(box.GetLineCount());
    QApplication::processEvents();
    EXPECT_EQ(box.verticalScrollBar()->value(), box.verticalScrollBar()->maximum());
    box.verticalScrollBar()->setValue(0);

    const int height = box.fontMetrics().lineSpacing();
    QTest::mousePress(box.viewport(), Qt::LeftButton, {}, QPoint(10, 3 + height / 2));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 3 + 2 * height + height / 2), QPointF(),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &move);
    EXPECT_EQ(box.SelectedText(), "line 1\nline 2\nline 3");
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "line 1\nline 2\nline 3");
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box.SelectedText(), box.ToPlainText());
}

// A screen reader reads the box through its text: line by line, the line
// the caret stands on, and the caret following the keys and new text.
TEST(LogBox, AScreenReaderReadsItsLinesAndFindsTheCaret)
{
    CLogBox box;
    box.resize(300, 60); // three lines or so in sight
    box.SetBytes("+OK ready\r\nuser b\xC3\xB6\r\n+OK\r\n");
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(a, nullptr);
    QAccessibleTextInterface* text = a->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(a->state().readOnly);
    EXPECT_TRUE(a->state().multiLine);
    // The text ends with a line end: its last line is empty.
    const QString all = QString::fromUtf8("+OK ready\nuser b\xC3\xB6\n+OK\n");
    EXPECT_EQ(text->characterCount(), all.size());
    EXPECT_EQ(text->text(0, text->characterCount()), all);

    int start = -1, end = -1;
    EXPECT_EQ(text->textAtOffset(12, QAccessible::LineBoundary, &start, &end),
              QString::fromUtf8("user b\xC3\xB6\n"));
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end, 18);
    // Until moved, the caret stands on the last line, however the text grows.
    EXPECT_EQ(text->cursorPosition(), 22);
    box.SetBytes("+OK ready\r\nuser b\xC3\xB6\r\n+OK\r\nlist\r\n");
    EXPECT_EQ(text->characterCount(), all.size() + 5);
    EXPECT_EQ(text->cursorPosition(), 27);

    for (int up = 0; up < 3; ++up)
        QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(text->cursorPosition(), 10);
    EXPECT_EQ(text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end),
              QString::fromUtf8("user b\xC3\xB6\n"));
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(text->cursorPosition(), 0);
    // Ctrl+End: the last line with text, not the empty one after it.
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end),
              "list\n");

    // Selecting through the reader selects the lines, as Copy takes them.
    text->setSelection(0, 11, 14);
    EXPECT_EQ(box.SelectedText(), QString::fromUtf8("user b\xC3\xB6"));
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end, 17);
}
