#pragma once

#include <QByteArray>

// The text of a Top exchange as the viewer shows it: without its first two
// lines (the command sent and the status line), and without the one
// character after the second carriage return, which is normally the line
// feed of its CR LF. Only when at least one character remains after them;
// otherwise, or with fewer than two carriage returns, the text is unchanged.
QByteArray TrimTopText(const QByteArray& text);

// The HTML part of a message text, matched without regard to case: from the
// first "<html" through the end of the first "</html>", or to the end of the
// text when there is no "</html>" or the first one stands before the start
// tag; the whole text when there is no "<html" at all. The piece keeps its case, and it ends before
// its first NUL byte, if any, since nothing after one can be shown.
QByteArray HtmlPiece(const QByteArray& text);
