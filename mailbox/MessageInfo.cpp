#include "mailbox/MessageInfo.h"

CMessageInfo::CMessageInfo(int32_t number, int32_t size) : m_nNumber(number), m_nSize(size)
{
    ScaleSize();
}

void CMessageInfo::ScaleSize()
{
    m_nDisplaySize = ScaleToUnit(m_nSize, m_strUnit);
}

namespace
{
// The next line of text from pos, without its line end; pos moves past it.
QByteArrayView NextLine(QByteArrayView text, qsizetype& pos)
{
    const qsizetype lf = text.indexOf('\n', pos);
    const qsizetype end = lf < 0 ? text.size() : lf;
    QByteArrayView line = text.sliced(pos, end - pos);
    if (line.endsWith('\r'))
        line.chop(1);
    pos = lf < 0 ? text.size() : lf + 1;
    return line;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
} // namespace

void CMessageInfo::ParseHeaders(const QByteArray& text)
{
    // The header block of a "top n 1" exchange: after the command and the
    // status line, up to the first empty line. A header's name stands at
    // the start of a line and is matched without regard to case; its value
    // starts after the colon and the blanks that follow it, and goes on over
    // the lines that begin with a blank (each such line break and its
    // blanks read as one space). The first of two same headers wins; one
    // that is missing leaves its field as it was.
    struct Field
    {
        QByteArray* value;
        QByteArrayView name;
        bool found;
    };
    Field fields[] = {{&m_strFrom, "from", false},
                      {&m_strTo, "to", false},
                      {&m_strSubject, "subject", false},
                      {&m_strDate, "date", false}};
    const QByteArrayView all(text);
    qsizetype pos = 0;
    NextLine(all, pos); // the command
    NextLine(all, pos); // the status line
    Field* current = nullptr;
    while (pos < all.size())
    {
        const QByteArrayView line = NextLine(all, pos);
        if (line.isEmpty())
            break;
        if (IsBlank(line.front()))
        {
            if (current)
            {
                qsizetype start = 0;
                while (start < line.size() && IsBlank(line[start]))
                    ++start;
                *current->value += ' ';
                *current->value += line.sliced(start);
            }
            continue;
        }
        current = nullptr;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArrayView name = line.first(colon);
        for (Field& field : fields)
        {
            if (field.found || name.compare(field.name, Qt::CaseInsensitive) != 0)
                continue;
            qsizetype start = colon + 1;
            while (start < line.size() && IsBlank(line[start]))
                ++start;
            *field.value = line.sliced(start).toByteArray();
            field.found = true;
            current = &field;
            break;
        }
    }
}
