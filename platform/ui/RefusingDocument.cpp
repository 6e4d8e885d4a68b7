/*
 * Records each requested URL, then answers images with one transparent pixel and other types with
 * nothing.
 */
#include "platform/ui/RefusingDocument.h"

#include <QImage>

QVariant CRefusingDocument::loadResource(int type, const QUrl& name)
{
    m_refused.append(name);
    if (type == QTextDocument::ImageResource)
    {
        QImage none(1, 1, QImage::Format_ARGB32);
        none.fill(Qt::transparent);
        return none;
    }
    return {};
}
