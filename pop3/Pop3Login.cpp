// A session's login: USER and PASS, APOP, SCRAM and the OAuth 2.0 bearer
// mechanisms through one SASL exchange, and Automatic's choice among them.
#include "pop3/Pop3Session.h"

#include "platform/Crypto.h"
#include "platform/SaslClient.h"

#include <QList>

namespace
{
// The timestamp of an APOP greeting, "<...@...>" (RFC 1939), or nothing.
QByteArray ApopTimestamp(const QByteArray& greeting)
{
    // The last '<' counts, so earlier angle brackets in the greeting's text do no harm. For "+OK
    // hi <1.2@h>", open is 7 and close is 13, and the 7 bytes from 7 on are the stamp.
    const qsizetype open = greeting.lastIndexOf('<');
    const qsizetype close = open < 0 ? -1 : greeting.indexOf('>', open);
    if (close < 0)
        return {};
    // Both brackets stay in: the APOP digest is taken over them too.
    const QByteArray stamp = greeting.mid(open, close - open + 1);
    return stamp.contains('@') ? stamp : QByteArray();
}

// The mechanisms of a CAPA answer's "SASL" line, in upper case.
QList<QByteArray> SaslMechanisms(const QList<QByteArray>& capabilities)
{
    for (const QByteArray& line : capabilities)
    {
        // simplified() also drops a stray line end and doubled spaces, so "Sasl  plain" becomes
        // "SASL" and "PLAIN" with no empty word between them.
        QList<QByteArray> words = line.simplified().toUpper().split(' ');
        // The whole first word must match, and the first such line decides; a later one is not
        // read.
        if (words.value(0) == "SASL")
        {
            words.removeFirst();
            return words;
        }
    }
    return {};
}

// In upper case because SaslMechanisms raises the server's names and contains() compares them
// exactly.
constexpr char kScramSha256[] = "SCRAM-SHA-256";
// A SASL exchange that goes on longer than this is no SCRAM.
constexpr int kMostSaslRounds = 8;
// RFC 5034: an AUTH command with its initial response fits 255 octets.
constexpr qsizetype kMostAuthLine = 255;
} // namespace

// Returns false in every case, so that a caller can end its login with "return GiveUp(...)". The
// reason also becomes the last status. m_outcome is left alone: a caller with more to tell sets it
// itself.
bool CPop3Session::GiveUp(const QByteArray& why)
{
    LogLine(why);
    Shut();
    return false;
}

