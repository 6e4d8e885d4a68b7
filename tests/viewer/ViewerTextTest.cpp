#include "viewer/ViewerText.h"

#include "mailbox/MessagePreview.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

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

namespace
{
// Tells whether anything opened a file between the watch's start and Opened.
class COpenWatch
{
public:
    explicit COpenWatch(const QString& path)
        : m_fd(inotify_init1(IN_NONBLOCK)),
          m_watch(inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN))
    {
    }
    ~COpenWatch() { close(m_fd); }
    bool Watching() const { return m_fd >= 0 && m_watch >= 0; }
    bool Opened() const
    {
        alignas(inotify_event) char events[4096];
        return read(m_fd, events, sizeof events) > 0;
    }

private:
    int m_fd;
    int m_watch;
};
} // namespace

// An HTML part is made text without loading anything it names: a style
// sheet of the user's, a picture (and so no /dev/zero nor a pipe either).
TEST(ReadableMessage, AnHtmlPartLoadsNothingItNames)
{
    QTemporaryDir dir;
    const QString sheet = dir.path() + "/secret.css";
    QFile file(sheet);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("p { color: red }");
    file.close();
    const COpenWatch watch(sheet);
    ASSERT_TRUE(watch.Watching());
    const QString html = "<html><head><style>@import url(file://" + sheet +
                         ");</style>"
                         "</head><body>"
                         "<img src=\"" +
                         sheet + "\"><p>Hello there</p></body></html>";
    CMessagePreview preview;
    preview.text = html;
    preview.textIsHtml = true;
    preview.textComplete = true;
    const QString page = ReadableMessage(preview);
    EXPECT_TRUE(page.contains("Hello there")) << page.toStdString();
    EXPECT_FALSE(watch.Opened());
}

// A name, a sender or a text that would read backwards reads as sent.
TEST(ReadableMessage, NoTextFromTheMessageTurnsItsDirection)
{
    CMessagePreview preview;
    preview.from = QString::fromUtf8("Billing \u202Egro.elpmaxe\u202C <b@example.org>");
    preview.text = QString::fromUtf8("Pay \u2067now\u2069.");
    preview.textComplete = true;
    preview.attachments.push_back(
        {QString::fromUtf8("invoice\u202Efdp.exe"), "application/x-msdownload", 10, false});
    const QString page = ReadableMessage(preview);
    for (const QChar c : page)
        EXPECT_FALSE((c >= u'\u202A' && c <= u'\u202E') || (c >= u'\u2066' && c <= u'\u2069'))
            << page.toStdString();
    EXPECT_TRUE(page.contains("invoicefdp.exe")) << page.toStdString();
}

// A refused message says so, and why; nothing pretends it was cut short.
TEST(ReadableMessage, ARefusedMessageSaysTheServerRefusedIt)
{
    CMessagePreview preview;
    preview.refusal = "-ERR message 2 is locked";
    const QString page = ReadableMessage(preview);
    EXPECT_TRUE(page.contains("The server refused to send this message: -ERR message 2 is locked"))
        << page.toStdString();
    EXPECT_FALSE(page.contains(kRestNotFetched));
}
