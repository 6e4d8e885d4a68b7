#pragma once

#include <QPixmap>
#include <QString>

// A picture read in the format its name says (".xpm", ".png", ...), and
// in no other: the toolkit's own loading first shows the file to every
// image plugin installed, which at start costs more than the picture.
// A null pixmap when the file cannot be read so.
QPixmap LoadPicture(const QString& path);