// Settles the method first, asking for the capabilities where the choice needs them, and then runs
// that method's exchange. True means that the server accepted the login. False comes in two forms:
// after a plain refusal the session may still be open, while GiveUp or a failed read has closed
// it.
bool CPop3Session::LogIn(const QByteArray& user, const QByteArray& password,
                         const CSecurity& security, const QByteArray& greeting)
{
    const Auth auth = security.auth;
    const QByteArray& accessToken = security.accessToken;
    const QByteArray timestamp = ApopTimestamp(greeting);
    QByteArray mechanism;
    Auth method = auth;
    if (auth == Auth::Automatic || auth == Auth::ScramSha256)
    {
        const QList<QByteArray> offered = OfferedMechanisms();
        // A refused CAPA only leaves the list empty, but a failed one has closed the session.
        // Going on would treat a lost connection as a server that offers no mechanism.
        if (!m_bOpen)
            return false;
        // Both sides must know the mechanism: the server by its list, and this program by its SASL
        // client.
        const auto usable = [&offered](const char* name)
        { return offered.contains(name) && CSaslClient::Supports(name); };
        if (auth == Auth::ScramSha256)
        {
            if (!usable(kScramSha256))
                return GiveUp(Said(QT_TRANSLATE_NOOP("CPop3Session",
                                                     "The server does not offer SCRAM-SHA-256; the "
                                                     "password is not sent and the connection is "
                                                     "closed")));
            mechanism = kScramSha256;
        }
        else
        {
            // A server that does not know CAPA offers nothing but USER and
            // PASS.
            const CAutomaticLogin chosen = ChooseAutomaticLogin(
                [&offered](const char* name) { return offered.contains(name); },
                !timestamp.isEmpty());
            method = chosen.method;
            mechanism = chosen.mechanism;
            // Noted before the comparison below, so that the outcome names the offered method even
            // when the login stops there.
            m_outcome.offered = method;
            const auto name = [&](Auth shown)
            { return LoginMethodName(shown, mechanism, "USER/PASS"); };
            // Less than this server offered before: the user decides.
            if (PasswordProtection(method) < PasswordProtection(security.strongestOffered))
            {
                const bool shut = GiveUp(Said(
                    QT_TRANSLATE_NOOP("CPop3Session", "The server offered %1 before and now offers "
                                                      "only %2; the password is not sent and the "
                                                      "connection is closed"),
                    {name(security.strongestOffered), name(method)}));
                // GiveUp closes the session but does not say why in m_outcome; this kind tells a
                // weaker offer apart from other failed logins.
                m_outcome.kind = LoginOutcome::Kind::WeakerMethod;
                return shut;
            }
            LogLine(Said(QT_TRANSLATE_NOOP("CPop3Session", "Logging in with %1"), {name(method)}));
        }
    }
    switch (method)
    {
    case Auth::ScramSha256:
    {
        CSaslClient sasl;
        // A failure here comes before any AUTH command, so the server has seen nothing of this
        // login.
        if (!sasl.Start(mechanism, user, password))
            return GiveUp(Said(QT_TRANSLATE_NOOP("CPop3Session",
                                                 "Cannot log in with %1: %2; the connection is "
                                                 "closed"),
                               {mechanism, sasl.Error()}));
        return LogInWithSasl(mechanism, sasl);
    }
    case Auth::Apop:
        // Needed for a login set to APOP outright, which comes here without a look at what the
        // server offers.
        if (timestamp.isEmpty())
            return GiveUp(Said(QT_TRANSLATE_NOOP("CPop3Session",
                                                 "The server does not offer APOP (its greeting has "
                                                 "no timestamp); the password is not sent and the "
                                                 "connection is closed")));
        // The order is fixed: the timestamp with its brackets, then the password. The server
        // computes the same digest, and the password itself is not sent.
        return Exchange(Pop3::Apop(user, Md5Hex(timestamp + password)));
    case Auth::OAuth2:
        if (accessToken.isEmpty())
            return GiveUp(Said(QT_TRANSLATE_NOOP("CPop3Session",
                                                 "There is no OAuth 2.0 access token to log in "
                                                 "with; nothing is sent and the connection is "
                                                 "closed")));
        return LogInWithToken(user, accessToken);
    case Auth::Automatic:
    case Auth::UserPass:
        break;
    }
    // PASS follows even when USER was refused, and the login counts only if both answers are
    // positive. If the session closed during USER, the second Exchange sends nothing and returns
    // false.
    const bool userAccepted = Exchange(Pop3::User(user));
    return Exchange(Pop3::Pass(password)) && userAccepted;
}

// Carries messages between the server and the client object, which alone knows the mechanism. Each
// pass of the loop reads one answer: "+OK" or a refusal ends the exchange, and any other line
// starting with '+' is a challenge for client.Next to answer.
bool CPop3Session::LogInWithSasl(const QByteArray& mechanism, ISaslClient& client)
{
    QByteArray response;
    ISaslClient::Step step = client.Next({}, response);
    if (step == ISaslClient::Step::Failed)
        return GiveUp(Said(QT_TRANSLATE_NOOP("CPop3Session",
                                             "Cannot log in with %1: %2; the connection is closed"),
                           {mechanism, client.Error()}));
    // An empty first response must go out as "=", since AUTH with nothing after the mechanism
    // means that no first response was given.
    StartAuth(mechanism, response.isEmpty() ? QByteArray("=") : response);
    // SCRAM's server proves in its last challenge that it knows the
    // password too; a server that accepts without that proof is not the
    // one that has the password.
    bool serverProved = step == ISaslClient::Step::Done;
    // At most eight answers are handled here. The empty challenge that fetches a postponed first
    // message is dealt with inside NextSaslLine and takes no round.
    for (int round = 0; round < kMostSaslRounds; ++round)
    {
        const std::optional<QByteArray> answer = NextSaslLine();
        if (!answer)
            return false;
        const QByteArray& line = *answer;
        // Tested before the bare '+' below, because "+OK" starts with it too and would be taken
        // for a challenge.
        if (line.startsWith("+OK"))
        {
            if (serverProved || !client.ServerProves())
                return true;
            return GiveUp(Said(QT_TRANSLATE_NOOP("CPop3Session",
                                                 "The server accepted the login without proving "
                                                 "that it knows the password; the connection is "
                                                 "closed")));
        }
        if (!line.startsWith('+'))
            return false; // refused: the answer is in the transcript
        // Takes off the '+' and the spaces around the rest: "+ abc" gives "abc", and a lone "+"
        // gives an empty challenge.
        step = client.Next(line.mid(1).trimmed(), response);
        if (const QByteArray word = client.ServerWord(); !word.isEmpty())
            LogLine(Said(QT_TRANSLATE_NOOP("CPop3Session", "The server refused the token: %1"),
                         {word}));
        if (step == ISaslClient::Step::Failed)
        {
            // The server is still waiting for a response, so the exchange is cancelled and the
            // answer read into the transcript before the reason is logged and the session shut.
            SendCommand(Pop3::SaslCancel());
            ReadResponse(false, false);
            return GiveUp(
                Said(QT_TRANSLATE_NOOP("CPop3Session", "The login with %1 was cancelled: %2; the "
                                                       "connection is closed"),
                     {mechanism, client.Error()}));
        }
        // Set anew after each challenge. Even a finished client still sends its response, and only
        // the "+OK" read in a later round completes the login.
        serverProved = step == ISaslClient::Step::Done;
        SendCommand(Pop3::SaslResponse(response, client.SecretResponses()));
    }
    return GiveUp(
        Said(QT_TRANSLATE_NOOP("CPop3Session",
                               "The server's %1 exchange did not end; the connection is closed"),
             {mechanism}));
}

