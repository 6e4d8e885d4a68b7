#include "app/MessageRows.h"

#include "platform/ui/DisplayText.h"

QString CMessageRows::CellText(const CMessageInfo& record, int column)
{
    switch (column)
    {
    case kNumber:
        return QString::number(record.m_nNumber);
    case kSize:
        return QString::number(record.m_nDisplaySize) + ' ' + ToDisplay(record.m_strUnit);
    case kFrom:
        return ToDisplay(record.m_strFrom);
    case kTo:
        return ToDisplay(record.m_strTo);
    case kSubject:
        return ToDisplay(record.m_strSubject);
    case kSent:
        return ToDisplay(record.m_strDate);
    default:
        return {};
    }
}

QString CMessageRows::Text(int row, int column) const
{
    const POSITION pos = m_messages.FindIndex(row);
    return pos ? CellText(m_messages.GetAt(pos), column) : QString();
}

int CMessageRows::Image(int row) const
{
    const POSITION pos = m_messages.FindIndex(row);
    return pos ? ImageOf(m_messages.GetAt(pos)) : kImageMessage;
}

quintptr CMessageRows::Data(int row) const
{
    return reinterpret_cast<quintptr>(m_messages.FindIndex(row));
}
