#pragma once

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "platform/net/MailLogin.h"

// The words of POP3 as this program speaks them: the commands, in lower case and without
// their line end.

namespace Pop3
{
// The most bytes the answer to a command may take, line ends included: far
// more than a real server sends, so that a server that never ends its
// answer cannot fill the memory. A greeting is a single-line answer.
inline constexpr qsizetype kLineAnswerLimit = 64 * 1024;
inline constexpr qsizetype kCapaAnswerLimit = 1024 * 1024;
// A LIST or UIDL of ten million messages is about 300 MB.
inline constexpr qsizetype kListAnswerLimit = 512 * 1024 * 1024;
// A message's header, and for each line of the body asked for room for a
// line longer than the mail standards allow.
inline constexpr qsizetype kTopHeaderAllowance = 32 * 1024 * 1024;
inline constexpr qsizetype kTopLineAllowance = 1024 * 1024;
// What the answer to "top n lines" may take.
constexpr qsizetype TopAnswerLimit(uint32_t lines)
{
    const qsizetype asked = std::min<qsizetype>(lines, kListAnswerLimit);
    return std::min(kTopHeaderAllowance + asked * kTopLineAllowance, kListAnswerLimit);
}
// The limit of a command given as text alone, by its verb: what a command
// value carries, for a line that was not built as one.
qsizetype AnswerLimit(QByteArrayView command);
} // namespace Pop3

// A command as the session sends it: its text (without the line end), how
// the transcript shows it (a mask in place of a secret), whether its answer
// runs over several lines, and how large that answer may grow.
struct CPop3Command
{
    QByteArray text;
    QByteArray shown;
    bool multiLine = false;
    qsizetype answerLimit = Pop3::kLineAnswerLimit;
};

namespace Pop3
{
// A single-line command shown as it is.
inline CPop3Command Line(QByteArray text)
{
    QByteArray shown = text;
    return {std::move(text), std::move(shown)};
}
// A command given as text alone (a test's, a SASL response): its answer
// limit by its verb, and a PASS masked.
CPop3Command FromText(const QByteArray& text, bool multiLine = false);

inline CPop3Command User(const QByteArray& name)
{
    return Line("user " + name);
}
// PASS as the transcript shows it, whatever the password.
inline constexpr char kMaskedPass[] = "pass ******";
inline CPop3Command Pass(const QByteArray& password)
{
    return {"pass " + password, kMaskedPass};
}
// SASL (RFC 5034): the mechanism, and its first response when it has one
// ("=" stands for an empty one), which never shows.
inline CPop3Command AuthSasl(const QByteArray& mechanism, const QByteArray& initial)
{
    if (initial.isNull())
        return Line("auth " + mechanism);
    return {"auth " + mechanism + ' ' + initial, "auth " + mechanism + " ******"};
}
// A response within a SASL exchange; secret unless the mechanism says not.
inline CPop3Command SaslResponse(const QByteArray& response, bool secret)
{
    return {response, secret && !response.isEmpty() ? QByteArray("******") : response};
}
// The client's cancel of a SASL exchange.
inline CPop3Command SaslCancel()
{
    return Line("*");
}
inline CPop3Command Apop(const QByteArray& name, const QByteArray& digest)
{
    return {"apop " + name + ' ' + digest, "apop " + name + " ******"};
}
inline CPop3Command Stls()
{
    return Line("stls");
}
inline CPop3Command Capa()
{
    return {"capa", "capa", true, kCapaAnswerLimit};
}
inline CPop3Command Stat()
{
    return Line("stat");
}
inline CPop3Command List()
{
    return {"list", "list", true, kListAnswerLimit};
}
// Every message's unique id, a line each: "n id".
inline CPop3Command UidlAll()
{
    return {"uidl", "uidl", true, kListAnswerLimit};
}
inline CPop3Command Uidl(int number)
{
    return {"uidl " + QByteArray::number(number), "uidl " + QByteArray::number(number), false,
            kListAnswerLimit};
}
inline CPop3Command Dele(int number)
{
    return Line("dele " + QByteArray::number(number));
}
// A whole message, its answer at most answerLimit bytes.
inline CPop3Command Retr(int number, qsizetype answerLimit)
{
    QByteArray text = "retr " + QByteArray::number(number);
    QByteArray shown = text;
    return {std::move(text), std::move(shown), true, answerLimit};
}
inline CPop3Command Rset()
{
    return Line("rset");
}
inline CPop3Command Noop()
{
    return Line("noop");
}
inline CPop3Command Quit()
{
    return Line("quit");
}
// The header and the first lines of the body, at the end of a buffer:
// Details asks for thousands, and makes none of them a text of its own.
inline void AppendTop(QByteArray& to, int number, uint32_t lines)
{
    char text[32]; // "top ", 11 characters at most, ' ', 10 at most
    std::memcpy(text, "top ", 4);
    char* end = std::to_chars(text + 4, text + 16, number).ptr;
    *end++ = ' ';
    end = std::to_chars(end, text + sizeof text, lines).ptr;
    to.append(text, end - text);
}
inline CPop3Command Top(int number, uint32_t lines)
{
    QByteArray text;
    AppendTop(text, number, lines);
    QByteArray shown = text;
    return {std::move(text), std::move(shown), true, TopAnswerLimit(lines)};
}
} // namespace Pop3