#pragma once

// IMAP's answers as a client reads them (RFC 9051, and RFC 3501 alike):
// tagged and untagged responses and continuation requests, made of atoms,
// numbers, quoted strings, literals ({n} and {n+}), NIL and nested lists,
// arriving in pieces of any size. Pure: bytes in, values out.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// One value of a response.
struct CImapValue
{
    enum class Kind
    {
        Atom,   // also a number, a flag (\Seen) or a section (BODY[HEADER])
        String, // quoted (unescaped) or a literal, as bytes
        Nil,
        List
    };
    Kind kind = Kind::Atom;
    QByteArray text;
    std::vector<CImapValue> items;

    bool IsAtom(QByteArrayView atom) const
    {
        return kind == Kind::Atom && text.compare(atom, Qt::CaseInsensitive) == 0;
    }
    // The value as a number; false when it is none.
    bool Number(uint64_t& number) const;
};

struct CImapResponse
{
    enum class Kind
    {
        Tagged,      // "a1 OK ...": tag, then the status and its text
        Untagged,    // "* ..."
        Continuation // "+ ...": the server waits for more of the command
    };
    Kind kind = Kind::Untagged;
    QByteArray tag;
    // What follows the tag, "*" or "+": for a status (OK, NO, BAD, BYE,
    // PREAUTH) its word, then the words of its text.
    std::vector<CImapValue> values;
    // The response's first line as it came, without its CR LF: for the log
    // and for a status's text in words.
    QByteArray firstLine;
    // Its size on the wire, literals included.
    qsizetype size = 0;
};

// Reads responses out of what arrives. Every response has a limit: one (or
// a literal it announces) past it is not read on, and the reader fails,
// saying why; so does anything that is no IMAP.
class CImapResponseReader
{
public:
    explicit CImapResponseReader(qsizetype limit) : m_nLimit(limit) {}
    // The limit for the responses from the next one on.
    void SetLimit(qsizetype limit) { m_nLimit = limit; }

    // What came, in any size of piece.
    void Append(QByteArrayView bytes);

    enum class Result
    {
        Response, // one was read into response
        NeedMore, // none is whole yet
        Failed,   // Problem() says why; nothing more is read
        Taken     // take had an untagged one as its bytes
    };
    // take, when given, is offered each whole untagged response as its
    // bytes (CR LF included) before it is read into values: one it knows
    // the shape of it reads itself and returns true (thousands of FETCH
    // lines of a listing are read faster so); else the response is read
    // as always.
    using Take = std::function<bool(QByteArrayView)>;
    Result Next(CImapResponse& response, const Take& take = {});
    QString Problem() const { return m_strProblem; }
    // Bytes received and not yet read as a response.
    qsizetype Buffered() const { return m_buffer.size() - m_nStart; }

private:
    Result Fail(const QString& problem);

    QByteArray m_buffer;
    qsizetype m_nStart = 0;
    qsizetype m_nLimit;
    QString m_strProblem;
};
