/*
 * Decodes a picture by its lower-cased suffix alone, with detection by content switched off.
 */
#include "platform/ui/Picture.h"

#include <QFileInfo>
#include <QImageReader>

QPixmap LoadPicture(const QString& path)
{
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImageReader(&reader);
}
