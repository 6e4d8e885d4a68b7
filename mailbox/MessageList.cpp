#include "mailbox/MessageList.h"

#include "mailbox/Unsubscribe.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

POSITION CMessageList::AddTail(const CMessageInfo& record)
{
    m_records.push_back(record);
    return PositionOf(GetCount() - 1);
}

POSITION CMessageList::AddTail(const CMessageInfo& record, CMessageHeaders headers)
{
    const POSITION pos = AddTail(record);
    EditHeaders(GetAt(pos)) = std::move(headers);
    return pos;
}

void CMessageList::RemoveAll()
{
    m_records.clear();
    m_records.shrink_to_fit();
    DropHeadersFrom(0);
    m_headers.shrink_to_fit();
    ++m_nGeneration;
}

void CMessageList::Truncate(qsizetype count)
{
    if (count >= GetCount())
        return;
    m_records.erase(m_records.begin() + count, m_records.end());
    DropHeadersFrom(size_t(count));
    ++m_nGeneration;
}

void CMessageList::DropHeadersFrom(size_t index)
{
    if (index >= m_headers.size())
        return;
    // Texts made from the values may be keyed by where they were.
    CountHeaderEdit();
    m_headers.erase(m_headers.begin() + qsizetype(index), m_headers.end());
}

const CMessageHeaders& CMessageList::NoHeaders()
{
    static const CMessageHeaders none;
    return none;
}

CMessageHeaders& CMessageList::EditHeaders(const CMessageInfo& record)
{
    CountHeaderEdit();
    const size_t index = IndexOf(record);
    if (index >= m_headers.size())
    {
        // Values are mostly read for every record, in order.
        m_headers.reserve(m_records.size());
        m_headers.resize(index + 1);
    }
    if (!m_headers[index])
        m_headers[index] = std::make_unique<CMessageHeaders>();
    return *m_headers[index];
}

void CMessageList::SetHeaders(const CMessageInfo& record, const CHeaderBlock& block)
{
    const auto unsubscribe = [&](CMessageHeaders& headers)
    {
        headers.m_strListUnsubscribe = block.Field("List-Unsubscribe");
        headers.m_bOneClick = !headers.m_strListUnsubscribe.isEmpty() &&
                              ReadUnsubscribe(block).kind == CUnsubscribe::Kind::OneClick;
        headers.m_ruleFields.clear();
        for (const QByteArray& name : m_keptFields)
            for (const QByteArray& value : block.Fields(name))
                headers.m_ruleFields.append({name, value});
    };
    if (HasHeaders(record))
    {
        CMessageHeaders& headers = EditHeaders(record);
        ::ParseHeaderBlock(block.Bytes(), headers);
        unsubscribe(headers);
        return;
    }
    CMessageHeaders headers;
    if (::ParseHeaderBlock(block.Bytes(), headers))
    {
        unsubscribe(headers);
        EditHeaders(record) = std::move(headers);
    }
}

void CMessageList::ParseHeaders(const CMessageInfo& record, const QByteArray& text)
{
    if (HasHeaders(record))
    {
        ::ParseHeaders(text, EditHeaders(record));
        return;
    }
    CMessageHeaders headers;
    if (::ParseHeaders(text, headers))
        EditHeaders(record) = std::move(headers);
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
// The number a line of a LIST answer begins with, for the line that
// begins after the LF at lf: "%i" of a positive n (no sign, no leading zero,
// at most ten digits) followed by a space. Gives the space's offset and n,
// or -1 when the line does not begin so.
qsizetype ListedNumber(const char* data, qsizetype size, qsizetype lf, int64_t& n)
{
    constexpr int kMaxDigits = 10;
    qsizetype j = lf + 1;
    if (j >= size || data[j] < '1' || data[j] > '9')
        return -1;
    n = 0;
    while (j < size && IsDigit(data[j]) && j - lf <= kMaxDigits)
        n = n * 10 + (data[j++] - '0');
    return j < size && data[j] == ' ' ? j : -1;
}

// The usual answer: messages 1, 2, 3... each on a line of its own that ends
// with CR LF, in order. Read in one pass along the lines, calling
// found(n, size) for each; false, having stopped, when the text is not of
// that kind (a number ahead of its turn, a line without its CR), which only
// the general reading below gets right.
template <typename Found> bool ParseListInOrder(const QByteArray& text, Found found)
{
    const char* const data = text.constData();
    const qsizetype size = text.size();
    int64_t expected = 1;
    for (const char* lf = static_cast<const char*>(std::memchr(data, '\n', size_t(size))); lf;)
    {
        const qsizetype at = lf - data;
        int64_t n = 0;
        const qsizetype space = ListedNumber(data, size, at, n);
        qsizetype next = at + 1;
        if (space >= 0 && n > expected)
            return false;
        if (space >= 0 && n == expected)
        {
            qsizetype end = space + 1;
            while (end < size && data[end] != '\r' && data[end] != '\n')
                ++end;
            if (end >= size || data[end] != '\r' || expected > INT32_MAX)
                return false;
            found(int32_t(n), LeadingInteger(data + space + 1, data + end));
            ++expected;
            next = end;
        }
        lf = static_cast<const char*>(std::memchr(data + next, '\n', size_t(size - next)));
    }
    return true;
}

// Any answer: message n is read from the first line in the whole text that
// begins with LF, n and a space, and the parse stops at the first n without
// such a line.
void ParseListAnyOrder(const QByteArray& text, CMessageList& messages)
{
    // Rather than searching the text once for every n, one pass notes where
    // each number first stands; then the records are made in order.
    const char* const data = text.constData();
    const qsizetype size = text.size();
    // n can only be reached when 1 to n - 1 all have lines, so no n above the
    // number of LFs matters.
    const qsizetype lineCount = text.count('\n');
    std::vector<qsizetype> firstSpace(lineCount + 1, -1); // n -> its space
    std::vector<qsizetype> crs;                           // every CR, ascending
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
        int64_t n = 0;
        const qsizetype j = ListedNumber(data, size, i, n);
        if (j >= 0 && n <= lineCount && firstSpace[n] < 0)
            firstSpace[n] = j;
    }

    qsizetype count = 0;
    while (count < lineCount && count < INT32_MAX && firstSpace[count + 1] >= 0)
        ++count;
    messages.Reserve(count);
    for (qsizetype n = 1; n <= count; ++n)
    {
        const qsizetype space = firstSpace[n];
        const auto cr = std::lower_bound(crs.begin(), crs.end(), space);
        if (cr == crs.end())
            return;
        messages.AddTail(
            CMessageInfo(static_cast<int32_t>(n), LeadingInteger(data + space + 1, data + *cr)));
    }
}
} // namespace

void ParseList(const QByteArray& text, CMessageList& messages)
{
    // Message n is read from the first line in the whole text that begins
    // with LF, n and a space, and the parse stops at the first n without such
    // a line. The usual answer, in order, is read in one pass straight into
    // the records; one found to be of another kind on the way is read again
    // by the general parse.
    const qsizetype before = messages.GetCount();
    // Room for a record a line, up to the most records the text can hold
    // ("1 1" CR LF is five bytes): what is not used is never touched.
    messages.Reserve(std::min(text.count('\n'), text.size() / 5 + 1));
    if (ParseListInOrder(text, [&messages](int32_t n, int32_t size)
                         { messages.AddTail(CMessageInfo(n, size)); }))
        return;
    messages.Truncate(before);
    ParseListAnyOrder(text, messages);
}
