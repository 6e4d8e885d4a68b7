/*
 * Turns the bytes a server sends into whole IMAP responses, one for each call of
 * CImapResponseReader::Next. Bytes gather through Append. Next first finds where a response ends,
 * stepping over announced literals and holding it to the size limit, and only then has CParser
 * split it into values. Until a response is complete, nothing is consumed and Next asks for more.
 * A response may instead go as raw bytes to the caller's take function, which spares the parsing.
 * The first failure is remembered, and the reader gives nothing after it.
 */
#include "imap/ImapResponse.h"

#include <QCoreApplication>
#include <QLocale>

namespace
{
// Lists in lists: a body structure nests a few levels, never this many.
constexpr int kMostDepth = 64;
// What the reader keeps of what it read before it lets go of it.
constexpr qsizetype kKeptReadBytes = 64 * 1024;

QString Said(const char* text)
{
    return QCoreApplication::translate("ImapResponse", text);
}

QString SizeText(qsizetype bytes)
{
    return QLocale().formattedDataSize(bytes, 0);
}

bool IsStatus(const CImapValue& value)
{
    for (const char* word : {"OK", "NO", "BAD", "BYE", "PREAUTH"})
        if (value.IsAtom(word))
            return true;
    return false;
}

// Reads the values of one whole response, literals included.
class CParser
{
public:
    // Keeps only a view, so the bytes must outlive the parser.
    explicit CParser(QByteArrayView bytes) : m_bytes(bytes) {}

