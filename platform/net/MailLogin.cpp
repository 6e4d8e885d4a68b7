#include "platform/net/MailLogin.h"

#include "platform/SaslClient.h"

namespace
{
constexpr char kScramSha256[] = "SCRAM-SHA-256";
constexpr char kScramSha1[] = "SCRAM-SHA-1";
} // namespace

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
