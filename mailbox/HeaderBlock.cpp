/*
 * Scans the raw header block line by line on each request and hands every unfolded field to a
 * callback, which collects the values of a name, stops at the first match or lists the names. One
 * scanner serves all three queries, so they agree on folding and on where the header ends.
 */
#include "mailbox/HeaderBlock.h"

#include <functional>

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Each field of block: its name and its value unfolded, until the empty
// line that ends the header. each gives false to stop.
void ForEachField(QByteArrayView block,
                  const std::function<bool(QByteArrayView, const QByteArray&)>& each)
{
    QByteArrayView name;
    QByteArray value;
    bool open = false;
    // A field is handed over only when the next line that is not folded arrives or the header
    // ends, since folded lines may still add to its value. With no field open this gives true, so
    // the scan goes on.
    const auto flush = [&] { return !open || each(name, value); };
    for (qsizetype pos = 0; pos < block.size();)
    {
        qsizetype end = block.indexOf('\n', pos);
        if (end < 0)
            end = block.size();
        QByteArrayView line = block.sliced(pos, end - pos);
        // Without a final line feed, end is block.size(), so pos passes it and the loop stops.
        pos = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            break;
        if (IsBlank(line.front()))
        {
            // A folded line after one that was no field is dropped. "Subject: a" followed by a tab
            // and "b" gives "a b".
            if (open)
            {
                qsizetype start = 0;
                while (start < line.size() && IsBlank(line[start]))
                    ++start;
                value += ' ';
                value += line.sliced(start);
            }
            continue;
        }
        // This has to come before name and value are overwritten below.
        if (!flush())
            return;
        const qsizetype colon = line.indexOf(':');
        // A line without a colon, or with nothing before it, is no field.
        open = colon > 0;
        if (!open)
            continue;
        name = line.first(colon);
        qsizetype start = colon + 1;
        while (start < line.size() && IsBlank(line[start]))
            ++start;
        value = line.sliced(start).toByteArray();
    }
    // The last field has no line after it to hand it over.
    flush();
}
} // namespace

QByteArrayList CHeaderBlock::Fields(QByteArrayView name) const
{
    QByteArrayList values;
    ForEachField(m_block,
                 [&](QByteArrayView field, const QByteArray& value)
                 {
                     if (field.compare(name, Qt::CaseInsensitive) == 0)
                         values.append(value);
                     return true;
                 });
    return values;
}

QByteArray CHeaderBlock::Field(QByteArrayView name) const
{
    QByteArray found;
    ForEachField(m_block,
                 [&](QByteArrayView field, const QByteArray& value)
                 {
                     if (field.compare(name, Qt::CaseInsensitive) != 0)
                         return true;
                     found = value;
                     return false;
                 });
    return found;
}

QByteArrayList CHeaderBlock::Names() const
{
    QByteArrayList names;
    ForEachField(m_block,
                 [&](QByteArrayView field, const QByteArray&)
                 {
                     names.append(field.toByteArray());
                     return true;
                 });
    return names;
}