    // The end of the bytes counts as a line end too, so loops that wait for one always stop.
    bool AtLineEnd() const
    {
        return m_pos >= m_bytes.size() || m_bytes[m_pos] == '\r' || m_bytes[m_pos] == '\n';
    }
    void SkipSpaces()
    {
        while (m_pos < m_bytes.size() && m_bytes[m_pos] == ' ')
            ++m_pos;
    }
    // The rest of the line, as it stands.
    QByteArray Rest()
    {
        const qsizetype start = m_pos;
        while (!AtLineEnd())
            ++m_pos;
        return m_bytes.sliced(start, m_pos - start).toByteArray();
    }
    bool Value(CImapValue& value, int depth);
    // A "[...]" of a status's text, brackets and all; false when there is
    // none.
    bool Bracketed(QByteArray& text);

private:
    bool Atom(CImapValue& value);
    bool Quoted(CImapValue& value);
    bool Literal(CImapValue& value);

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

// Reads one value at the current position, its first byte deciding the kind. On false the position
// and the value may be half changed, so the caller must give up the whole response.
bool CParser::Value(CImapValue& value, int depth)
{
    if (m_pos >= m_bytes.size())
        return false;
    const char c = m_bytes[m_pos];
    if (c == '(')
    {
        // Each level is a recursive call, so the limit bounds the stack a server's answer can use.
        // The outermost list is at depth 0: 64 nested lists are read, and a 65th is refused.
        if (depth >= kMostDepth)
            return false;
        ++m_pos;
        value.kind = CImapValue::Kind::List;
        for (;;)
        {
            SkipSpaces();
            if (m_pos >= m_bytes.size())
                return false;
            if (m_bytes[m_pos] == ')')
            {
                ++m_pos;
                return true;
            }
            CImapValue item;
            // A line end inside a list lands here as well: it makes an empty atom, which fails.
            if (!Value(item, depth + 1))
                return false;
            value.items.push_back(std::move(item));
        }
    }
    if (c == '"')
        return Quoted(value);
    if (c == '{')
        return Literal(value);
    return Atom(value);
}

// Inside brackets, spaces and parentheses belong to the atom, so BODY[HEADER.FIELDS (FROM)] is
// read as one name. Outside them they end it.
bool CParser::Atom(CImapValue& value)
{
    const qsizetype start = m_pos;
    int brackets = 0;
    while (m_pos < m_bytes.size())
    {
        const char c = m_bytes[m_pos];
        if (c == '[')
            ++brackets;
        else if (c == ']' && brackets > 0)
            --brackets;
        else if (brackets == 0 && (c == ' ' || c == '(' || c == ')' || c == '\r' || c == '\n'))
            break;
        else if (c == '\r' || c == '\n' || c == '"' || c == '{')
            return false; // a section left open, or a string where none goes
        ++m_pos;
    }
    // An atom must have at least one byte. That refuses a stray ")" and means each value read
    // moves the position on, so the loops over values end.
    if (m_pos == start || brackets > 0)
        return false;
    value.text = m_bytes.sliced(start, m_pos - start).toByteArray();
    value.kind = value.IsAtom("NIL") ? CImapValue::Kind::Nil : CImapValue::Kind::Atom;
    if (value.kind == CImapValue::Kind::Nil)
        value.text.clear();
    return true;
}

bool CParser::Quoted(CImapValue& value)
{
    value.kind = CImapValue::Kind::String;
    // Starts past the opening quote.
    for (++m_pos; m_pos < m_bytes.size(); ++m_pos)
    {
        char c = m_bytes[m_pos];
        if (c == '"')
        {
            ++m_pos;
            return true;
        }
        if (c == '\r' || c == '\n')
            return false;
        // The byte after a backslash is taken as it is, so \" adds a quote to the text without
        // ending the string.
        if (c == '\\')
        {
            if (++m_pos >= m_bytes.size())
                return false;
            c = m_bytes[m_pos];
        }
        value.text += c;
    }
    return false;
}

bool CParser::Literal(CImapValue& value)
{
    // "{n}" or "{n+}", its line end, then n bytes; the reader has checked
    // that they are all there.
    qsizetype pos = m_pos + 1;
    uint64_t size = 0;
    const qsizetype digits = pos;
    while (pos < m_bytes.size() && m_bytes[pos] >= '0' && m_bytes[pos] <= '9')
        size = size * 10 + uint64_t(m_bytes[pos++] - '0');
    if (pos == digits)
        return false;
    if (pos < m_bytes.size() && m_bytes[pos] == '+')
        ++pos;
    if (pos >= m_bytes.size() || m_bytes[pos] != '}')
        return false;
    ++pos;
    if (pos < m_bytes.size() && m_bytes[pos] == '\r')
        ++pos;
    if (pos >= m_bytes.size() || m_bytes[pos] != '\n')
        return false;
    ++pos;
    // Compares with the bytes that are left before anything is sliced, so a size larger than the
    // response fails here.
    if (size > uint64_t(m_bytes.size() - pos))
        return false;
    value.kind = CImapValue::Kind::String;
    value.text = m_bytes.sliced(pos, qsizetype(size)).toByteArray();
    // Continues right after the literal's bytes, where the same response may go on with more
    // values. The bytes are copied by count, so quotes, brackets or line ends in them mean
    // nothing.
    m_pos = pos + qsizetype(size);
    return true;
}

bool CParser::Bracketed(QByteArray& text)
{
    if (m_pos >= m_bytes.size() || m_bytes[m_pos] != '[')
        return false;
    const qsizetype start = m_pos;
    int depth = 0;
    // Counts nested brackets, so "[A [B] C] text" gives "[A [B] C]" and leaves " text". The search
    // does not go past the line's end.
    for (; !AtLineEnd(); ++m_pos)
    {
        if (m_bytes[m_pos] == '[')
            ++depth;
        else if (m_bytes[m_pos] == ']' && --depth == 0)
        {
            ++m_pos;
            text = m_bytes.sliced(start, m_pos - start).toByteArray();
            return true;
        }
    }
    // With no closing bracket, the position goes back to the "[" so that Rest can give it all as
    // the status's text.
    m_pos = start;
    return false;
}

// Where a literal is announced at the end of a line, its size; -1 for
// none.
qsizetype AnnouncedLiteral(QByteArrayView line, bool& tooLarge)
{
    tooLarge = false;
    if (!line.endsWith('}'))
        return -1;
    qsizetype open = line.lastIndexOf('{');
    if (open < 0)
        return -1;
    // Takes what stands between the braces: for "x {42}", 6 bytes with the brace at 2, it is the 2
    // bytes from 3. A "+" before the closing brace marks a literal sent without waiting and is no
    // part of the size.
    QByteArrayView digits = line.sliced(open + 1, line.size() - open - 2);
    if (digits.endsWith('+'))
        digits.chop(1);
    if (digits.isEmpty() || digits.size() > 18)
    {
        tooLarge = digits.size() > 18;
        return tooLarge ? 0 : -1;
    }
    // At most 18 digits get here, so the sum stays below 10^18 and fits in a signed 64-bit number.
    qsizetype size = 0;
    for (const char c : digits)
    {
        // Braces around anything but digits are ordinary text at the end of a line.
        if (c < '0' || c > '9')
            return -1;
        size = size * 10 + (c - '0');
    }
    return size;
}
} // namespace

bool CImapValue::Number(uint64_t& number) const
{
    // The largest 64-bit number has 20 digits, so a longer text is refused at once; the conversion
    // itself reports a 20-digit one that is too large. A quoted number is no number here.
    if (kind != Kind::Atom || text.isEmpty() || text.size() > 20)
        return false;
    bool ok = false;
    number = text.toULongLong(&ok);
    return ok;
}

void CImapResponseReader::Append(QByteArrayView bytes)
{
    // Bytes already read are dropped only when they are over 64 KiB and more than half of the
    // buffer, so the cost of moving the rest stays small beside what was read. This and the append
    // may move the buffer, so no view into it may be kept across a call.
    if (m_nStart > kKeptReadBytes && m_nStart > m_buffer.size() / 2)
    {
        m_buffer.remove(0, m_nStart);
        m_nStart = 0;
    }
    m_buffer.append(bytes);
}

CImapResponseReader::Result CImapResponseReader::Fail(const QString& problem)
{
    // A problem once set stays, and Next answers Failed from then on: after a broken response
    // there is no telling where the next one starts.
    m_strProblem = problem;
    return Result::Failed;
}

// Gives the next whole response, or hands it to take. NeedMore leaves m_nStart where it was, so
// the next call looks at the same response again from its beginning.
CImapResponseReader::Result CImapResponseReader::Next(CImapResponse& response, const Take& take)
{
    if (!m_strProblem.isEmpty())
        return Result::Failed;
    const QByteArrayView all(m_buffer);
    const auto pastLimit = [&]
    {
        return Fail(
            Said(QT_TRANSLATE_NOOP("ImapResponse",
                                   "The server's answer went past %1, more than any answer to this "
                                   "command"))
                .arg(SizeText(m_nLimit)));
    };
    // Where the response ends: at the first line end that follows no
    // announced literal, the literals' bytes passed over.
    qsizetype pos = m_nStart;
    qsizetype end = -1;
    while (end < 0)
    {
        const qsizetype lf = all.indexOf('\n', pos);
        // Without a line end the limit still applies, so a server that never ends its line cannot
        // make the buffer grow without bound.
        if (lf < 0)
            return all.size() - m_nStart > m_nLimit ? pastLimit() : Result::NeedMore;
        QByteArrayView line = all.sliced(pos, lf - pos);
        if (line.endsWith('\r'))
            line.chop(1);
        bool tooLarge = false;
        const qsizetype literal = AnnouncedLiteral(line, tooLarge);
        if (lf + 1 - m_nStart > m_nLimit)
            return pastLimit();
        // Refuses a literal on its announcement, before its bytes are waited for. With a limit of
        // 100 and 30 bytes read so far, a literal of 71 is refused and one of 70 goes on. The
        // check above keeps the difference from being negative.
        if (tooLarge || literal > m_nLimit - (lf + 1 - m_nStart))
            return Fail(Said(QT_TRANSLATE_NOOP("ImapResponse",
                                               "The server announced %1 in one answer, more "
                                               "than any answer to this command may take (%2)"))
                            .arg(tooLarge ? Said(QT_TRANSLATE_NOOP("ImapResponse",
                                                                   "a literal past any size"))
                                          : SizeText(literal),
                                 SizeText(m_nLimit)));
        // A line that announces no literal ends the response. After a literal the search goes on
        // behind its bytes, so line ends inside it are not taken for the response's own.
        if (literal < 0)
            end = lf + 1;
        else if (all.size() - (lf + 1) < literal)
            return Result::NeedMore;
        else
            pos = lf + 1 + literal;
        if ((end < 0 ? pos : end) - m_nStart > m_nLimit)
            return pastLimit();
    }

    const QByteArrayView bytes = all.sliced(m_nStart, end - m_nStart);
    // Only a complete untagged response is offered. When take returns false it is parsed below as
    // usual. The view is into the buffer and holds only during the call.
    if (take && bytes.startsWith("* ") && take(bytes))
    {
        m_nStart = end;
        return Result::Taken;
    }
    // Filled apart and moved out at the end, so the caller's response is untouched on failure.
    CImapResponse read;
    read.size = bytes.size();
    {
        // The search above ended at a line end, so there is always one to find. A literal's bytes
        // come after it and are not part of firstLine.
        const qsizetype lf = bytes.indexOf('\n');
        QByteArrayView first = bytes.first(lf);
        if (first.endsWith('\r'))
            first.chop(1);
        read.firstLine = first.toByteArray();
    }
    const auto notImap = [&]
    {
        return Fail(
            Said(QT_TRANSLATE_NOOP("ImapResponse", "The server's answer is no IMAP answer: %1"))
                .arg(QString::fromLatin1(read.firstLine.left(80))));
    };
    CParser parser(bytes);
    CImapValue tag;
    // "*" and "+" are read as atoms like any tag, and the kind is then told from the text.
    if (!parser.Value(tag, 0) || tag.kind != CImapValue::Kind::Atom)
        return notImap();
    read.kind = tag.text == "*"   ? CImapResponse::Kind::Untagged
                : tag.text == "+" ? CImapResponse::Kind::Continuation
                                  : CImapResponse::Kind::Tagged;
    if (read.kind == CImapResponse::Kind::Tagged)
        read.tag = tag.text;
    parser.SkipSpaces();
    if (read.kind == CImapResponse::Kind::Continuation)
    {
        // What follows is text (or base64) for the command, not values.
        if (const QByteArray text = parser.Rest(); !text.isEmpty())
            read.values.push_back({CImapValue::Kind::String, text, {}});
    }
    else
    {
        // A literal's line end is consumed with the literal, so only the response's own line end
        // stops this loop.
        while (!parser.AtLineEnd())
        {
            CImapValue value;
            if (!parser.Value(value, 0))
                return notImap();
            // Only the first value can be a status word, so an "OK" further on is an ordinary
            // value.
            const bool status = read.values.empty() && IsStatus(value);
            read.values.push_back(std::move(value));
            parser.SkipSpaces();
            if (!status)
                continue;
            // A status's text is words for a person, with a code first
            // in brackets when there is one.
            QByteArray code;
            // "a1 OK [UIDNEXT 5] done" gives the values OK, [UIDNEXT 5] and done. The code is kept
            // as an atom with its brackets, the form Imap::Code looks for.
            if (parser.Bracketed(code))
            {
                read.values.push_back({CImapValue::Kind::Atom, code, {}});
                parser.SkipSpaces();
            }
            // Takes everything up to the line's end, so the loop stops after it. The text is added
            // even when empty.
            read.values.push_back({CImapValue::Kind::String, parser.Rest(), {}});
        }
        // A tagged answer reports how a command ended, so one that does not start with a status
        // word is refused as no IMAP.
        if (read.kind == CImapResponse::Kind::Tagged &&
            (read.values.empty() || !IsStatus(read.values.front())))
            return notImap();
    }
    // Only marks the bytes as read; Append drops them later.
    m_nStart = end;
    response = std::move(read);
    return Result::Response;
}