// Picks a bearer mechanism from the server's list and runs it through LogInWithSasl. It asks for
// the capabilities itself, as LogIn does so only for Automatic and SCRAM.
bool CPop3Session::LogInWithToken(const QByteArray& user, const QByteArray& token)
{
    const QList<QByteArray> offered = OfferedMechanisms();
    if (!m_bOpen)
        return false;
    // The standard form first.
    const QByteArray mechanism =
        offered.contains(CBearerClient::kOAuthBearer) ? QByteArray(CBearerClient::kOAuthBearer)
        : offered.contains(CBearerClient::kXOAuth2)   ? QByteArray(CBearerClient::kXOAuth2)
                                                      : QByteArray();
    if (mechanism.isEmpty())
        return GiveUp(Said(QT_TRANSLATE_NOOP("CPop3Session",
                                             "The server offers no OAuth 2.0 login (OAUTHBEARER "
                                             "or XOAUTH2); the token is not sent and the "
                                             "connection is closed")));
    LogLine(Said(QT_TRANSLATE_NOOP("CPop3Session", "Logging in with %1"), {mechanism}));
    CBearerClient client(mechanism, user, token);
    // Failures on this side or in the connection shut the session, so a false result with m_bOpen
    // still set means that the server itself said no.
    if (LogInWithSasl(mechanism, client))
        return true;
    // Refused with the connection kept: the token may have expired.
    if (m_bOpen)
        m_outcome.kind = LoginOutcome::Kind::TokenRefused;
    return false;
}

void CPop3Session::StartAuth(const QByteArray& mechanism, const QByteArray& first)
{
    // A message left from an earlier exchange would otherwise be sent as the answer to this one's
    // first challenge.
    m_strSaslFirst.clear();
    if (CPop3Command auth = Pop3::AuthSasl(mechanism, first); auth.text.size() <= kMostAuthLine)
    {
        SendCommand(auth);
        return;
    }
    // The null QByteArray matters: AuthSasl then leaves the response out altogether, while an
    // empty but non-null one would add a trailing space.
    SendCommand(Pop3::AuthSasl(mechanism, QByteArray()));
    m_strSaslFirst = first;
}

std::optional<QByteArray> CPop3Session::NextSaslLine()
{
    for (;;)
    {
        // One line each: a challenge never brings more with it.
        const qsizetype at = m_strTranscript.size();
        // The result is not used, since it is true for a challenge and "+OK" alike; the caller
        // needs the line itself.
        ReadResponse(false, false);
        if (!m_bOpen)
            return std::nullopt;
        // Read back from the transcript, which is why its size was taken before the read. A failed
        // read has returned by now, so its logged reason is not mistaken for an answer.
        const QByteArray line = StatusLineFrom(at);
        // The first message that did not fit the AUTH line answers the
        // server's first (empty) challenge.
        if (m_strSaslFirst.isEmpty() || !line.startsWith('+') || line.startsWith("+OK"))
        {
            // On "+OK" or a refusal the postponed message is no longer wanted and must not answer
            // a later challenge.
            m_strSaslFirst.clear();
            return line;
        }
        // The exchange empties the member as it sends, so this happens once, and the next pass
        // returns the server's reply to the caller. It is masked as secret in the transcript, as
        // it would be in the AUTH line.
        SendCommand(Pop3::SaslResponse(std::exchange(m_strSaslFirst, {}), true));
    }
}

QList<QByteArray> CPop3Session::OfferedMechanisms()
{
    const std::optional<QList<QByteArray>> capabilities = Capabilities();
    // A refused CAPA and a lost connection both give an empty list, so callers check m_bOpen
    // before they trust it.
    return capabilities ? SaslMechanisms(*capabilities) : QList<QByteArray>();
}
