// A session's login: LOGIN, SCRAM and PLAIN through one SASL exchange, the
// OAuth 2.0 bearer mechanisms, and Automatic's choice among them from the
// server's CAPABILITY.
#include "imap/ImapSession.h"

#include "platform/SaslClient.h"

namespace
{
constexpr char kScramSha256[] = "SCRAM-SHA-256";
// A SASL exchange that goes on longer than this is no SCRAM.
constexpr int kMostSaslRounds = 8;

// Gives the form in which CAPABILITY lists a SASL mechanism, so "SCRAM-SHA-256" becomes
// "AUTH=SCRAM-SHA-256".
QByteArray Offer(const char* mechanism)
{
    return QByteArray("AUTH=") + mechanism;
}
} // namespace

// The method is settled before any user name, password or token goes out. SCRAM or OAuth 2.0 asked
// for by name does not fall back to the password as it stands when the server lacks it; the login
// is given up instead.
bool CImapSession::LogIn(const QByteArray& user, const QByteArray& password,
                         const CSecurity& security)
{
    // Every choice below rests on the capability list, so it is fetched first when the session has
    // none yet.
    if (m_capabilities.isEmpty() && !AskCapabilities())
        return false;
    // The server must offer the mechanism and the SASL client here must support it; either one
    // alone is not enough to start an exchange.
    const auto usable = [this](const char* mechanism)
    { return HasCapability(Offer(mechanism)) && CSaslClient::Supports(mechanism); };
    Auth method = security.auth;
    QByteArray mechanism;
    if (method == Auth::ScramSha256)
    {
        if (!usable(kScramSha256))
            return GiveUp(Said(QT_TRANSLATE_NOOP("CImapSession",
                                                 "The server does not offer SCRAM-SHA-256; the "
                                                 "password is not sent and the connection is "
                                                 "closed")));
        mechanism = kScramSha256;
    }
    else if (method == Auth::Automatic)
    {
        const CAutomaticLogin chosen = ChooseAutomaticLogin(
            [this](const char* name) { return HasCapability(Offer(name)); }, false);
        method = chosen.method;
        mechanism = chosen.mechanism;
        // Noted before the comparison below, so the caller learns what was offered even when the
        // login is given up for being weaker.
        m_outcome.offered = method;
        const auto name = [&](Auth shown) { return LoginMethodName(shown, mechanism, "LOGIN"); };
        // Less than this server offered before: the user decides.
        if (PasswordProtection(method) < PasswordProtection(security.strongestOffered))
        {
            GiveUp(Said(QT_TRANSLATE_NOOP("CImapSession",
                                          "The server offered %1 before and now offers only %2; "
                                          "the password is not sent and the connection is "
                                          "closed"),
                        {name(security.strongestOffered), name(method)}));
            // Set after GiveUp so that this kind is the one that stands on return; it tells a
            // weaker offer apart from other failures.
            m_outcome.kind = LoginOutcome::Kind::WeakerMethod;
            return false;
        }
        LogLine(Said(QT_TRANSLATE_NOOP("CImapSession", "Logging in with %1"), {name(method)}));
    }

    // The cases that return have finished the login or given it up. Those that break go on to the
    // password as it stands, below the switch.
    switch (method)
    {
    case Auth::ScramSha256:
    {
        CSaslClient sasl;
        // A failure here comes before AUTHENTICATE is sent, so there is no exchange to cancel.
        if (!sasl.Start(mechanism, user, password))
            return GiveUp(Said(QT_TRANSLATE_NOOP("CImapSession",
                                                 "Cannot log in with %1: %2; the connection is "
                                                 "closed"),
                               {mechanism, sasl.Error()}));
        return LogInWithSasl(mechanism, sasl);
    }
    case Auth::Apop:
        return GiveUp(Said(QT_TRANSLATE_NOOP("CImapSession",
                                             "APOP is a login of POP3, not of IMAP; the password "
                                             "is not sent and the connection is closed")));
    case Auth::OAuth2:
        if (security.accessToken.isEmpty())
            return GiveUp(Said(QT_TRANSLATE_NOOP("CImapSession",
                                                 "There is no OAuth 2.0 access token to log in "
                                                 "with; nothing is sent and the connection is "
                                                 "closed")));
        return LogInWithToken(user, security.accessToken);
    // Automatic gets here only when the choice above left it unresolved. It is then treated as
    // UserPass, and the capabilities checked below decide between LOGIN and PLAIN, not the chosen
    // mechanism's name.
    case Auth::Automatic:
    case Auth::UserPass:
        break;
    }
    // The password as it stands: LOGIN, or PLAIN where the server takes no
    // LOGIN on this connection (RFC 9051 6.2.3).
    if (!HasCapability("LOGINDISABLED"))
    {
        CImapCommand login;
        // Login fails on a CR, LF or NUL. A line break inside the quoted text would end the
        // command line early, and the server would read the rest as another command.
        if (!Imap::Login(user, password, login))
            return GiveUp(Said(QT_TRANSLATE_NOOP("CImapSession",
                                                 "Refused to log in: the user name or password "
                                                 "contains a line break or NUL character")));
        return Exchange(login);
    }
    // Reached only with LOGINDISABLED in the list, so PLAIN is the last way left to send the
    // password.
    if (HasCapability(Offer(CPlainClient::kPlain)))
    {
        CPlainClient plain(user, password);
        return LogInWithSasl(CPlainClient::kPlain, plain);
    }
    return GiveUp(
        Said(QT_TRANSLATE_NOOP("CImapSession", "The server takes no password on this connection "
                                               "(LOGINDISABLED); the password is not sent and the "
                                               "connection is closed")));
}

