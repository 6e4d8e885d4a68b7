// The words of IMAP as this program writes them: quoted strings, LOGIN,
// mailbox names (modified UTF-7), and what a status response says.
#include "imap/ImapProtocol.h"

#include <QByteArrayList>

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// Bytes from 0x80 up fail whether char is signed (they are negative) or unsigned (they are above
// 0x7e), so a name in raw UTF-8 is never taken for an atom.
bool IsAtomChar(char c)
{
    // RFC 9051 ATOM-CHAR, without the list and quoted specials.
    return c > 0x20 && c < 0x7f && c != '(' && c != ')' && c != '{' && c != '%' && c != '*' &&
           c != '"' && c != '\\' && c != ']';
}
} // namespace

bool Imap::Quoted(const QByteArray& text, QByteArray& quoted)
{
    // Checked before quoted is touched, so the caller's value is unchanged when this returns
    // false.
    if (text.contains('\r') || text.contains('\n') || text.contains('\0'))
        return false;
    quoted = "\"";
    for (const char c : text)
    {
        // Only the quote and the backslash need escaping: a"b\c is written as "a\"b\\c".
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return true;
}

bool Imap::Login(const QByteArray& user, const QByteArray& password, CImapCommand& command)
{
    QByteArray quotedUser, quotedPassword;
    if (!Quoted(user, quotedUser) || !Quoted(password, quotedPassword))
        return false;
    // Written only once both parts are quoted, so a failure leaves command as it was. The shown
    // text has the password masked, and answerLimit takes its default.
    command = {"LOGIN " + quotedUser + ' ' + quotedPassword, "LOGIN " + quotedUser + " ******"};
    return true;
}

bool Imap::MailboxName(const QByteArray& name, QByteArray& argument)
{
    // The test for empty is needed because all_of is true for an empty range. INBOX goes out as it
    // is, while a name with a space is quoted.
    if (!name.isEmpty() && std::all_of(name.begin(), name.end(), IsAtomChar))
    {
        argument = name;
        return true;
    }
    return !name.isEmpty() && Quoted(name, argument);
}

QByteArray Imap::EncodedMailboxName(const QString& name)
{
    QByteArray encoded;
    QByteArray run; // UTF-16BE of the characters that are no printable ASCII
    // Ends a run: its bytes become base64 without "=", between "&" and "-". For "ü", U+00FC, the
    // bytes 00 FC give "APw=" and so "&APw-". An empty run writes nothing.
    const auto flush = [&]
    {
        if (run.isEmpty())
            return;
        QByteArray base64 = run.toBase64(QByteArray::OmitTrailingEquals);
        // Modified UTF-7 writes "," where base64 has "/", a character servers often use to
        // separate folder levels.
        base64.replace('/', ',');
        encoded += '&' + base64 + '-';
        run.clear();
    };
    // Goes by UTF-16 units, so a character outside the basic plane adds its two surrogates, four
    // bytes, to the same run.
    for (const QChar c : name)
    {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u <= 0x7e)
        {
            // The run must be written before the plain character, or the two would change places.
            flush();
            // "&" opens a run, so a plain one is written "&-": "a&b" becomes "a&-b".
            encoded += u == '&' ? QByteArray("&-") : QByteArray(1, char(u));
            continue;
        }
        run += char(u >> 8);
        run += char(u & 0xff);
    }
    // A name that ends in a character outside ASCII still has its run open here.
    flush();
    return encoded;
}

// Undoes EncodedMailboxName. At the first thing that does not fit, the whole name is read again as
// UTF-8, so no half-decoded name is returned.
QString Imap::DecodedMailboxName(const QByteArray& name)
{
    QString decoded;
    for (qsizetype i = 0; i < name.size(); ++i)
    {
        const char c = name[i];
        if (uchar(c) >= 0x80)
            return QString::fromUtf8(name); // not modified UTF-7 at all
        if (c != '&')
        {
            decoded += QLatin1Char(c);
            continue;
        }
        // "-" is not in the base64 alphabet, so the first one after "&" ends the run.
        const qsizetype end = name.indexOf('-', i + 1);
        if (end < 0)
            return QString::fromUtf8(name);
        if (end == i + 1)
            decoded += '&';
        else
        {
            QByteArray base64 = name.sliced(i + 1, end - i - 1);
            base64.replace(',', '/');
            const auto result =
                QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            const QByteArray& bytes = result.decoded;
            // UTF-16 takes two bytes a unit, so an odd count cannot be right. A character outside
            // the base64 alphabet makes result false instead of being skipped.
            if (!result || bytes.size() % 2 != 0)
                return QString::fromUtf8(name);
            // The casts to uchar keep a byte such as 0xFC from becoming negative and spoiling the
            // high half. 00 and FC give 0x00FC, "ü".
            for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
                decoded += QChar(char16_t((uchar(bytes[k]) << 8) | uchar(bytes[k + 1])));
        }
        // Moves to the closing "-"; the loop's own step then passes it.
        i = end;
    }
    return decoded;
}

