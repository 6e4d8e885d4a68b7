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

struct CMessagePreview;

// The Message page: the decoded From, To, Cc, Subject and Date (in local
// time), the readable text (an HTML part's made text), a word when the rest
// of the message was left on the server, then the attachments, each with
// its name, type and size as sent.
QString ReadableMessage(const CMessagePreview& preview);

// Says that the text goes on past what was fetched.
inline constexpr char kRestNotFetched[] =
    QT_TRANSLATE_NOOP("ReadableMessage", "The rest of the message was not fetched.");

// What the HTML page renders: the message's HTML part, decoded, when it has
// one; a message that is not MIME keeps the HTML piece of its text
// (HtmlPiece) when it has one; any other is shown as the plain text it is.
// Encoded as UTF-8, saying so by its byte order mark, which outranks any
// charset the HTML names for what it was before decoding.
QByteArray HtmlPageContent(const CMessagePreview& preview, const QByteArray& trimmedText);
