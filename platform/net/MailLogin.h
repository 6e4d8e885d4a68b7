#pragma once

// What every mail protocol's login shares: how a connection is protected,
// how the password is proved, the usual ports, and how a login ended. The
// numbers of the enums are the values the settings file stores.
#include "platform/net/TlsStream.h" // CPeerCertificate

#include <QByteArray>
#include <cstdint>
#include <functional>

// The protocol an account speaks.
enum class Protocol : int32_t
{
    Pop3 = 0,
    Imap = 1
};
inline constexpr int32_t kLastProtocol = static_cast<int32_t>(Protocol::Imap);

// A stored number as a protocol; anything unknown is POP3, as every file
// before IMAP was.
constexpr Protocol ProtocolFromStored(int32_t value)
{
    return value == static_cast<int32_t>(Protocol::Imap) ? Protocol::Imap : Protocol::Pop3;
}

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
    Automatic = 0,   // the strongest the server offers (CAPA, CAPABILITY, the greeting)
    UserPass = 1,    // USER and PASS (IMAP: LOGIN): the password as it stands
    ScramSha256 = 2, // SASL SCRAM-SHA-256: a proof of the password
    Apop = 3,        // APOP: MD5 over the greeting's timestamp and the password (POP3)
    OAuth2 = 4       // a token from the provider instead of the password
};
inline constexpr int32_t kLastAuth = static_cast<int32_t>(Auth::OAuth2);

// How much a method keeps of the password from whoever listens: USER and
// PASS nothing, APOP a digest of it, SCRAM a proof that cannot be replayed.
// 0 for the methods without a password.
constexpr int PasswordProtection(Auth method)
{
    switch (method)
    {
    case Auth::UserPass:
        return 1;
    case Auth::Apop:
        return 2;
    case Auth::ScramSha256:
        return 3;
    case Auth::Automatic:
    case Auth::OAuth2:
        break;
    }
    return 0;
}

// A stored number as a method; anything unknown is Automatic.
constexpr Auth AuthFromStored(int32_t value)
{
    return value < 0 || value > kLastAuth ? Auth::Automatic : static_cast<Auth>(value);
}

inline constexpr uint32_t kPop3Port = 110;
inline constexpr uint32_t kPop3TlsPort = 995;
inline constexpr uint32_t kImapPort = 143;
inline constexpr uint32_t kImapTlsPort = 993;

// The port a server usually listens on for the protocol and mode.
constexpr uint32_t UsualPort(Protocol protocol, Security security)
{
    if (protocol == Protocol::Imap)
        return security == Security::Tls ? kImapTlsPort : kImapPort;
    return security == Security::Tls ? kPop3TlsPort : kPop3Port;
}

struct CSecurity
{
    Security mode = Security::None;
    // The SHA-256 fingerprint of a certificate the user chose to trust for
    // this server and port, though the trust store does not vouch for it.
    QByteArray trusted;
    // How the password is proved. A session asked for nothing else logs in
    // with USER and PASS.
    Auth auth = Auth::UserPass;
    // For OAuth2: the access token the provider gave, sent in place of the
    // password.
    QByteArray accessToken = {};
    // For Automatic: the strongest method this server has offered before
    // (Automatic: none known). A server that now offers only weaker ones,
    // or something on the way that hides the stronger, gets no password.
    Auth strongestOffered = Auth::Automatic;
};

struct CNetError;

// How a login ended: what the program may do about it (ask whether to trust
// the certificate, whether to go on unprotected, get a new token) follows
// from the kind.
struct LoginOutcome
{
    enum class Kind
    {
        LoggedIn,
        Failed,             // the transcript says why
        CertificateRefused, // nothing vouched for it
        StlsRefused,        // nothing of the login was sent
        TokenRefused,       // the OAuth 2.0 access token (a fresh one may do)
        WeakerMethod        // nothing of the login was sent (see offered)
    };
    Kind kind = Kind::Failed;
    // For CertificateRefused: the certificate (its fingerprint is empty
    // when there was none to show), and whether it took the place of one
    // the user trusted.
    CPeerCertificate certificate = {};
    bool trustedCertificateChanged = false;
    // For Automatic: the method the server's offer allowed, the strongest
    // it offered this time.
    Auth offered = Auth::Automatic;
    // For Failed: what went wrong as a person would put it, the first
    // failure the session met (the transcript has the rest).
    enum class Failure
    {
        Unknown,
        HostNotFound, // the name did not resolve
        Refused,      // nothing listens on that port
        Unreachable,  // another reason the connection was not made
        NoAnswer,     // the server did not answer in time
        Stopped,      // the user stopped the wait
        Closed,       // the server or the network ended the connection
        Tls,          // the TLS handshake failed
        LoginRefused  // the server said no to the user name or password
    };
    Failure failure = Failure::Unknown;
    // For Unreachable: the system's words.
    QByteArray failureText = {};
    // Notes what went wrong; the first failure a session meets stays.
    void NoteFailure(Failure what, const QByteArray& text = {})
    {
        if (failure != Failure::Unknown)
            return;
        failure = what;
        failureText = text;
    }
    // The failure a transport's error stands for, when it ended a connect
    // or a handshake.
    void NoteFailure(const CNetError& error);
};

// Automatic's choice among what a server offers: SCRAM-SHA-256, then
// SCRAM-SHA-1 (both the method ScramSha256, the mechanism named), then APOP
// where the server offers it, then the password as it stands. offers(name)
// says whether the server offers a SASL mechanism.
struct CAutomaticLogin
{
    Auth method = Auth::UserPass;
    QByteArray mechanism; // for ScramSha256
};
CAutomaticLogin ChooseAutomaticLogin(const std::function<bool(const char*)>& offers, bool apop);
// A method's name as a log line says it: the SCRAM mechanism (or
// SCRAM-SHA-256), "APOP", or plain for the password as it stands.
QByteArray LoginMethodName(Auth method, const QByteArray& mechanism, const char* plain);
