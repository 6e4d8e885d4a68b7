#include "viewer/ViewerText.h"

#include "mailbox/HeaderText.h"
#include "mailbox/MailDate.h"
#include "mailbox/MessageInfo.h"
#include "mailbox/MessagePreview.h"
#include "platform/ui/HtmlBounds.h"
#include "platform/ui/RefusingDocument.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QTextDocument>

QByteArray TrimTopText(const QByteArray& text)
{
    const qsizetype first = text.indexOf('\r');
    if (first < 0)
        return text;
    const qsizetype second = text.indexOf('\r', first + 1);
    if (second < 0 || second + 2 >= text.size())
        return text;
    return text.mid(second + 2);
}

QByteArray HtmlPiece(const QByteArray& text)
{
    static const QByteArray kStartTag = "<html";
    static const QByteArray kEndTag = "</html>";
    // toLower changes only ASCII letters, so positions in the copy are
    // positions in the text.
    const QByteArray lower = text.toLower();
    QByteArray piece = text;
    const qsizetype start = lower.indexOf(kStartTag);
    if (start >= 0)
    {
        // The first end tag in the whole text; one that stands before the
        // start tag ends nothing, and the piece runs to the end.
        const qsizetype end = lower.indexOf(kEndTag);
        piece = end < start ? text.mid(start) : text.mid(start, end - start + kEndTag.size());
    }
    const qsizetype nul = piece.indexOf('\0');
    if (nul >= 0)
        piece.truncate(nul);
    return piece;
}

namespace
{
constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF");

// The text a person reads of an HTML part: what the renderer makes of it,
// within the renderer's bounds.
QString TextOfHtml(const QString& html)
{
    bool shortened = false;
    // Nothing the HTML names is loaded, local or remote: only text is kept.
    CRefusingDocument document;
    document.setHtml(BoundHtml(html, shortened));
    return document.toPlainText();
}

// A line of hundreds of thousands of characters takes the text layout
// seconds: such lines are shown broken into pieces a person can still read.
constexpr qsizetype kMostLineChars = 1000;

QString BrokenLongLines(const QString& text)
{
    QString broken;
    qsizetype run = 0;
    for (const QChar c : text)
    {
        if (c == '\n')
            run = 0;
        else if (++run > kMostLineChars)
        {
            broken += '\n';
            run = 1;
        }
        broken += c;
    }
    return broken;
}

QString SizeAsSent(const CAttachmentInfo& attachment)
{
    if (attachment.cut && attachment.sizeOnServer > 0)
        return QCoreApplication::translate("ReadableMessage", "about %1")
            .arg(SizeText(attachment.sizeOnServer));
    const QString size = SizeText(attachment.size);
    return attachment.cut ? QCoreApplication::translate("ReadableMessage", "at least %1").arg(size)
                          : size;
}

QString LocalDate(const QByteArray& written)
{
    const int64_t ms = MailDateTime(written);
    if (ms == INT64_MIN)
        return QString::fromUtf8(written);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
    const QLocale locale;
    return locale.toString(local.date(), QLocale::LongFormat) + ' ' +
           locale.toString(local.time(), QLocale::ShortFormat);
}
} // namespace

QString ReadableMessage(const CMessagePreview& preview)
{
    if (!preview.refusal.isEmpty())
        return WithoutDirectionControls(
            QCoreApplication::translate("ReadableMessage",
                                        "The server refused to send this message: %1")
                .arg(QString::fromUtf8(preview.refusal)) +
            '\n');
    QString page;
    const auto field = [&](const QString& name, const QString& value)
    {
        if (!value.isEmpty())
            page += QString("%1: %2\n").arg(name, value);
    };
    field(QCoreApplication::translate("ReadableMessage", "From"), preview.from);
    field(QCoreApplication::translate("ReadableMessage", "To"), preview.to);
    field(QCoreApplication::translate("ReadableMessage", "Cc"), preview.cc);
    field(QCoreApplication::translate("ReadableMessage", "Subject"), preview.subject);
    field(QCoreApplication::translate("ReadableMessage", "Date"),
          preview.date.isEmpty() ? QString() : LocalDate(preview.date));
    page += '\n';
    page += BrokenLongLines(preview.textIsHtml ? TextOfHtml(preview.text) : preview.text);
    if (!page.endsWith('\n'))
        page += '\n';
    if (!preview.textComplete)
        page +=
            QString("\n%1\n").arg(QCoreApplication::translate("ReadableMessage", kRestNotFetched));
    if (!preview.attachments.empty())
    {
        page += '\n' + QCoreApplication::translate("ReadableMessage", "Attachments:") + '\n';
        for (const CAttachmentInfo& attachment : preview.attachments)
        {
            const QString name = attachment.name.isEmpty()
                                     ? QCoreApplication::translate("ReadableMessage", "(no name)")
                                     : attachment.name;
            page += QString("    %1 (%2, %3)\n").arg(name, attachment.type, SizeAsSent(attachment));
        }
        if (preview.moreAttachments > 0)
            page += "    " +
                    QCoreApplication::translate("ReadableMessage", "and %1 more")
                        .arg(preview.moreAttachments) +
                    '\n';
    }
    // Everything on the page came from the message.
    return WithoutDirectionControls(std::move(page));
}

QByteArray HtmlPageContent(const CMessagePreview& preview, const QByteArray& trimmedText)
{
    if (preview.hasHtml)
        return kUtf8Mark.toByteArray() + preview.html.toUtf8();
    if (!preview.isMime && trimmedText.toLower().contains("<html"))
        return HtmlPiece(trimmedText);
    // Without an HTML part, the text is a plain part's.
    return kUtf8Mark.toByteArray() + "<pre style=\"white-space: pre-wrap\">" +
           BrokenLongLines(preview.text).toHtmlEscaped().toUtf8() + "</pre>";
}
