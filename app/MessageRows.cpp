#include "app/MessageRows.h"

#include "mailbox/HeaderText.h"
#include "mailbox/MailDate.h"
#include "platform/ui/DisplayText.h"

#include <algorithm>
#include <numeric>
#include <variant>

namespace
{

const QByteArray* HeaderOf(const CMessageInfo& record, int column)
{
    switch (column)
    {
    case CMessageRows::kFrom:
        return &record.m_strFrom;
    case CMessageRows::kTo:
        return &record.m_strTo;
    case CMessageRows::kSubject:
        return &record.m_strSubject;
    case CMessageRows::kSent:
        return &record.m_strDate;
    default:
        return nullptr;
    }
}

// Plain ASCII is shown as it stands, which costs a copy and nothing more.
bool NeedsDecoding(const QByteArray& raw)
{
    return raw.contains("=?") ||
           std::any_of(raw.begin(), raw.end(), [](char c) { return uchar(c) >= 0x80; });
}
} // namespace

QString CMessageRows::CellText(const CMessageInfo& record, int column) const
{
    switch (column)
    {
    case kNumber:
        return QString::number(record.m_nNumber);
    case kSize:
        return QString::number(record.m_nDisplaySize) + ' ' + ToDisplay(record.m_strUnit);
    default:
        break;
    }
    const QByteArray* raw = HeaderOf(record, column);
    if (!raw)
        return {};
    if (const auto decoded = m_decoded.constFind(raw); decoded != m_decoded.cend())
        return *decoded;
    return DecodeHeaderText(*raw);
}

void CMessageRows::DecodeTexts()
{
    m_decoded.clear();
    m_decoded.reserve(m_messages.GetCount());
    for (POSITION pos = m_messages.GetHeadPosition(); pos;)
    {
        const CMessageInfo& record = m_messages.GetNext(pos);
        for (int column = kFrom; column <= kSent; ++column)
        {
            const QByteArray* raw = HeaderOf(record, column);
            if (NeedsDecoding(*raw))
                m_decoded.insert(raw, DecodeHeaderText(*raw));
        }
    }
}

void CMessageRows::SetSortOrder(int column, bool ascending)
{
    m_nSortColumn = column;
    m_bAscending = ascending;
}

void CMessageRows::ClearSort()
{
    m_nSortColumn = -1;
    m_order.clear();
}

void CMessageRows::Resort()
{
    m_order.clear();
    if (m_nSortColumn < 0)
        return;
    // One key per record, made once, then the indexes sorted by it; equal
    // keys keep list order.
    using Key = std::variant<int64_t, QString>;
    std::vector<Key> keys;
    keys.reserve(size_t(m_messages.GetCount()));
    for (POSITION pos = m_messages.GetHeadPosition(); pos;)
    {
        const CMessageInfo& record = m_messages.GetNext(pos);
        switch (m_nSortColumn)
        {
        case kNumber:
            keys.emplace_back(int64_t(record.m_nNumber));
            break;
        case kSize:
            keys.emplace_back(int64_t(record.m_nSize));
            break;
        case kSent:
            // Values that name no time sort before all others.
            keys.emplace_back(MailDateTime(record.m_strDate));
            break;
        default:
            keys.emplace_back(CellText(record, m_nSortColumn).toCaseFolded());
            break;
        }
    }
    m_order.resize(keys.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    std::stable_sort(m_order.begin(), m_order.end(),
                     [&](int a, int b) {
                         return m_bAscending ? keys[size_t(a)] < keys[size_t(b)]
                                             : keys[size_t(b)] < keys[size_t(a)];
                     });
}

POSITION CMessageRows::At(int row) const
{
    if (m_order.empty())
        return m_messages.FindIndex(row);
    // An order made for other records than these shows nothing.
    if (row < 0 || size_t(row) >= m_order.size() || m_order.size() != size_t(m_messages.GetCount()))
        return nullptr;
    return m_messages.FindIndex(m_order[size_t(row)]);
}

QString CMessageRows::Text(int row, int column) const
{
    const POSITION pos = At(row);
    return pos ? CellText(m_messages.GetAt(pos), column) : QString();
}

int CMessageRows::Image(int row) const
{
    const POSITION pos = At(row);
    return pos ? ImageOf(m_messages.GetAt(pos)) : kImageMessage;
}

quintptr CMessageRows::Data(int row) const
{
    return reinterpret_cast<quintptr>(At(row));
}
