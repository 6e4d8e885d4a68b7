#include "mailbox/MessageInfo.h"

#include "mailbox/Unsubscribe.h"

#include "mailbox/JunkSignals.h"

#include <QCoreApplication>
#include <QLocale>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

// A million records should cost no more than 8 MB.
static_assert(sizeof(CMessageInfo) <= 8);

namespace
{
quint64 g_nHeaderEdits = 0;
} // namespace

quint64 HeaderEditCount()
{
    return g_nHeaderEdits;
}

void CountHeaderEdit()
{
    ++g_nHeaderEdits;
}

const QByteArray& SizeUnit(int index)
{
    // Shared texts: handing one out costs no allocation.
    static const QByteArray units[kSizeUnitCount] = {
        QT_TRANSLATE_NOOP("SizeUnit", "Bytes"), QT_TRANSLATE_NOOP("SizeUnit", "KB"),
        QT_TRANSLATE_NOOP("SizeUnit", "MB"), QT_TRANSLATE_NOOP("SizeUnit", "GB")};
    return units[index >= 0 && index < kSizeUnitCount ? index : 0];
}

QString SizeUnitName(int index)
{
    return QCoreApplication::translate("SizeUnit", SizeUnit(index).constData());
}

QString SizeText(int64_t size)
{
    int unit = 0;
    const int64_t shown = ScaleToUnit(size, unit);
    return QLocale().toString(qlonglong(shown)) + ' ' + SizeUnitName(unit);
}

