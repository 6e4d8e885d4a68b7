// The main window's list rows as the filter sees them: what it reads of
// each record, gathered once per change of the records' texts, and the rows
// it lets through.
#include "app/MessageRows.h"

#include "app/FoldedText.h"

#include <string_view>

namespace
{
// The columns the filter looks in.
constexpr int kFilteredColumns[] = {CMessageRows::kFrom, CMessageRows::kTo, CMessageRows::kSubject};
} // namespace

void CMessageRows::SetFilter(const QString& text)
{
    m_filter.clear();
    AppendFilterText(text, m_filter);
}

void CMessageRows::UpdateHaystack()
{
    if (m_haystackStamp == Now())
        return;
    UpdateTexts();
    m_haystack.clear();
    m_haystackEnds.clear();
    m_haystackEnds.reserve(size_t(m_messages.GetCount()));
    for (POSITION pos = m_messages.GetHeadPosition(); pos;)
    {
        const CMessageInfo& record = m_messages.GetNext(pos);
        if (m_messages.HasHeaders(record))
        {
            for (const int column : kFilteredColumns)
            {
                // A line break between the columns: what is typed matches
                // within one of them, never across two.
                // Only a value that needed decoding is looked up: a lookup
                // in a large table costs more than the value's bytes.
                // Only a value's beginning, as much as a column shows: a
                // hostile kilobyte-long subject must not slow every key.
                const QByteArray* raw = HeaderOf(record, column);
                if (!NeedsDecoding(*raw))
                    AppendAsciiFilterText(raw->left(kMostFilteredChars), m_haystack);
                else if (const auto decoded = m_decoded.constFind(raw); decoded != m_decoded.cend())
                    AppendFilterText(QStringView(*decoded).left(kMostFilteredChars), m_haystack);
                m_haystack += '\n';
            }
        }
        m_haystackEnds.push_back(m_haystack.size());
    }
    m_haystackStamp = Now();
}

void CMessageRows::Refilter()
{
    m_shown.clear();
    if (m_filter.empty())
        return;
    UpdateHaystack();
    const std::string_view filter(m_filter);
    // No value holds a line break (folded lines are joined): such a text,
    // pasted, is in none of them, whatever the line breaks between the
    // columns here would say.
    if (filter.find('\n') != std::string_view::npos)
        return;
    const int count = static_cast<int>(m_messages.GetCount());
    for (int row = 0; row < count; ++row)
    {
        const int index = m_order.empty() ? row : m_order[size_t(row)];
        const size_t start = index == 0 ? 0 : m_haystackEnds[size_t(index) - 1];
        const std::string_view texts(m_haystack.data() + start,
                                     m_haystackEnds[size_t(index)] - start);
        if (texts.find(filter) != std::string_view::npos)
            m_shown.push_back(index);
    }
}
