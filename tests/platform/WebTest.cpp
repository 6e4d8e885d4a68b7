/*
 * Loads pages into CWeb and checks two limits on what a mail can make it do. The first test
 * watches a folder through inotify while a page that refers to files there is drawn, and then
 * looks for red pixels, the colour of every forbidden picture and style. The second gives
 * BoundHtml and CWeb pages at and far beyond the nesting and size limits, and compares whether
 * they were cut and whether the notice shows.
 */
#include "platform/ui/Web.h"
#include "platform/ui/HtmlBounds.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace
{
// Every file opened in a folder while it is watched, as the kernel saw it.
class COpenWatch
{
public:
    explicit COpenWatch(const QString& folder)
    {
        // Non-blocking, so that the read in Opened fails at once on an empty queue instead of
        // waiting for an event.
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS);
    }
    ~COpenWatch() { ::close(m_fd); }

    QStringList Opened() const
    {
        QStringList names;
        // The bytes are read as inotify_event structures, so the buffer needs their alignment.
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t n;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0)
        {
            for (char* p = buffer; p < buffer + n;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                // An event about the watched folder itself carries no name and is listed as ".".
                names << (event->len ? QString::fromLocal8Bit(event->name) : QString("."));
                // Events vary in length: the name follows the fixed part, and len includes its
                // padding.
                p += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int m_fd = -1;
};

// The picture is built in memory and carried inside the page. The file watch cannot notice its
// use, so the search for red pixels has to.
QByteArray RedPngDataUrl()
{
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    red.save(&png, "PNG");
    return "data:image/png;base64," + png.data().toBase64();
}
} // namespace

// The page opens no file but the one it shows: not a picture or style sheet
// by absolute path, relative name or file: URL, and it decodes no data:
// picture. Watched through the kernel, since the toolkit's own loader works
// around the document's refusals.
TEST(Web, OpensNoFileTheDocumentNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (const char* name : {"abs.png", "rel.png", "url.png"})
        ASSERT_TRUE(picture.save(dir.filePath(name)));
    QFile css(dir.filePath("style.css"));
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    css.write("body { background: red }");
    // Closed before the watch begins, so the text is on disk and this test's own access is not
    // counted.
    css.close();

    const QByteArray html =
        "<html><head><link rel=stylesheet href=\"" + QFile::encodeName(dir.filePath("style.css")) +
        "\"></head><body><p>text</p><img src=\"" + QFile::encodeName(dir.filePath("abs.png")) +
        "\"><img src=\"rel.png\"><img src=\"file://" + QFile::encodeName(dir.filePath("url.png")) +
        "\"><img src=\"" + RedPngDataUrl() + "\"></body></html>";
    // The page lives in another folder, since opening it is allowed and would show up in the
    // watch.
    QTemporaryDir pageDir;
    QFile page(pageDir.filePath("page.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(html);
    page.close();

    const QString before = QDir::currentPath();
    // A loader that falls back on the current folder would now find rel.png, so the relative name
    // is a real temptation.
    QDir::setCurrent(dir.path());
    {
        COpenWatch watch(dir.path());
        CWeb web;
        web.resize(400, 300);
        ASSERT_TRUE(web.Navigate(page.fileName()));
        web.show();
        // Drawing the page forces its layout, the moment at which pictures would be fetched. The
        // event loop then gets a turn for loads that were put off.
        const QImage shown = web.grab().toImage();
        QApplication::processEvents();
        EXPECT_TRUE(watch.Opened().isEmpty()) << watch.Opened().join(' ').toStdString();
        // Nothing red: no picture drawn, no style sheet applied.
        bool red = false;
        // The pictures and the style's background are pure red, so an exact match is enough, and
        // the loops stop at the first one.
        for (int y = 0; y < shown.height() && !red; ++y)
            for (int x = 0; x < shown.width() && !red; ++x)
                red = shown.pixelColor(x, y) == QColor(Qt::red);
        EXPECT_FALSE(red);
    }
    // Restored before the temporary folder is removed at the end of the test.
    QDir::setCurrent(before);
}

// A page nested deeper or larger than any mail is cut before the renderer
// sees it, and says so; a real mail's structure passes whole.
TEST(Web, HostilePagesAreShortenedAndSaySo)
{
    // With "<div>", "</div>" and a depth of 2 this gives <div><div>deep</div></div>.
    const auto nested = [](const QString& open, const QString& close, int depth)
    { return open.repeated(depth) + "deep" + close.repeated(depth); };
    // Each kind of nesting reaches exactly its limit, so the limits are inclusive. The 500
    // unclosed paragraphs and the tags inside the comment must not count as depth.
    const QString mail =
        "<html><body>" + nested("<table><tr><td>", "</td></tr></table>", kMaxTableDepth) +
        nested("<ul><li>", "</li></ul>", kMaxListDepth) +
        nested("<div>", "</div>", kMaxBlockDepth) + "<p>unclosed<p>paragraphs<td>and cells" +
        QString("<p>x").repeated(500) + "<!-- <div><div><div> -->end</body></html>";
    const struct
    {
        const char* name;
        QString html;
        bool shortened;
    } cases[] = {
        {"a real mail's nesting", mail, false},
        {"2000 nested tables", nested("<table><tr><td>", "</td></tr></table>", 2000), true},
        {"20000 nested lists", nested("<ul><li>", "</li></ul>", 20000), true},
        {"100000 nested divs", nested("<DIV>", "</DIV>", 100000), true},
        {"20 MB of text", "<p>" + QString(20 * 1024 * 1024, 'x'), true},
        {"a 20 MB picture",
         "<p>text<img src=\"data:image/png;base64," + QString(20 << 20, 'A') + "\">", true},
        {"5000 cells", "<table><tr>" + QString("<td>x").repeated(5000), true},
    };
    QTemporaryDir dir;
    for (const auto& c : cases)
    {
        bool shortened = false;
        const QString bounded = BoundHtml(c.html, shortened);
        EXPECT_EQ(shortened, c.shortened) << c.name;
        // A page within the limits has to come back unchanged, character for character.
        EXPECT_EQ(bounded == c.html, !c.shortened) << c.name;
        // The allowance above kMaxHtmlChars is one character for every kMaxWordChars, so a cut
        // page may grow slightly past the plain limit.
        EXPECT_LE(bounded.size(), kMaxHtmlChars + kMaxHtmlChars / kMaxWordChars) << c.name;

        QFile page(dir.filePath("page.htm"));
        // The cases share one file name, so the text of the one before must be cleared.
        ASSERT_TRUE(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
        page.write(c.html.toUtf8());
        page.close();
        CWeb web;
        web.resize(400, 300);
        ASSERT_TRUE(web.Navigate(page.fileName()));
        // The page must also survive being drawn, which is where deep nesting would tell.
        web.grab();
        // CWeb is given the uncut file, so the notice proves that Navigate applies the limits
        // itself.
        EXPECT_EQ(web.toPlainText().startsWith(kShortenedNotice), c.shortened) << c.name;
    }
}
