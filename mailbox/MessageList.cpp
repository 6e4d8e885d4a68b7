#include "mailbox/MessageList.h"

#include <algorithm>
#include <climits>
#include <vector>

POSITION CMessageList::AddTail(const CMessageInfo& record)
{
    CMessageNode& node = m_nodes.emplace_back(CMessageNode{record, nullptr});
    if (m_pTail)
        m_pTail->next = &node;
    else
        m_pHead = &node;
    m_pTail = &node;
    return &node;
}

void CMessageList::RemoveAll()
{
    m_nodes.clear();
    m_nodes.shrink_to_fit();
    m_pHead = m_pTail = nullptr;
}

POSITION CMessageList::FindIndex(qsizetype index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    // The deque holds the records in list order: no walk along the links.
    return const_cast<POSITION>(&m_nodes[static_cast<size_t>(index)]);
}

CMessageInfo& CMessageList::GetNext(POSITION& pos)
{
    CMessageInfo& record = pos->info;
    pos = pos->next;
    return record;
}

const CMessageInfo& CMessageList::GetNext(POSITION& pos) const
{
    const CMessageInfo& record = pos->info;
    pos = pos->next;
    return record;
}

namespace
{
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The leading decimal integer of text: white space skipped, an optional sign,
// then digits; 0 without digits. A value beyond 32 bits is held as the
// largest size rather than wrapping into a wrong or negative one.
int32_t LeadingInteger(const char* p, const char* end)
{
    while (p < end && IsSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    int64_t value = 0;
    bool overflow = false;
    for (; p < end && IsDigit(*p); ++p)
    {
        value = value * 10 + (*p - '0');
        if (value > INT32_MAX + int64_t(1))
        {
            overflow = true;
            break;
        }
    }
    if (negative)
        value = -value;
    if (overflow || value > INT32_MAX || value < INT32_MIN)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}
} // namespace

void ParseList(const QByteArray& text, CMessageList& messages)
{
    // Message n is read from the first line in the whole text that begins
    // with LF, n and a space, and the parse stops at the first n without such
    // a line. Rather than searching the text once for every n, one pass notes
    // where each number first stands; then the records are made in order.
    const char* const data = text.constData();
    const qsizetype size = text.size();
    // n can only be reached when 1 to n - 1 all have lines, so no n above the
    // number of LFs matters.
    const qsizetype lineCount = text.count('\n');
    std::vector<qsizetype> firstSpace(lineCount + 1, -1); // n -> its space
    std::vector<qsizetype> crs;                           // every CR, ascending
    constexpr int kMaxDigits = 10;
    for (qsizetype i = 0; i < size; ++i)
    {
        if (data[i] == '\r')
        {
            crs.push_back(i);
            continue;
        }
        if (data[i] != '\n')
            continue;
        // "%i" of a positive n: no sign, no leading zero.
        qsizetype j = i + 1;
        if (j >= size || data[j] < '1' || data[j] > '9')
            continue;
        int64_t n = 0;
        while (j < size && IsDigit(data[j]) && j - i <= kMaxDigits)
            n = n * 10 + (data[j++] - '0');
        if (j < size && data[j] == ' ' && n <= lineCount && firstSpace[n] < 0)
            firstSpace[n] = j;
    }

    for (qsizetype n = 1; n <= lineCount && n <= INT32_MAX; ++n)
    {
        const qsizetype space = firstSpace[n];
        if (space < 0)
            return;
        const auto cr = std::lower_bound(crs.begin(), crs.end(), space);
        if (cr == crs.end())
            return;
        messages.AddTail(
            CMessageInfo(static_cast<int32_t>(n), LeadingInteger(data + space + 1, data + *cr)));
    }
}
