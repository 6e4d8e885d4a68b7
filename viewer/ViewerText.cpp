#include "viewer/ViewerText.h"

QByteArray TrimTopText(const QByteArray& text)
{
    const qsizetype first = text.indexOf('\r');
    if (first < 0)
        return text;
    const qsizetype second = text.indexOf('\r', first + 1);
    if (second < 0 || second + 2 >= text.size())
        return text;
    return text.mid(second + 2);
}

QByteArray HtmlPiece(const QByteArray& text)
{
    static const QByteArray kStartTag = "<html";
    static const QByteArray kEndTag = "</html>";
    // toLower changes only ASCII letters, so positions in the copy are
    // positions in the text.
    const QByteArray lower = text.toLower();
    QByteArray piece = text;
    const qsizetype start = lower.indexOf(kStartTag);
    if (start >= 0)
    {
        // The first end tag in the whole text; one that stands before the
        // start tag ends nothing, and the piece runs to the end.
        const qsizetype end = lower.indexOf(kEndTag);
        piece = end < start ? text.mid(start) : text.mid(start, end - start + kEndTag.size());
    }
    const qsizetype nul = piece.indexOf('\0');
    if (nul >= 0)
        piece.truncate(nul);
    return piece;
}
