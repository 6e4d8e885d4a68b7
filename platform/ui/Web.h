#pragma once

#include <QTextBrowser>
#include <QUrl>

// The viewer's browser: renders one local HTML file and nothing else. Mail
// comes from strangers, so it runs no script (it has no engine for one),
// loads no picture, style sheet or other file that the document names,
// local or remote, and a click on a link goes nowhere. A page too large or
// too deeply nested to lay out quickly is shortened, and says so at its top.
inline constexpr char kShortenedNotice[] =
    "This page was shortened: the message is larger or nested deeper than it can be shown.";

class CWeb : public QTextBrowser
{
    Q_OBJECT

public:
    explicit CWeb(QWidget* parent = nullptr);

    // Shows the HTML file at path; false when it cannot be read.
    bool Navigate(const QString& path);

    // What the document asked to load and was refused.
    const QList<QUrl>& Refused() const;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};
