#include "mailbox/MessageInfo.h"

CMessageInfo::CMessageInfo(int32_t number, int32_t size) : m_nNumber(number), m_nSize(size)
{
    ScaleSize();
}

void CMessageInfo::ScaleSize()
{
    m_nDisplaySize = ScaleToUnit(m_nSize, m_strUnit);
}

void CMessageInfo::ParseHeaders(const QByteArray& text)
{
    // The first occurrence of each key wins, wherever it stands, and the
    // character after the key (the space after the colon, as mail programs
    // write it) is skipped whatever it is.
    struct Field
    {
        QByteArray* value;
        const char* key;
        qsizetype skip;
    };
    const Field fields[] = {{&m_strFrom, "From:", 6},
                            {&m_strTo, "To:", 4},
                            {&m_strSubject, "Subject:", 9},
                            {&m_strDate, "Date:", 6}};
    for (const Field& field : fields)
    {
        const qsizetype match = text.indexOf(field.key);
        if (match < 0)
            continue;
        const qsizetype cr = text.indexOf('\r', match);
        if (cr < 0)
            continue;
        const qsizetype start = match + field.skip;
        *field.value = start < cr ? text.mid(start, cr - start) : QByteArray();
    }
}
