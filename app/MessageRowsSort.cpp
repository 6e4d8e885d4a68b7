// The main window's list rows in the order of a column: one key a record,
// made once per change of the records' texts, and both directions from one
// sort, equal keys keeping list order.
#include "app/MessageRows.h"

#include "mailbox/MailDate.h"

#include <QCollator>
#include <QLocale>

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
    // keys keep list order.
    const size_t count = size_t(m_messages.GetCount());
    const bool byText = m_nSortColumn != kNumber && m_nSortColumn != kSize &&
                        m_nSortColumn != kSent && m_nSortColumn != kAttachment;
    std::vector<int64_t> numbers;
    // Texts sort as the user's language sorts them ("Årsmøde" among the
    // A's in English, after Z in Danish), without regard to case; the
    // junk column's unmarked rows after every mark.
    struct CTextKey
    {
        bool last;
        QCollatorSortKey key;
        bool operator<(const CTextKey& other) const
        {
            return last != other.last ? other.last : key.compare(other.key) < 0;
        }
    };
    std::vector<CTextKey> texts;
    // The C locale (no language set) would compare code points: the
    // common rules of all languages stand in for it.
    const QLocale locale =
        QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    if (byText)
        texts.reserve(count);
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
        {
            // A value that needed decoding has its text made already (the
            // texts are up to date here); any other is plain ASCII.
            const QByteArray* raw =
                m_messages.HasHeaders(record) ? HeaderOf(record, m_nSortColumn) : nullptr;
            // Unmarked after every mark: the first click shows the junk.
            const bool last = m_nSortColumn == kJunk && (!raw || raw->isEmpty());
            QString text;
            if (raw && !last)
            {
                const auto decoded = m_decoded.constFind(raw);
                text = decoded != m_decoded.cend() ? *decoded : QString::fromLatin1(*raw);
            }
            texts.push_back({last, collator.sortKey(text)});
            break;
        }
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
        sortBy(texts);
    else
        sortBy(numbers);
    m_keyedStamp = Now();
    m_nKeyedColumn = m_nSortColumn;
}
