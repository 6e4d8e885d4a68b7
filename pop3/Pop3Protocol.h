#pragma once

#include <QByteArray>
#include <charconv>
#include <cstdint>
#include <cstring>

// The words of POP3 as this program speaks them: how a connection is
// protected, the usual ports, and the commands, in lower case and without
// their line end.

// How a session protects itself. The numbers are the stored values.
enum class Security : int32_t
{
    None = 0,
    Stls = 1, // in the clear to the greeting, then STLS and TLS
    Tls = 2   // TLS from the start, as on port 995
};
inline constexpr int32_t kLastSecurity = static_cast<int32_t>(Security::Tls);

// A stored number as a mode; anything unknown is None.
constexpr Security SecurityFromStored(int32_t value)
{
    return value < 0 || value > kLastSecurity ? Security::None : static_cast<Security>(value);
}

// How a session logs in. The numbers are the stored values.
enum class Auth : int32_t
{
    Automatic = 0,   // the strongest the server offers (CAPA, the greeting)
    UserPass = 1,    // USER and PASS: the password as it stands
    ScramSha256 = 2, // SASL SCRAM-SHA-256: a proof of the password
    Apop = 3,        // APOP: MD5 over the greeting's timestamp and the password
    OAuth2 = 4       // a token from the provider instead of the password
};
inline constexpr int32_t kLastAuth = static_cast<int32_t>(Auth::OAuth2);

// A stored number as a method; anything unknown is Automatic.
constexpr Auth AuthFromStored(int32_t value)
{
    return value < 0 || value > kLastAuth ? Auth::Automatic : static_cast<Auth>(value);
}

inline constexpr uint32_t kPop3Port = 110;
inline constexpr uint32_t kPop3TlsPort = 995;

// The port a server usually listens on for the mode.
constexpr uint32_t UsualPort(Security security)
{
    return security == Security::Tls ? kPop3TlsPort : kPop3Port;
}

namespace Pop3
{
inline QByteArray User(const QByteArray& name)
{
    return "user " + name;
}
inline QByteArray Pass(const QByteArray& password)
{
    return "pass " + password;
}
// SASL (RFC 5034): the mechanism, and its first response when it has one
// ("=" stands for an empty one).
inline QByteArray AuthSasl(const QByteArray& mechanism, const QByteArray& initial)
{
    return "auth " + mechanism + (initial.isNull() ? QByteArray() : ' ' + initial);
}
// The client's cancel of a SASL exchange.
inline QByteArray SaslCancel()
{
    return "*";
}
inline QByteArray Apop(const QByteArray& name, const QByteArray& digest)
{
    return "apop " + name + ' ' + digest;
}
inline QByteArray Stls()
{
    return "stls";
}
inline QByteArray Capa()
{
    return "capa";
}
inline QByteArray Stat()
{
    return "stat";
}
inline QByteArray List()
{
    return "list";
}
inline QByteArray Uidl(int number)
{
    return "uidl " + QByteArray::number(number);
}
inline QByteArray Dele(int number)
{
    return "dele " + QByteArray::number(number);
}
inline QByteArray Rset()
{
    return "rset";
}
inline QByteArray Noop()
{
    return "noop";
}
inline QByteArray Quit()
{
    return "quit";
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
inline QByteArray Top(int number, uint32_t lines)
{
    QByteArray text;
    AppendTop(text, number, lines);
    return text;
}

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
qsizetype AnswerLimit(QByteArrayView command);
} // namespace Pop3
