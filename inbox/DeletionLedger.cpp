/*
 * Keeps the marks in a hash map from message number to mark, so that marking, unmarking and lookup
 * go by key; Marks sorts a copy for readers who need order.
 */
#include "inbox/DeletionLedger.h"

#include <algorithm>

void CDeletionLedger::Clear(const QByteArray& accountId)
{
    m_strAccountId = accountId;
    m_marks.clear();
}

void CDeletionLedger::Mark(uint32_t number, CDeletionMark mark)
{
    // A second mark on the same number replaces the first, its author and rule alike.
    m_marks[number] = std::move(mark);
}

void CDeletionLedger::Unmark(uint32_t number)
{
    m_marks.erase(number);
}

// The pointer is into the map: Unmark of that number, or Clear, ends it.
const CDeletionMark* CDeletionLedger::Find(uint32_t number) const
{
    const auto found = m_marks.find(number);
    return found == m_marks.end() ? nullptr : &found->second;
}

std::vector<uint32_t> CDeletionLedger::MarkedByRules() const
{
    std::vector<uint32_t> numbers;
    for (const auto& [number, mark] : m_marks)
        if (mark.by == CDeletionMark::By::Rule)
            numbers.push_back(number);
    return numbers;
}

std::vector<std::pair<uint32_t, CDeletionMark>> CDeletionLedger::Marks() const
{
    std::vector<std::pair<uint32_t, CDeletionMark>> marks(m_marks.begin(), m_marks.end());
    std::sort(marks.begin(), marks.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return marks;
}
