#include "platform/ui/Web.h"

#include "platform/ui/HtmlBounds.h"

#include <QFile>
#include <QImage>
#include <QStringDecoder>
#include <QTextDocument>

namespace
{
// Every resource a document names is asked of its document. The document
// that Qt gives a browser falls back to reading local files itself when the
// browser has nothing, so the browser gets one of its own that refuses all.
// A refused picture still gets an image: with none, the toolkit's image
// handler would try the name as a file of its own accord.
class CRefusingDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;
    QList<QUrl> m_refused;

    QVariant loadResource(int type, const QUrl& name) override
    {
        m_refused.append(name);
        if (type == QTextDocument::ImageResource)
            return NoPicture();
        return {};
    }

private:
    static QImage NoPicture()
    {
        QImage none(1, 1, QImage::Format_ARGB32);
        none.fill(Qt::transparent);
        return none;
    }
};
} // namespace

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
