// GLib's headers name members "signals", which Qt's keywords would spell
// otherwise: GMime comes first.
#include <gmime/gmime.h>

#include "mailbox/MessagePreview.h"

#include <memory>

namespace
{
// The transcript's line end.
constexpr QByteArrayView kCrLf("\r\n");

struct CUnrefObject
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using GPtr = std::unique_ptr<T, CUnrefObject>;

struct CFreeText
{
    void operator()(char* text) const { g_free(text); }
};
using GText = std::unique_ptr<char, CFreeText>;

void InitGMime()
{
    static const bool done = []
    {
        g_mime_init();
        return true;
    }();
    (void)done;
}

// A decoded text of GMime's (UTF-8), cut to limit characters; a cut one
// says so by a trailing ellipsis and in shortened.
QString Bounded(const char* utf8, qsizetype limit, bool& shortened)
{
    if (!utf8)
        return {};
    // A character is at most four bytes: more than that is never read.
    const qsizetype bytes = qsizetype(qstrnlen(utf8, size_t(limit) * 4 + 4));
    QString text = QString::fromUtf8(utf8, bytes);
    if (text.size() > limit)
    {
        // Never between the two halves of a character beyond the BMP.
        text.truncate(text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit);
        text += QChar(0x2026);
        shortened = true;
    }
    return text;
}

QString Addresses(InternetAddressList* list, bool& shortened)
{
    if (!list || internet_address_list_length(list) == 0)
        return {};
    const GText text(internet_address_list_to_string(list, nullptr, false));
    return Bounded(text.get(), kPreviewValueLimit, shortened);
}

// What GMime noticed on its way: only a multipart cut short matters here.
void OnParserWarning(gint64, GMimeParserWarning code, const gchar*, gpointer truncated)
{
    if (code == GMIME_WARN_TRUNCATED_MESSAGE)
        *static_cast<bool*>(truncated) = true;
}

// The bytes a part was sent as (its encoded content).
qint64 EncodedSize(GMimePart* part)
{
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    GMimeStream* stream = content ? g_mime_data_wrapper_get_stream(content) : nullptr;
    const gint64 length = stream ? g_mime_stream_length(stream) : 0;
    return length > 0 ? length : 0;
}

QString MimeType(GMimeObject* object, bool& shortened)
{
    const GText type(g_mime_content_type_get_mime_type(g_mime_object_get_content_type(object)));
    return Bounded(type.get(), kPreviewTypeLimit, shortened).toLower();
}

// The leaves of the MIME tree in the order they were sent: every part
// that is not a multipart. A message/rfc822 part is a leaf: what it holds
// is an attachment's business.
std::vector<GMimeObject*> Leaves(GMimeObject* root, int limit)
{
    std::vector<GMimeObject*> leaves;
    // Depth first, without recursion: nesting is the sender's to choose.
    std::vector<GMimeObject*> pending{root};
    while (!pending.empty() && int(leaves.size()) < limit)
    {
        GMimeObject* object = pending.back();
        pending.pop_back();
        if (GMIME_IS_MULTIPART(object))
        {
            auto* multipart = GMIME_MULTIPART(object);
            for (int i = g_mime_multipart_get_count(multipart) - 1; i >= 0; --i)
                pending.push_back(g_mime_multipart_get_part(multipart, i));
        }
        else
            leaves.push_back(object);
    }
    return leaves;
}

// Parts past this many are neither read nor listed: mail of thousands of
// parts is a weapon, not a letter.
constexpr int kLeafLimit = 10000;
} // namespace

void EstimateCutAttachment(CMessagePreview& preview, qint64 fetched, qint64 sizeOnServer)
{
    if (preview.whole || preview.attachments.empty() || sizeOnServer <= fetched)
        return;
    CAttachmentInfo& last = preview.attachments.back();
    if (last.cut && preview.moreAttachments == 0)
        last.sizeOnServer = last.size + (sizeOnServer - fetched);
}