// Runs one AUTHENTICATE command to its tagged answer. The client makes the messages, and this loop
// carries them and keeps the transcript. It returns true only for a tagged OK, and where the
// client expects a proof from the server, only once that proof has been seen.
bool CImapSession::LogInWithSasl(const QByteArray& mechanism, ISaslClient& client)
{
    QByteArray response;
    // The empty challenge asks the client for its opening message. Nothing has been sent yet, so a
    // failure needs no "*" to cancel.
    ISaslClient::Step step = client.Next({}, response);
    if (step == ISaslClient::Step::Failed)
        return GiveUp(Said(QT_TRANSLATE_NOOP("CImapSession",
                                             "Cannot log in with %1: %2; the connection is closed"),
                           {mechanism, client.Error()}));
    // With SASL-IR the first message goes on the command's line, else as
    // the answer to the server's first (empty) challenge.
    const QByteArray tag = NextTag();
    // On the command's line "=" stands for an opening message that is empty; with nothing there,
    // the server would take it that none was given.
    const QByteArray first = response.isEmpty() ? QByteArray("=") : response;
    QByteArray pending;
    if (Offers("SASL-IR"))
    {
        // The second text is for the transcript and hides the opening message, which may carry the
        // password or token.
        if (!Send(tag, {"AUTHENTICATE " + mechanism + ' ' + first,
                        "AUTHENTICATE " + mechanism + " ******"}))
            return false;
    }
    else
    {
        if (!Send(tag, {"AUTHENTICATE " + mechanism, "AUTHENTICATE " + mechanism}))
            return false;
        // Kept as the client made it, without the "=": as the answer to a challenge, an empty
        // message is simply an empty line.
        pending = response;
    }
    // SCRAM's server proves in its last challenge that it knows the
    // password too; a server that accepts without that proof is not the
    // one that has the password.
    bool serverProved = step == ISaslClient::Step::Done;
    // Must follow the same condition as the branch above, or the opening message would be sent
    // twice or not at all.
    bool firstPending = !Offers("SASL-IR");
    // Each answer read uses up a round, untagged ones too. SCRAM without SASL-IR takes four when
    // nothing comes between: the empty challenge, the server's first message, its final message
    // and the tagged OK.
    for (int round = 0; round < kMostSaslRounds; ++round)
    {
        CImapResponse answer;
        if (!ReadAnswer(answer, kLineAnswerLimit))
            return false;
        // Untagged answers may arrive at any point. They are noted but do not move the exchange
        // on, so the client does not see them.
        if (answer.kind == CImapResponse::Kind::Untagged)
        {
            Observe(answer);
            continue;
        }
        if (answer.kind == CImapResponse::Kind::Tagged)
        {
            if (answer.tag != tag)
                continue;
            m_tagged = answer;
            Observe(m_tagged);
            // The status without its tag: "a1 NO wrong password" is kept as "NO wrong password".
            m_strLastStatus = answer.firstLine.sliced(tag.size()).trimmed();
            // Returns without GiveUp, so the connection is not closed here. LogInWithToken relies
            // on that to tell a refused token from a broken exchange.
            if (Imap::StatusWord(answer) != "OK")
                return false; // refused: the answer is in the transcript
            if (serverProved || !client.ServerProves())
                return true;
            return GiveUp(Said(QT_TRANSLATE_NOOP("CImapSession",
                                                 "The server accepted the login without proving "
                                                 "that it knows the password; the connection is "
                                                 "closed")));
        }
        // Reads the flag and clears it in one step, so this branch runs at most once. The
        // challenge it answers is not passed to the client, which has already made this message.
        if (std::exchange(firstPending, false))
        {
            // The first message, held back for the first challenge.
            m_strTranscript += "******\r\n";
            if (!SendRaw(pending + "\r\n"))
                return false;
            continue;
        }
        // The response reader gives a continuation's text as one string value, and no value at all
        // for a bare "+", which counts as an empty challenge.
        const QByteArray challenge =
            answer.values.empty() ? QByteArray() : answer.values.front().text.trimmed();
        step = client.Next(challenge, response);
        if (const QByteArray word = client.ServerWord(); !word.isEmpty())
            LogLine(Said(QT_TRANSLATE_NOOP("CImapSession", "The server refused the token: %1"),
                         {word}));
        if (step == ISaslClient::Step::Failed)
        {
            // "*" cancels the exchange (RFC 9051 6.2.2).
            m_strTranscript += "*\r\n";
            // The results of sending and reading are not looked at, since the login has failed
            // either way. The tagged answer is still read so that the cancelled command is
            // finished before the session gives up.
            SendRaw("*\r\n");
            ReadTagged(tag, kLineAnswerLimit, {});
            return GiveUp(
                Said(QT_TRANSLATE_NOOP("CImapSession", "The login with %1 was cancelled: %2; the "
                                                       "connection is closed"),
                     {mechanism, client.Error()}));
        }
        // Done does not end the loop: the response, empty or not, still has to be sent, and the
        // server's tagged answer is read in the next round.
        serverProved = step == ISaslClient::Step::Done;
        // Only the transcript is masked; the line sent below carries the real response.
        m_strTranscript += (client.SecretResponses() ? QByteArray("******") : response) + "\r\n";
        if (!SendRaw(response + "\r\n"))
            return false;
    }
    return GiveUp(
        Said(QT_TRANSLATE_NOOP("CImapSession",
                               "The server's %1 exchange did not end; the connection is closed"),
             {mechanism}));
}

