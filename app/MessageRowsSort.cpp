// The main window's list rows in the order of a column: one key a record,
// made once per change of the records' texts, and both directions from one
// sort, equal keys keeping list order.
#include "app/MessageRows.h"

#include "app/FoldedText.h"
#include "mailbox/MailDate.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>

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
    Reorder();
    Refilter();
}

void CMessageRows::Reorder()
{
    if (m_nSortColumn < 0)
    {
        m_order.clear();
        return;
    }
    if (!m_order.empty() && m_orderStamp == Now() && m_nSortedColumn == m_nSortColumn &&
        m_bSortedAscending == m_bAscending)
        return;
    if (m_keyedStamp != Now() || m_nKeyedColumn != m_nSortColumn)
        SortUp();
    if (m_bAscending)
        m_order = m_ascending;
    else
    {
        // The groups of equal keys from the last, each still in list order.
        m_order.clear();
        m_order.reserve(m_ascending.size());
        for (size_t end = m_ascending.size(); end > 0;)
        {
            size_t start = end - 1;
            while (start > 0 && !m_groupStarts[start])
                --start;
            m_order.insert(m_order.end(), m_ascending.begin() + qsizetype(start),
                           m_ascending.begin() + qsizetype(end));
            end = start;
        }
    }
    m_orderStamp = Now();
    m_nSortedColumn = m_nSortColumn;
    m_bSortedAscending = m_bAscending;
}

void CMessageRows::SortUp()
{
    UpdateTexts();
    // One key per record, made once, then the indexes sorted by it; equal
    // keys keep list order. Texts compare as the UTF-8 of their case-folded
    // form, which orders them by code point.
    const size_t count = size_t(m_messages.GetCount());
    const bool byText = m_nSortColumn != kNumber && m_nSortColumn != kSize &&
                        m_nSortColumn != kSent && m_nSortColumn != kAttachment;
    std::vector<int64_t> numbers;
    // The texts' keys one after another in one buffer, which keeps them
    // close together while they are compared.
    std::string textKeys;
    std::vector<size_t> keyEnds;
    if (byText)
        keyEnds.reserve(count);
    else
        numbers.reserve(count);
    for (POSITION pos = m_messages.GetHeadPosition(); pos;)
    {
        const CMessageInfo& record = m_messages.GetNext(pos);
        switch (m_nSortColumn)
        {
        case kNumber:
            numbers.push_back(record.m_nNumber);
            break;
        case kSize:
            numbers.push_back(record.m_nSize);
            break;
        case kSent:
            // Values that name no time sort before all others.
            numbers.push_back(MailDateTime(m_messages.Headers(record).m_strDate));
            break;
        case kAttachment:
            // Marked first: the first click shows what carries files.
            numbers.push_back(m_messages.Headers(record).m_bAttachment ? 0 : 1);
            break;
        default:
            // A value that needed decoding has its text made already (the
            // texts are up to date here); any other is plain ASCII.
            if (const QByteArray* raw =
                    m_messages.HasHeaders(record) ? HeaderOf(record, m_nSortColumn) : nullptr;
                m_nSortColumn == kJunk && (!raw || raw->isEmpty()))
            {
                // Unmarked after every mark: the first click shows the junk.
                // No UTF-8 text holds this byte.
                textKeys += '\xFF';
            }
            else if (raw)
            {
                if (const auto decoded = m_decoded.constFind(raw); decoded != m_decoded.cend())
                    AppendFoldedKey(*decoded, textKeys);
                else
                    AppendFoldedKey(*raw, textKeys);
            }
            keyEnds.push_back(textKeys.size());
            break;
        }
    }
    m_ascending.resize(count);
    std::iota(m_ascending.begin(), m_ascending.end(), 0);
    const auto sortBy = [this](const auto& keys)
    {
        std::stable_sort(m_ascending.begin(), m_ascending.end(),
                         [&keys](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
        m_groupStarts.assign(m_ascending.size(), false);
        for (size_t i = 0; i < m_ascending.size(); ++i)
            m_groupStarts[i] =
                i == 0 || keys[size_t(m_ascending[i - 1])] < keys[size_t(m_ascending[i])];
    };
    if (byText)
    {
        std::vector<std::string_view> texts;
        texts.reserve(count);
        for (size_t i = 0, start = 0; i < count; start = keyEnds[i++])
            texts.emplace_back(textKeys.data() + start, keyEnds[i] - start);
        sortBy(texts);
    }
    else
        sortBy(numbers);
    m_keyedStamp = Now();
    m_nKeyedColumn = m_nSortColumn;
}
