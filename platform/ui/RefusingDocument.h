#pragma once

#include <QList>
#include <QTextDocument>
#include <QUrl>

// A document for text from strangers: every resource its HTML names (a
// style sheet's @import, a picture, a link's target) is refused and kept in
// m_refused. Qt's own document falls back to reading local files itself,
// which lets one message open any file of the user's, or /dev/zero or a
// named pipe that never ends. A refused picture still gets an image: with
// none, the toolkit's image handler would try the name as a file of its
// own accord.
class CRefusingDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;
    QList<QUrl> m_refused;

    QVariant loadResource(int type, const QUrl& name) override;
};