namespace
{
// The next line of text from pos, without its line end; pos moves past it.
[[gnu::always_inline]] inline QByteArrayView NextLine(QByteArrayView text, qsizetype& pos)
{
    const void* found = pos < text.size()
                            ? std::memchr(text.data() + pos, '\n', size_t(text.size() - pos))
                            : nullptr;
    const qsizetype lf = found ? static_cast<const char*>(found) - text.data() : -1;
    const qsizetype end = lf < 0 ? text.size() : lf;
    QByteArrayView line = text.sliced(pos, end - pos);
    if (line.endsWith('\r'))
        line.chop(1);
    pos = lf < 0 ? text.size() : lf + 1;
    return line;
}

// Whether a header's name is the given one, in lower-case letters, in any
// case: a letter's case is its 0x20 bit.
// Header names are told apart without regard to case: the bit that makes
// a letter small is set on both sides (it is set already on '-' and the
// digits).
bool IsNamed(QByteArrayView name, QByteArrayView wanted)
{
    if (name.size() != wanted.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i)
    {
        if ((name[i] | 0x20) != (wanted[i] | 0x20))
            return false;
    }
    return true;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A part of block as a QByteArray of its own that shares block's memory:
// no copy, and the memory lives while any part does. Changing a part
// copies it first, as with any shared QByteArray.
QByteArray SharedPart(QByteArray& block, qsizetype offset, qsizetype size)
{
    QByteArray::DataPointer part = block.data_ptr(); // one more reference
    part.ptr += offset;
    part.size = size;
    return QByteArray(std::move(part));
}
} // namespace

namespace
{
// Whether a MIME header's value begins with the token (its type, or its
// disposition), in any case.
bool IsToken(QByteArrayView value, QByteArrayView token)
{
    const QByteArrayView first =
        value.first(value.indexOf(';') < 0 ? value.size() : value.indexOf(';'));
    return first.trimmed().compare(token, Qt::CaseInsensitive) == 0;
}
} // namespace

bool ParseHeaders(const QByteArray& text, CMessageHeaders& headers)
{
    const QByteArrayView all(text);
    qsizetype pos = 0;
    NextLine(all, pos); // the command
    NextLine(all, pos); // the status line
    return ParseHeaderBlock(all.sliced(pos), headers);
}

namespace
{
// The header fields read, in the order of the values they fill.
enum Field
{
    kFrom,
    kTo,
    kSubject,
    kDate,
    kFirstJunk,
    kContentType = kFirstJunk + kJunkHeaderCount,
    kDisposition,
    kFieldCount
};
constexpr auto kNames = []
{
    std::array<QByteArrayView, kFieldCount> names = {"from", "to", "subject", "date"};
    for (int i = 0; i < kJunkHeaderCount; ++i)
        names[size_t(kFirstJunk + i)] = kJunkHeaderNames[i].name;
    names[kContentType] = "content-type";
    names[kDisposition] = "content-disposition";
    return names;
}();
} // namespace

QByteArrayList DetailsFieldNames()
{
    QByteArrayList names;
    for (const QByteArrayView name : kNames)
        names.append(name.toByteArray());
    names += UnsubscribeFieldNames();
    return names;
}

bool ParseHeaderBlock(QByteArrayView header, CMessageHeaders& headers)
{
    // The header block, up to the first empty line. A header's name stands at
    // the start of a line and is matched without regard to case; its value
    // starts after the colon and the blanks that follow it, and goes on over
    // the lines that begin with a blank (each such line break and its
    // blanks read as one space). The first of two same headers wins; one
    // that is missing leaves its field as it was.
    // Each value as the parts of the text it is made of: its first line's,
    // then one for each folded line. A value's parts follow each other.
    struct Part
    {
        int field;
        QByteArrayView bytes;
    };
    QVarLengthArray<Part, 16> parts;
    bool found[kFieldCount] = {};
    const QByteArrayView all(header);
    qsizetype pos = 0;
    int current = -1;
    while (pos < all.size())
    {
        const QByteArrayView line = NextLine(all, pos);
        if (line.isEmpty())
            break;
        if (IsBlank(line.front()))
        {
            if (current >= 0)
            {
                qsizetype start = 0;
                while (start < line.size() && IsBlank(line[start]))
                    ++start;
                parts.append({current, line.sliced(start)});
            }
            continue;
        }
        current = -1;
        const void* colonAt = std::memchr(line.data(), ':', size_t(line.size()));
        const qsizetype colon = colonAt ? static_cast<const char*>(colonAt) - line.data() : -1;
        if (colon <= 0)
            continue;
        const QByteArrayView name = line.first(colon);
        for (int field = 0; field < kFieldCount; ++field)
        {
            if (found[field] || !IsNamed(name, kNames[field]))
                continue;
            qsizetype start = colon + 1;
            while (start < line.size() && IsBlank(line[start]))
                ++start;
            parts.append({field, line.sliced(start)});
            found[field] = true;
            current = field;
            break;
        }
    }
    if (parts.isEmpty())
        return false;

    // The values shown go into one block, each followed by a '\0' as any
    // QByteArray's bytes are, and become parts of it: one allocation for a
    // record instead of one for each value. The junk headers are read here
    // and only their mark and verdicts kept.
    qsizetype blockSize = 0;
    for (const Part& part : parts)
    {
        if (part.field < kFirstJunk)
            blockSize += part.bytes.size() + 1; // a '\0' after the first, a space before the rest
    }
    QByteArray block(blockSize, Qt::Uninitialized);
    qsizetype offsets[kFirstJunk] = {};
    qsizetype sizes[kFirstJunk] = {};
    CJunkHeaders junk;
    // Of the MIME headers, only their first token counts.
    QByteArrayView mime[2];
    char* const to = block.data();
    qsizetype at = 0; // where the '\0' of the value written last is
    bool written = false;
    int last = -1;
    for (const Part& part : parts)
    {
        const bool continued = part.field == last;
        last = part.field;
        if (part.field >= kContentType)
        {
            QByteArrayView& value = mime[part.field - kContentType];
            if (value.trimmed().isEmpty())
                value = part.bytes;
            continue;
        }
        if (part.field >= kFirstJunk)
        {
            QByteArray& value = junk.*kJunkHeaderNames[part.field - kFirstJunk].field;
            if (continued)
                value += ' ';
            value += part.bytes;
            continue;
        }
        if (continued)
            to[at++] = ' ';
        else
        {
            if (written)
                ++at; // past the '\0' of the value before
            written = true;
            offsets[part.field] = at;
        }
        std::memcpy(to + at, part.bytes.data(), size_t(part.bytes.size()));
        at += part.bytes.size();
        sizes[part.field] = at - offsets[part.field];
        to[at] = '\0';
    }

    QByteArray* const shown[kFirstJunk] = {&headers.m_strFrom, &headers.m_strTo,
                                           &headers.m_strSubject, &headers.m_strDate};
    for (int field = 0; field < kFirstJunk; ++field)
    {
        if (found[field])
            *shown[field] = SharedPart(block, offsets[field], sizes[field]);
    }
    if (!junk.IsEmpty())
    {
        headers.m_strJunk = JunkMark(junk);
        headers.m_strVerdicts = JunkVerdicts(junk);
    }
    headers.m_bAttachment = IsToken(mime[0], "multipart/mixed") || IsToken(mime[1], "attachment");
    return true;
}