bool CImapSession::LogInWithToken(const QByteArray& user, const QByteArray& token)
{
    // The standard form first.
    const QByteArray mechanism =
        HasCapability(Offer(CBearerClient::kOAuthBearer)) ? QByteArray(CBearerClient::kOAuthBearer)
        : HasCapability(Offer(CBearerClient::kXOAuth2))   ? QByteArray(CBearerClient::kXOAuth2)
                                                          : QByteArray();
    if (mechanism.isEmpty())
        return GiveUp(Said(QT_TRANSLATE_NOOP("CImapSession",
                                             "The server offers no OAuth 2.0 login (OAUTHBEARER "
                                             "or XOAUTH2); the token is not sent and the "
                                             "connection is closed")));
    LogLine(Said(QT_TRANSLATE_NOOP("CImapSession", "Logging in with %1"), {mechanism}));
    CBearerClient client(mechanism, user, token);
    // False has two meanings here. After a tagged refusal the connection is still open and the
    // outcome becomes TokenRefused; after a broken or abandoned exchange it is closed and the
    // outcome is left as it was.
    if (LogInWithSasl(mechanism, client))
        return true;
    // Refused with the connection kept: the token may have expired.
    if (m_bOpen)
        m_outcome.kind = LoginOutcome::Kind::TokenRefused;
    return false;
}