// The word returned points at the string literal in the table, not at the response's text, so it
// remains valid after the response is gone and is spelt as in the table.
QByteArray Imap::StatusWord(const CImapResponse& response)
{
    if (response.values.empty() || response.values.front().kind != CImapValue::Kind::Atom)
        return {};
    // Asked of every answer: no copy of the word is made to compare it.
    for (const char* word : {"OK", "NO", "BAD", "BYE", "PREAUTH"})
        if (response.values.front().IsAtom(word))
            return QByteArray::fromRawData(word, qsizetype(std::strlen(word)));
    return {};
}

QByteArray Imap::Code(const CImapResponse& response)
{
    // The reader puts a bracketed code second, as an atom, and plain status text second as a
    // string, so the kind tells them apart.
    if (StatusWord(response).isEmpty() || response.values.size() < 2)
        return {};
    const CImapValue& code = response.values[1];
    if (code.kind != CImapValue::Kind::Atom || !code.text.startsWith('[') ||
        !code.text.endsWith(']'))
        return {};
    return code.text.sliced(1, code.text.size() - 2);
}

// A FETCH answer's items by name ("UID", "RFC822.SIZE", "BODY[HEADER]"...).
const CImapValue* Imap::FetchItem(const CImapResponse& response, QByteArrayView name)
{
    // For "* 12 FETCH (...)" the values are 12, FETCH and the list; the "*" is held as the
    // response's kind.
    if (response.values.size() < 3 || !response.values[1].IsAtom("FETCH") ||
        response.values[2].kind != CImapValue::Kind::List)
        return nullptr;
    const std::vector<CImapValue>& items = response.values[2].items;
    // The list alternates names and values. A last name without a value is passed over, so the
    // pointer returned always has an item behind it; it points into response and lasts no longer
    // than that.
    for (size_t i = 0; i + 1 < items.size(); i += 2)
    {
        // The match is by beginning for every name, so "RFC822" would also find "RFC822.SIZE". A
        // caller must give enough of the name to tell items apart.
        const CImapValue& key = items[i];
        if (key.kind != CImapValue::Kind::Atom)
            return nullptr;
        // A section's name as sent back: BODY[HEADER.FIELDS (FROM ...)]
        // starts with what was asked.
        if (QByteArrayView(key.text)
                    .first(std::min(key.text.size(), name.size()))
                    .compare(name, Qt::CaseInsensitive) == 0 &&
            key.text.size() >= name.size())
            return &items[i + 1];
    }
    return nullptr;
}

uint32_t Imap::Number32(const CImapValue* value)
{
    uint64_t number = 0;
    if (!value || !value->Number(number) || number > std::numeric_limits<uint32_t>::max())
        return 0;
    return uint32_t(number);
}

// "* 12 EXISTS"
bool Imap::IsCount(const CImapResponse& response, QByteArrayView word, uint32_t& count)
{
    if (response.values.size() != 2 || !response.values[1].IsAtom(word))
        return false;
    // A first value that is no 32-bit number gives a count of 0, and the result is still true.
    count = Imap::Number32(&response.values[0]);
    return true;
}

// A code's number: "UIDVALIDITY 3857529045".
uint32_t Imap::CodeNumber(const CImapResponse& response, QByteArrayView name)
{
    const QByteArray code = Imap::Code(response);
    // The space is part of the match, so a longer code name that merely begins with name is not
    // taken for it.
    if (!code.startsWith(name.toByteArray() + ' '))
        return 0;
    bool ok = false;
    const qulonglong n = code.sliced(name.size() + 1).trimmed().toULongLong(&ok);
    return ok && n <= std::numeric_limits<uint32_t>::max() ? uint32_t(n) : 0;
}

