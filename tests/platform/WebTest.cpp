#include "platform/ui/Web.h"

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
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS);
    }
    ~COpenWatch() { ::close(m_fd); }

    QStringList Opened() const
    {
        QStringList names;
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t n;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0)
        {
            for (char* p = buffer; p < buffer + n;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                names << (event->len ? QString::fromLocal8Bit(event->name) : QString("."));
                p += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int m_fd = -1;
};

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
    css.close();

    const QByteArray html = "<html><head><link rel=stylesheet href=\"" +
                            QFile::encodeName(dir.filePath("style.css")) +
                            "\"></head><body><p>text</p><img src=\"" +
                            QFile::encodeName(dir.filePath("abs.png")) +
                            "\"><img src=\"rel.png\"><img src=\"file://" +
                            QFile::encodeName(dir.filePath("url.png")) + "\"><img src=\"" +
                            RedPngDataUrl() + "\"></body></html>";
    QTemporaryDir pageDir;
    QFile page(pageDir.filePath("page.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(html);
    page.close();

    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    {
        COpenWatch watch(dir.path());
        CWeb web;
        web.resize(400, 300);
        ASSERT_TRUE(web.Navigate(page.fileName()));
        web.show();
        const QImage shown = web.grab().toImage();
        QApplication::processEvents();
        EXPECT_TRUE(watch.Opened().isEmpty()) << watch.Opened().join(' ').toStdString();
        // Nothing red: no picture drawn, no style sheet applied.
        bool red = false;
        for (int y = 0; y < shown.height() && !red; ++y)
            for (int x = 0; x < shown.width() && !red; ++x)
                red = shown.pixelColor(x, y) == QColor(Qt::red);
        EXPECT_FALSE(red);
    }
    QDir::setCurrent(before);
}