CMessagePreview ReadMessagePreview(const QByteArray& message, bool whole)
{
    InitGMime();
    CMessagePreview preview;
    preview.whole = whole;
    // Until a text part says otherwise: all there is of a message read
    // whole was read, an empty one too.
    preview.textComplete = whole;

    const GPtr<GMimeStream> stream(
        g_mime_stream_mem_new_with_buffer(message.constData(), size_t(message.size())));
    const GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MESSAGE);
    GMimeParserOptions* options = g_mime_parser_options_new();
    bool truncated = false;
    g_mime_parser_options_set_warning_callback(options, OnParserWarning, &truncated);
    const GPtr<GMimeMessage> parsed(g_mime_parser_construct_message(parser.get(), options));
    g_mime_parser_options_free(options);
    if (!parsed)
        return preview;

    GMimeMessage* mail = parsed.get();
    bool& shortened = preview.shortened;
    preview.from = Addresses(g_mime_message_get_from(mail), shortened);
    preview.to = Addresses(g_mime_message_get_to(mail), shortened);
    preview.cc = Addresses(g_mime_message_get_cc(mail), shortened);
    preview.subject = Bounded(g_mime_message_get_subject(mail), kPreviewValueLimit, shortened);
    if (const char* date = g_mime_object_get_header(GMIME_OBJECT(mail), "Date"))
        preview.date = QByteArray(date).left(kPreviewValueLimit);

    GMimeObject* root = g_mime_message_get_mime_part(mail);
    if (!root)
        return preview;
    preview.isMime = g_mime_object_get_header(GMIME_OBJECT(mail), "Content-Type") != nullptr ||
                     g_mime_object_get_header(root, "Content-Type") != nullptr;

    const std::vector<GMimeObject*> leaves = Leaves(root, kLeafLimit);
    // Of a multipart, every part but the last one read was closed by its
    // boundary; the last one was too when GMime met the closing one.
    const auto complete = [&](size_t index)
    { return whole || (GMIME_IS_MULTIPART(root) && (!truncated || index + 1 < leaves.size())); };
    GMimeTextPart* plain = nullptr;
    GMimeTextPart* html = nullptr;
    size_t plainIndex = 0;
    size_t htmlIndex = 0;
    for (size_t i = 0; i < leaves.size(); ++i)
    {
        GMimeObject* leaf = leaves[i];
        const bool text = GMIME_IS_TEXT_PART(leaf) && !g_mime_part_is_attachment(GMIME_PART(leaf));
        GMimeContentType* type = g_mime_object_get_content_type(leaf);
        if (text && !plain && g_mime_content_type_is_type(type, "text", "plain"))
        {
            plain = GMIME_TEXT_PART(leaf);
            plainIndex = i;
            continue;
        }
        if (text && !html && g_mime_content_type_is_type(type, "text", "html"))
        {
            html = GMIME_TEXT_PART(leaf);
            htmlIndex = i;
            continue;
        }
        // Other text parts written inline (a second plain part, a
        // calendar's) are no attachment a person would look for.
        if (text && g_mime_content_type_is_type(type, "text", "*") &&
            !g_mime_part_get_filename(GMIME_PART(leaf)))
            continue;
        if (int(preview.attachments.size()) >= kPreviewAttachmentLimit)
        {
            ++preview.moreAttachments;
            continue;
        }
        CAttachmentInfo attachment{{}, MimeType(leaf, shortened), 0, !complete(i)};
        if (GMIME_IS_PART(leaf))
        {
            attachment.name =
                Bounded(g_mime_part_get_filename(GMIME_PART(leaf)), kPreviewValueLimit, shortened);
            attachment.size = EncodedSize(GMIME_PART(leaf));
        }
        else if (GMIME_IS_MESSAGE_PART(leaf))
        {
            GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(leaf));
            if (inner)
                attachment.name =
                    Bounded(g_mime_message_get_subject(inner), kPreviewValueLimit, shortened);
        }
        preview.attachments.push_back(std::move(attachment));
    }

    if (html)
    {
        const GText text(g_mime_text_part_get_text(html));
        preview.html = Bounded(text.get(), kPreviewTextLimit, shortened);
        preview.hasHtml = true;
    }
    if (GMimeTextPart* readable = plain ? plain : html)
    {
        if (readable == html)
            preview.text = preview.html;
        else
        {
            const GText text(g_mime_text_part_get_text(readable));
            preview.text = Bounded(text.get(), kPreviewTextLimit, shortened);
        }
        preview.text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        preview.textIsHtml = readable == html;
        preview.textComplete = complete(readable == plain ? plainIndex : htmlIndex);
    }
    else
        preview.textComplete = whole;
    return preview;
}

QByteArray MessageOfTopAnswer(const QByteArray& transcript)
{
    qsizetype start = 0;
    for (int line = 0; line < 2; ++line)
    {
        const qsizetype end = transcript.indexOf(kCrLf, start);
        if (end < 0)
            return {};
        start = end + kCrLf.size();
    }
    qsizetype end = transcript.size();
    // The answer ends with its "." line, unless the connection failed.
    if (transcript.endsWith("\r\n.\r\n"))
        end -= 3;
    else if (end - start == 3 && transcript.endsWith(".\r\n"))
        end = start;
    return transcript.mid(start, end - start);
}

qsizetype BodyLineCount(const QByteArray& message)
{
    // The body begins after the first empty line; without one there is none.
    qsizetype body = 0;
    if (!message.startsWith(kCrLf))
    {
        body = message.indexOf("\r\n\r\n");
        if (body < 0)
            return 0;
        body += kCrLf.size();
    }
    const QByteArrayView rest = QByteArrayView(message).sliced(body + kCrLf.size());
    // A last line without its line end counts too.
    return rest.count(kCrLf) + (!rest.isEmpty() && !rest.endsWith(kCrLf) ? 1 : 0);
}
