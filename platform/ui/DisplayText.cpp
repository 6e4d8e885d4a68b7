/*
 * Converts texts for windows and back, losing what the encoding cannot represent.
 */
#include "platform/ui/DisplayText.h"

QString ToDisplay(const QByteArray& bytes)
{
    return QString::fromLocal8Bit(bytes);
}

QByteArray FromDisplay(const QString& text)
{
    return text.toLocal8Bit();
}
