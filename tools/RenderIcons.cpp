// Renders the application icon for the hicolor theme: the small sizes from
// the pixel art (crisp at 16 and 32), the larger ones from the scalable
// drawing.
//
//   mailvane-icons SVG XPM16 XPM32 OUTDIR
// writes OUTDIR/SIZExSIZE/apps/mailvane.png for 16, 32, 48, 64, 128, 256.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: mailvane-icons SVG XPM16 XPM32 OUTDIR\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
    if (!drawing.isValid())
    {
        std::fprintf(stderr, "mailvane-icons: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[4]);
    for (const int size : {16, 32, 48, 64, 128, 256})
    {
        QImage image;
        if (size == 16 || size == 32)
        {
            image = QImage(QString::fromLocal8Bit(argv[size == 16 ? 2 : 3]))
                        .convertToFormat(QImage::Format_ARGB32);
        }
        else
        {
            image = QImage(size, size, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            drawing.render(&painter);
        }
        const QString dir = QString("%1/%2x%2/apps").arg(out).arg(size);
        QDir().mkpath(dir);
        if (image.isNull() || !image.save(dir + "/mailvane.png"))
        {
            std::fprintf(stderr, "mailvane-icons: cannot write %d\n", size);
            return 1;
        }
    }
    return 0;
}
