/*
 * Picks the login method from what a server offers, names it for the log, and sorts a transport's
 * error into the kinds of failure a login reports.
 */
#include "platform/net/MailLogin.h"

#include "platform/SaslClient.h"
#include "platform/net/NetError.h"

#include <cerrno>

namespace
{
constexpr char kScramSha256[] = "SCRAM-SHA-256";
constexpr char kScramSha1[] = "SCRAM-SHA-1";
} // namespace

// The order of the list is the order of preference. A server that offers only SCRAM-SHA-1, and
// APOP too, gives ScramSha256 with the mechanism "SCRAM-SHA-1", provided that CSaslClient supports
// it.
CAutomaticLogin ChooseAutomaticLogin(const std::function<bool(const char*)>& offers, bool apop)
{
    // Only what this build can speak counts.
    for (const char* scram : {kScramSha256, kScramSha1})
        if (offers(scram) && CSaslClient::Supports(scram))
            return {Auth::ScramSha256, scram};
    return {apop ? Auth::Apop : Auth::UserPass, {}};
}

QByteArray LoginMethodName(Auth method, const QByteArray& mechanism, const char* plain)
{
    switch (method)
    {
    case Auth::ScramSha256:
        return mechanism.isEmpty() ? QByteArray(kScramSha256) : mechanism;
    case Auth::Apop:
        return "APOP";
    default:
        return plain;
    }
}

namespace
{
LoginOutcome::Failure ConnectFailure(const CNetError& error)
{
    switch (error.kind)
    {
    case CNetError::Kind::Lookup:
        return LoginOutcome::Failure::HostNotFound;
    case CNetError::Kind::Cancelled:
        return LoginOutcome::Failure::Stopped;
    case CNetError::Kind::Tls:
        return LoginOutcome::Failure::Tls;
    case CNetError::Kind::System:
        if (error.code == ECONNREFUSED)
            return LoginOutcome::Failure::Refused;
        if (error.code == ETIMEDOUT)
            return LoginOutcome::Failure::NoAnswer;
        return LoginOutcome::Failure::Unreachable;
    // Gives Unknown, which NoteFailure takes as nothing noted yet, so a later failure can still
    // fill the place.
    case CNetError::Kind::None:
        break;
    }
    return LoginOutcome::Failure::Unknown;
}
} // namespace

void LoginOutcome::NoteFailure(const CNetError& error)
{
    NoteFailure(ConnectFailure(error), error.text);
}
