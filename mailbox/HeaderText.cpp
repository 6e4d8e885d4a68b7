#include "mailbox/HeaderText.h"

#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iconv.h>

namespace
{
// RFC 2047 allows 75 characters; some mailers write longer words, which
// are read as well.
constexpr qsizetype kMaxEncodedWord = 256;

// False when the bytes are not valid UTF-8.
bool DecodeUtf8(QByteArrayView bytes, QString& text)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    text = utf8.decode(bytes);
    return !utf8.hasError();
}

// Bytes outside any encoded word: UTF-8 when they are valid UTF-8, else
// Latin-1, in which every byte is a character.
QString DecodeEightBit(QByteArrayView bytes)
{
    QString text;
    return DecodeUtf8(bytes, text) ? text : QString::fromLatin1(bytes);
}

// bytes in charset, through the system's converters; false when the
// charset is unknown or the bytes are not valid in it.
bool ConvertCharset(const QByteArray& charset, const QByteArray& bytes, QString& text)
{
    // A charset's name is a token of printable ASCII (RFC 2047): a NUL in
    // it would end the name early for the converter, and an empty one
    // stands for the locale's own charset.
    const bool token =
        std::all_of(charset.begin(), charset.end(), [](char c) { return c > ' ' && c < '\x7f'; });
    if (!token)
        return false;
    const QByteArray name = charset.toLower();
    if (name == "utf-8" || name == "utf8" || name == "us-ascii")
        return DecodeUtf8(bytes, text);
    if (name == "iso-8859-1" || name == "latin1")
    {
        text = QString::fromLatin1(bytes);
        return true;
    }
    const iconv_t converter = ::iconv_open("UTF-8", name.constData());
    if (converter == iconv_t(-1))
        return false;
    QByteArray in = bytes;
    QByteArray out(bytes.size() * 4 + 16, Qt::Uninitialized);
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t result = ::iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    ::iconv_close(converter);
    if (result == size_t(-1))
        return false;
    out.truncate(out.size() - qsizetype(outLeft));
    text = QString::fromUtf8(out);
    return true;
}

// Q encoding: "_" is a space, "=XX" a byte in hexadecimal.
bool DecodeQ(QByteArrayView text, QByteArray& bytes)
{
    bytes.clear();
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '_')
        {
            bytes += ' ';
        }
        else if (c == '=')
        {
            // Exactly two hexadecimal digits: no sign, no space.
            if (i + 2 >= text.size() || !std::isxdigit(uchar(text[i + 1])) ||
                !std::isxdigit(uchar(text[i + 2])))
                return false;
            bytes += char(QByteArrayView(text.sliced(i + 1, 2)).toInt(nullptr, 16));
            i += 2;
        }
        else
        {
            bytes += c;
        }
    }
    return true;
}

// One encoded word =?charset?encoding?text?= at the start of rest: its
// length and its text, or 0 when rest does not start with a word that can
// be decoded.
qsizetype DecodeWord(QByteArrayView rest, QString& text)
{
    if (!rest.startsWith("=?"))
        return 0;
    // The word's end is looked for within a word's length only, so that a
    // text of many word starts is decoded in linear time.
    rest = rest.first(std::min(rest.size(), kMaxEncodedWord));
    const qsizetype q1 = rest.indexOf('?', 2);
    if (q1 < 0 || q1 + 2 >= rest.size() || rest[q1 + 2] != '?')
        return 0;
    const qsizetype end = rest.indexOf("?=", q1 + 3);
    if (end < 0)
        return 0;
    const QByteArrayView encoded = rest.sliced(q1 + 3, end - q1 - 3);
    if (encoded.contains(' ') || encoded.contains('?'))
        return 0;
    QByteArray charset = rest.sliced(2, q1 - 2).toByteArray();
    // RFC 2231 may add a language: "utf-8*en".
    if (const qsizetype star = charset.indexOf('*'); star >= 0)
        charset.truncate(star);
    QByteArray bytes;
    switch (rest[q1 + 1])
    {
    case 'B':
    case 'b':
    {
        const auto result = QByteArray::fromBase64Encoding(encoded.toByteArray(),
                                                           QByteArray::AbortOnBase64DecodingErrors);
        if (!result)
            return 0;
        bytes = *result;
        break;
    }
    case 'Q':
    case 'q':
        if (!DecodeQ(encoded, bytes))
            return 0;
        break;
    default:
        return 0;
    }
    if (charset.isEmpty() || !ConvertCharset(charset, bytes, text))
        return 0;
    return end + 2;
}
} // namespace

QString WithoutDirectionControls(QString text)
{
    text.removeIf(
        [](QChar c)
        { return (c >= u'\u202A' && c <= u'\u202E') || (c >= u'\u2066' && c <= u'\u2069'); });
    return text;
}

QString DecodeHeaderText(const QByteArray& raw)
{
    const bool ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return uchar(c) < 0x80; });
    if (ascii && !raw.contains("=?"))
        return QString::fromLatin1(raw);

    QString text;
    const QByteArrayView all(raw);
    qsizetype plainStart = 0;
    qsizetype lastWordEnd = -1; // where the last decoded word ended
    for (qsizetype at = 0; at < all.size();)
    {
        QString word;
        const qsizetype length = all[at] == '=' ? DecodeWord(all.sliced(at), word) : 0;
        if (length == 0)
        {
            ++at;
            continue;
        }
        QByteArrayView between = all.sliced(plainStart, at - plainStart);
        // Only white space between two encoded words: it goes.
        const bool onlyBlanks =
            std::all_of(between.begin(), between.end(),
                        [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
        if (!(lastWordEnd == plainStart && onlyBlanks))
            text += DecodeEightBit(between);
        text += word;
        at += length;
        plainStart = lastWordEnd = at;
    }
    text += DecodeEightBit(all.sliced(plainStart));
    return WithoutDirectionControls(std::move(text));
}

QByteArray SenderAddress(QByteArrayView raw)
{
    // The value outside comments, for a mailbox without angle brackets.
    QByteArray bare;
    int comments = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < raw.size(); ++i)
    {
        const char c = raw[i];
        if (c == '\\' && (quoted || comments > 0))
        {
            if (quoted && i + 1 < raw.size())
                bare += raw.sliced(i, 2);
            ++i;
            continue;
        }
        if (comments > 0)
        {
            comments += c == '(' ? 1 : c == ')' ? -1 : 0;
            continue;
        }
        if (quoted)
        {
            bare += c;
            quoted = c != '"';
            continue;
        }
        switch (c)
        {
        case '(':
            comments = 1;
            break;
        case '"':
            quoted = true;
            bare += c;
            break;
        case '<':
        {
            const qsizetype close = raw.indexOf('>', i + 1);
            return close < 0 ? QByteArray()
                             : raw.sliced(i + 1, close - i - 1).trimmed().toByteArray().toLower();
        }
        case ',': // the first of several mailboxes
            return bare.trimmed().toLower();
        default:
            bare += c;
        }
    }
    return bare.trimmed().toLower();
}
