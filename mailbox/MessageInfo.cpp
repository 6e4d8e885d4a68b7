#include "mailbox/MessageInfo.h"

#include "mailbox/JunkSignals.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// A million records should cost no more than 24 MB.
static_assert(sizeof(CMessageInfo) <= 24);

namespace
{
quint64 g_nHeaderEdits = 0;
} // namespace

quint64 HeaderEditCount()
{
    return g_nHeaderEdits;
}

CMessageInfo::CMessageInfo(int32_t number, int32_t size) : m_nNumber(number), m_nSize(size)
{
    ScaleSize();
}

CMessageInfo::CMessageInfo(const CMessageInfo& other)
    : m_nNumber(other.m_nNumber), m_nSize(other.m_nSize), m_nDisplaySize(other.m_nDisplaySize),
      m_bDeleted(other.m_bDeleted), m_nUnit(other.m_nUnit),
      m_pHeaders(other.m_pHeaders ? std::make_unique<CMessageHeaders>(*other.m_pHeaders) : nullptr)
{
    if (m_pHeaders)
        ++g_nHeaderEdits; // values that texts may have been made from are in a new place
}

CMessageInfo& CMessageInfo::operator=(const CMessageInfo& other)
{
    if (this != &other)
        *this = CMessageInfo(other);
    return *this;
}

CMessageInfo& CMessageInfo::operator=(CMessageInfo&& other) noexcept
{
    if (m_pHeaders || other.m_pHeaders)
        ++g_nHeaderEdits;
    m_nNumber = other.m_nNumber;
    m_nSize = other.m_nSize;
    m_nDisplaySize = other.m_nDisplaySize;
    m_bDeleted = other.m_bDeleted;
    m_nUnit = other.m_nUnit;
    m_pHeaders = std::move(other.m_pHeaders);
    return *this;
}

void CMessageInfo::ScaleSize()
{
    int unit = 0;
    m_nDisplaySize = ScaleToUnit(m_nSize, unit);
    m_nUnit = uint8_t(unit);
}

const QByteArray& CMessageInfo::Unit() const
{
    return SizeUnit(m_nUnit);
}

const CMessageHeaders& CMessageInfo::Headers() const
{
    static const CMessageHeaders none;
    return m_pHeaders ? *m_pHeaders : none;
}

CMessageHeaders& CMessageInfo::EditHeaders()
{
    ++g_nHeaderEdits;
    if (!m_pHeaders)
        m_pHeaders = std::make_unique<CMessageHeaders>();
    return *m_pHeaders;
}

const QByteArray& SizeUnit(int index)
{
    // Shared texts: handing one out costs no allocation.
    static const QByteArray units[kSizeUnitCount] = {"Bytes", "KB", "MB", "GB"};
    return units[index >= 0 && index < kSizeUnitCount ? index : 0];
}

namespace
{
// The next line of text from pos, without its line end; pos moves past it.
QByteArrayView NextLine(QByteArrayView text, qsizetype& pos)
{
    const void* found = pos < text.size()
                            ? std::memchr(text.data() + pos, '\n', size_t(text.size() - pos))
                            : nullptr;
    const qsizetype lf = found ? static_cast<const char*>(found) - text.data() : -1;
    const qsizetype end = lf < 0 ? text.size() : lf;
    QByteArrayView line = text.sliced(pos, end - pos);
    if (line.endsWith('\r'))
        line.chop(1);
    pos = lf < 0 ? text.size() : lf + 1;
    return line;
}

// Whether a header's name is the given one, in lower-case letters, in any
// case: a letter's case is its 0x20 bit.
bool IsNamed(QByteArrayView name, QByteArrayView lowerCase)
{
    if (name.size() != lowerCase.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i)
    {
        if ((name[i] | 0x20) != lowerCase[i])
            return false;
    }
    return true;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
} // namespace

void CMessageInfo::ParseHeaders(const QByteArray& text)
{
    // The header block of a "top n 1" exchange: after the command and the
    // status line, up to the first empty line. A header's name stands at
    // the start of a line and is matched without regard to case; its value
    // starts after the colon and the blanks that follow it, and goes on over
    // the lines that begin with a blank (each such line break and its
    // blanks read as one space). The first of two same headers wins; one
    // that is missing leaves its field as it was.
    struct Field
    {
        QByteArray* value;
        QByteArrayView name;
        bool found;
    };
    // A record whose values were never set gets them only when the block
    // names one of them.
    CMessageHeaders found = Headers();
    CJunkHeaders junk;
    Field fields[] = {{&found.m_strFrom, "from", false},
                      {&found.m_strTo, "to", false},
                      {&found.m_strSubject, "subject", false},
                      {&found.m_strDate, "date", false},
                      {&junk.m_strAuthenticationResults, "authentication-results", false},
                      {&junk.m_strReceivedSpf, "received-spf", false},
                      {&junk.m_strSpamFlag, "x-spam-flag", false},
                      {&junk.m_strSpamStatus, "x-spam-status", false},
                      {&junk.m_strSpamScore, "x-spam-score", false},
                      {&junk.m_strSpamLevel, "x-spam-level", false}};
    const QByteArrayView all(text);
    qsizetype pos = 0;
    NextLine(all, pos); // the command
    NextLine(all, pos); // the status line
    Field* current = nullptr;
    while (pos < all.size())
    {
        const QByteArrayView line = NextLine(all, pos);
        if (line.isEmpty())
            break;
        if (IsBlank(line.front()))
        {
            if (current)
            {
                qsizetype start = 0;
                while (start < line.size() && IsBlank(line[start]))
                    ++start;
                *current->value += ' ';
                *current->value += line.sliced(start);
            }
            continue;
        }
        current = nullptr;
        const void* found = std::memchr(line.data(), ':', size_t(line.size()));
        const qsizetype colon = found ? static_cast<const char*>(found) - line.data() : -1;
        if (colon <= 0)
            continue;
        const QByteArrayView name = line.first(colon);
        for (Field& field : fields)
        {
            if (field.found || !IsNamed(name, field.name))
                continue;
            qsizetype start = colon + 1;
            while (start < line.size() && IsBlank(line[start]))
                ++start;
            *field.value = line.sliced(start).toByteArray();
            field.found = true;
            current = &field;
            break;
        }
    }
    if (!junk.IsEmpty())
    {
        found.m_strJunk = JunkMark(junk);
        found.m_strVerdicts = JunkVerdicts(junk);
    }
    if (std::any_of(std::begin(fields), std::end(fields), [](const Field& f) { return f.found; }))
        EditHeaders() = std::move(found);
}
