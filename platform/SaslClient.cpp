#include "platform/SaslClient.h"

#include "platform/net/Wait.h"

#include <QList>
#include <chrono>
#include <future>
#include <gsasl.h>
#include <thread>
#include <utility>

struct CSaslClient::State
{
    Gsasl* context = nullptr;
    Gsasl_session* session = nullptr;

    ~State()
    {
        if (session)
            gsasl_finish(session);
        if (context)
            gsasl_done(context);
    }
};

CSaslClient::CSaslClient() = default;
CSaslClient::~CSaslClient() = default;

bool CSaslClient::Supports(const QByteArray& mechanism)
{
    Gsasl* context = nullptr;
    if (gsasl_init(&context) != GSASL_OK)
        return false;
    const bool supported = gsasl_client_support_p(context, mechanism.constData()) != 0;
    gsasl_done(context);
    return supported;
}

bool CSaslClient::Start(const QByteArray& mechanism, const QByteArray& user,
                        const QByteArray& password)
{
    m_pState = std::make_shared<State>();
    int rc = gsasl_init(&m_pState->context);
    if (rc == GSASL_OK)
        rc = gsasl_client_start(m_pState->context, mechanism.constData(), &m_pState->session);
    if (rc == GSASL_OK)
        rc = gsasl_property_set(m_pState->session, GSASL_AUTHID, user.constData());
    if (rc == GSASL_OK)
        rc = gsasl_property_set(m_pState->session, GSASL_PASSWORD, password.constData());
    if (rc != GSASL_OK)
    {
        m_strError = gsasl_strerror(rc);
        m_pState.reset();
        return false;
    }
    return true;
}

namespace
{
// The iteration count of a SCRAM server-first message ("r=...,s=...,i=4096",
// RFC 5802), or 0 when it names none.
uint64_t ScramIterations(const QByteArray& challenge)
{
    const QByteArray message = QByteArray::fromBase64(challenge);
    for (const QByteArray& part : message.split(','))
    {
        if (part.startsWith("i="))
        {
            bool ok = false;
            const uint64_t count = part.mid(2).toULongLong(&ok);
            return ok ? count : UINT64_MAX;
        }
    }
    return 0;
}
} // namespace

CSaslClient::Step CSaslClient::Next(const QByteArray& challenge, QByteArray& response)
{
    response.clear();
    if (!m_pState)
    {
        m_strError = "the exchange was not started";
        return Step::Failed;
    }
    // A count past any server's is refused before the work begins.
    if (const uint64_t count = ScramIterations(challenge); count > kMostScramIterations)
    {
        m_strError = "the server asks for " +
                     (count == UINT64_MAX ? QByteArray("more") : QByteArray::number(count)) +
                     " iterations, more than the " + QByteArray::number(kMostScramIterations) +
                     " Mailvane allows";
        return Step::Failed;
    }
    // Deriving SCRAM's key takes up to a second or two: the step runs on a
    // thread of its own while the window keeps painting, and Escape ends
    // the wait. A step given up on finishes alone, with the state it
    // shares, and nobody reads its result.
    struct Result
    {
        int rc = GSASL_OK;
        QByteArray response;
    };
    std::promise<Result> promise;
    std::future<Result> future = promise.get_future();
    std::thread(
        [state = m_pState, challenge, promise = std::move(promise)]() mutable
        {
            Result result;
            char* out = nullptr;
            result.rc = gsasl_step64(state->session, challenge.constData(), &out);
            if (out)
            {
                result.response = out;
                gsasl_free(out);
            }
            promise.set_value(std::move(result));
        })
        .detach();
    const auto ready = [&]
    { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    const CWaiter::End end = CWaiter().Until(
        ready, MonotonicMs() + kLongestStepMs,
        [&](int ms)
        {
            return future.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready
                       ? CWaiter::Doze::Busy
                       : CWaiter::Doze::Quiet;
        });
    if (end != CWaiter::End::Done)
    {
        m_pState.reset();
        m_strError = end == CWaiter::End::Cancelled ? "stopped by the user"
                                                    : "the key took too long to derive";
        return Step::Failed;
    }
    Result result = future.get();
    response = std::move(result.response);
    const int rc = result.rc;
    switch (rc)
    {
    case GSASL_OK:
        return Step::Done;
    case GSASL_NEEDS_MORE:
        return Step::More;
    default:
        m_strError = gsasl_strerror(rc);
        return Step::Failed;
    }
}

namespace
{
// A user name inside the GS2 header of OAUTHBEARER (RFC 5801): "=" and ","
// written as codes.
QByteArray SaslName(const QByteArray& user)
{
    QByteArray name = user;
    return name.replace("=", "=3D").replace(",", "=2C");
}
} // namespace

CBearerClient::CBearerClient(const QByteArray& mechanism, const QByteArray& user,
                             const QByteArray& token)
    : m_strMechanism(mechanism)
{
    const QByteArray bearer = "auth=Bearer " + token + "\x01\x01";
    m_strMessage = mechanism == kOAuthBearer
                       ? ("n,a=" + SaslName(user) + ",\x01" + bearer).toBase64()
                       : ("user=" + user + "\x01" + bearer).toBase64();
}

ISaslClient::Step CBearerClient::Next(const QByteArray& challenge, QByteArray& response)
{
    if (!std::exchange(m_bSent, true))
    {
        response = m_strMessage;
        return Step::Done;
    }
    // The server's word on the token (JSON, in base64); the client answers
    // it with a dummy message, and the refusal follows.
    m_strServerWord = QByteArray::fromBase64(challenge);
    response = m_strMechanism == kOAuthBearer ? QByteArray("AQ==") : QByteArray();
    return Step::More;
}

CPlainClient::CPlainClient(const QByteArray& user, const QByteArray& password)
    : m_strMessage((QByteArray(1, '\0') + user + QByteArray(1, '\0') + password).toBase64())
{
}

ISaslClient::Step CPlainClient::Next(const QByteArray&, QByteArray& response)
{
    if (!std::exchange(m_bSent, true))
    {
        response = m_strMessage;
        return Step::Done;
    }
    // PLAIN is one message; a server that asks for more is not speaking it.
    m_strError = "the server asked for more than PLAIN's one message";
    return Step::Failed;
}
