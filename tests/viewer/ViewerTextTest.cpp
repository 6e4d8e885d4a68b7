/*
 * Checks two text helpers of the viewer against tables of input and expected output: TrimTopText,
 * which takes the first two lines off a Top exchange, and HtmlPiece, which cuts the HTML out of a
 * text.
 */
#include "viewer/ViewerText.h"

#include <gtest/gtest.h>

TEST(TrimTopText, DropsTheCommandAndStatusLinesWhenSomethingFollows)
{
    const struct
    {
        QByteArray text, shown;
    } cases[] = {
        {"top 1 5\r\n+OK\r\nFrom: a\r\n.\r\n", "From: a\r\n.\r\n"},
        // Nothing after the status line: shown whole, command included.
        {"top 9 5\r\n-ERR no such message\r\n", "top 9 5\r\n-ERR no such message\r\n"},
        {"no carriage return\n", "no carriage return\n"},
        {"one\r\nline only\n", "one\r\nline only\n"},
        // The character after the second CR goes, whatever it is.
        {QByteArray("a\rb\rcd"), "d"},
        {"", ""},
    };
    // These cases have no names, so a failure prints the input itself.
    for (const auto& c : cases)
        EXPECT_EQ(TrimTopText(c.text), c.shown) << c.text.toStdString();
}

TEST(HtmlPiece, CutsFromTheStartTagThroughTheFirstEndTag)
{
    const struct
    {
        const char* name;
        // The length 16 given with the last text keeps the bytes behind its NUL; a plain literal
        // would end at the NUL, and the case would no longer test the cut there.
        QByteArray text, piece;
    } cases[] = {
        {"no html: everything", "From: a\r\n\r\nplain\r\n.\r\n", "From: a\r\n\r\nplain\r\n.\r\n"},
        {"capitals kept", "X\r\n<HTML><Body>Hi</BODY></HTML>\r\n.\r\n",
         "<HTML><Body>Hi</BODY></HTML>"},
        {"cut short: to the end", "h\r\n<html lang=en><p>half\r\n.\r\n",
         "<html lang=en><p>half\r\n.\r\n"},
        {"text around left out", "a<html>b</html>c<html>d</html>", "<html>b</html>"},
        {"end tag first: to the end", "</html> x <html>y</html> z", "<html>y</html> z"},
        {"ends before a NUL", QByteArray("<html>a\0b</html>", 16), "<html>a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlPiece(c.text), c.piece) << c.name;
}