// A listing's line, "* 12 FETCH (UID 57 RFC822.SIZE 2048)" or with the
// items the other way round, read without making values of it; false for
// any other shape (which is then read as any answer is).
bool Imap::ReadListingLine(QByteArrayView bytes, uint32_t& uid, uint64_t& size)
{
    // The caller must have seen the "* " already; CImapResponseReader::Next offers only such lines
    // to its take function.
    qsizetype at = 2; // past "* "
    const auto number = [&](uint64_t& n)
    {
        const qsizetype start = at;
        n = 0;
        // Stops after 19 digits, which fit in 64 bits whatever they are. A twentieth digit then
        // makes the check below fail.
        while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - start < 19)
            n = n * 10 + uint64_t(bytes[at++] - '0');
        return at > start && (at >= bytes.size() || bytes[at] < '0' || bytes[at] > '9');
    };
    const auto word = [&](QByteArrayView expected)
    {
        // The position moves only on a match, so a failed try for "UID " leaves "RFC822.SIZE " to
        // be tried at the same place.
        if (!bytes.sliced(at).startsWith(expected))
            return false;
        at += expected.size();
        return true;
    };
    uint64_t sequence = 0, id = 0;
    bool haveUid = false, haveSize = false;
    if (!number(sequence) || !word(" FETCH ("))
        return false;
    for (int item = 0; item < 2; ++item)
    {
        if (item == 1 && !word(" "))
            return false;
        if (word("UID "))
            haveUid = number(id);
        else if (word("RFC822.SIZE "))
            haveSize = number(size);
        else
            return false;
    }
    // The same item twice leaves one flag false, and a third item fails the comparison with the
    // line's end. On false, size may already have been written, but uid has not.
    if (!haveUid || !haveSize || id > std::numeric_limits<uint32_t>::max() ||
        bytes.sliced(at) != QByteArrayView(")\r\n"))
        return false;
    uid = uint32_t(id);
    return true;
}

QByteArray Imap::UidSet(std::vector<uint32_t> uids)
{
    // Sorts its own copy. 9,3,5,4,4,7,6 becomes 3,4,4,5,6,7,9 and is written "3:7,9"; no UIDs give
    // an empty text.
    std::sort(uids.begin(), uids.end());
    QByteArray set;
    for (size_t i = 0; i < uids.size();)
    {
        size_t j = i;
        // "<=" lets a duplicate join the run as well as the next number.
        while (j + 1 < uids.size() && uids[j + 1] <= uids[j] + 1)
            ++j;
        if (!set.isEmpty())
            set += ',';
        set += QByteArray::number(uids[i]);
        // Compares values and not positions, so 5,5 is written "5" and not "5:5".
        if (uids[j] != uids[i])
            set += ':' + QByteArray::number(uids[j]);
        i = j + 1;
    }
    return set;
}

namespace
{
bool IsKeptFlag(QByteArrayView flag)
{
    // RFC 9051's flag: "\\" atom, or a keyword atom; neither \Recent nor
    // \Deleted goes back.
    const QByteArrayView atom = flag.startsWith('\\') ? flag.sliced(1) : flag;
    // The two names are compared with their backslash, so a keyword spelt "Deleted" without one is
    // kept.
    if (atom.isEmpty() || atom.size() > 128 || flag.compare("\\Recent", Qt::CaseInsensitive) == 0 ||
        flag.compare("\\Deleted", Qt::CaseInsensitive) == 0)
        return false;
    // strchr also finds the terminating NUL, but the range test before it has already turned NUL
    // away. A second backslash is refused by the set.
    return std::all_of(atom.begin(), atom.end(),
                       [](char c)
                       { return c > 0x20 && c < 0x7f && !std::strchr("(){%*\"\\]", c); });
}
} // namespace

QByteArray Imap::KeptFlags(const CImapValue& list)
{
    QByteArrayList kept;
    if (list.kind == CImapValue::Kind::List)
        for (const CImapValue& item : list.items)
            if (item.kind == CImapValue::Kind::Atom && IsKeptFlag(item.text))
                kept << item.text;
    return kept.join(' ');
}

QByteArray Imap::KeptFlags(const QByteArray& flags)
{
    QByteArrayList kept;
    // Doubled spaces give empty pieces, which IsKeptFlag refuses, so the result has single spaces
    // between flags.
    for (const QByteArray& flag : flags.split(' '))
        if (IsKeptFlag(flag))
            kept << flag;
    return kept.join(' ');
}
