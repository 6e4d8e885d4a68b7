#include "platform/ui/Web.h"

#include "platform/ui/HtmlBounds.h"
#include "platform/ui/RefusingDocument.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextDocument>

CWeb::CWeb(QWidget* parent) : QTextBrowser(parent)
{
    setDocument(new CRefusingDocument(this));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
}

bool CWeb::Navigate(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // The charset the document names (or its byte order mark); UTF-8 when it
    // names none. Bytes that are not valid in it are read as Latin-1, which
    // every byte is.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    QString text = decoder.isValid() ? decoder.decode(bytes) : QString();
    if (!decoder.isValid() || decoder.hasError())
        text = QString::fromLatin1(bytes);
    bool shortened = false;
    text = BoundHtml(text, shortened);
    if (shortened)
        text.prepend(QString("<p><b>%1</b></p>").arg(kShortenedNotice));
    static_cast<CRefusingDocument*>(document())->m_refused.clear();
    setHtml(text);
    return true;
}

const QList<QUrl>& CWeb::Refused() const
{
    return static_cast<const CRefusingDocument*>(document())->m_refused;
}

QVariant CWeb::loadResource(int type, const QUrl& name)
{
    // Where the browser itself would load a page (going to a link's
    // target): refused the same way.
    return static_cast<CRefusingDocument*>(document())->loadResource(type, name);
}
