#include "MessageInfo.h"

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
    // character after the key is skipped whatever it is. That is how the
    // fields have always been filled, and users know the columns this way.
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
