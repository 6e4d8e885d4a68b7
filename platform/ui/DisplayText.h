#pragma once

#include <QByteArray>
#include <QString>

// The program keeps its texts as bytes; a window shows them decoded in the
// locale's 8-bit encoding. What a window shows never goes back into the
// bytes except where the user typed it.
QString ToDisplay(const QByteArray& bytes);
QByteArray FromDisplay(const QString& text);
