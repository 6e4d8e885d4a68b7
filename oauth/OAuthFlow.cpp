/*
 * Gets access tokens from a provider, through the browser or with a refresh token. Authorize makes
 * a fresh state and PKCE verifier, starts a CLoopbackRedirect, opens the browser and waits; the
 * code that comes back goes to RequestTokens along with the verifier. Refresh goes to
 * RequestTokens directly. Both first clear the problem and the cancelled flag, and failures pass
 * through Fail, which keeps the text, tells the transcript and returns false. The caller's tokens
 * stay untouched until a reply with an access token has come.
 */
#include "oauth/OAuthFlow.h"

#include "https/HttpsClient.h"
#include "oauth/LoopbackRedirect.h"
#include "platform/Crypto.h"
#include "platform/net/Wait.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <algorithm>
#include <memory>

namespace
{
// Must stay a multiple of 4, as the bytes are filled as 32-bit words: 24 bytes are 6 words, and 32
// characters in Base64.
constexpr int kStateBytes = 24;
constexpr qsizetype kLongestQuotedText = 300;
constexpr qint64 kLongestTokenAnswer = 64 * 1024;
using WaitEnd = CWaiter::End;

// Encodes names and values, so that an '&' or '=' inside a value cannot start a new field. The
// fields scope "a b" and state "x" become "scope=a%20b&state=x". The result serves both as a URL
// query and as a form body.
QByteArray FormEncode(const QList<std::pair<QByteArray, QByteArray>>& fields)
{
    QByteArray text;
    for (const auto& [name, value] : fields)
    {
        // A field adds at least its '=', so the text is empty only before the first one.
        if (!text.isEmpty())
            text += '&';
        text += QUrl::toPercentEncoding(QString::fromUtf8(name)) + '=' +
                QUrl::toPercentEncoding(QString::fromUtf8(value));
    }
    return text;
}

// A text from a provider, fit for one line of the log: no line breaks that
// could pass for lines of Mailvane's own, and not without end.
QString Quoted(QString text)
{
    for (QChar& c : text)
    {
        // Format characters include the direction overrides, which would
        // make the log read backwards from there on.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    // Cut before the spaces are folded, so the result has at most 300 characters and the ellipsis.
    if (text.size() > kLongestQuotedText)
        text = text.left(kLongestQuotedText) + u'…';
    return text.simplified();
}

QString Host(const QByteArray& url)
{
    return QUrl(QString::fromUtf8(url)).host();
}
} // namespace

bool COAuthTokens::NeedsRenewal(int64_t nowMs) const
{
    // A token given for an hour is renewed 60 s before its end, as 60000 is less than 1800000. One
    // given for 90 s is renewed 45 s before, or a short life would count as over too early.
    constexpr int64_t kMarginMs = 60000;
    if (accessToken.isEmpty())
        return true;
    // With expiresAtMs 0 the end is unknown, and time alone never asks for a renewal. Past the end
    // the difference is negative, which is below the margin too.
    return expiresAtMs != 0 && expiresAtMs - nowMs < std::min(kMarginMs, lifetimeMs / 2);
}

COAuthFlow::COAuthFlow(const COAuthProvider& provider, const QByteArray& user,
                       Transcript transcript)
    : m_provider(provider), m_user(user), m_transcript(std::move(transcript))
{
}

bool COAuthFlow::SafeEndpoint(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == "https")
        return true;
    return url.scheme() == "http" && QHostAddress(url.host()).isLoopback();
}

bool COAuthFlow::CheckEndpoint(const QByteArray& url)
{
    if (SafeEndpoint(QUrl(QString::fromUtf8(url))))
        return true;
    return Fail(tr("Mailvane signs in only over HTTPS (or on this machine), and %1 is not "
                   "such an address.")
                    .arg(Quoted(QString::fromUtf8(url))));
}

void COAuthFlow::Note(const QString& line)
{
    // The transcript may be empty, and calling an empty std::function would throw.
    if (m_transcript)
        m_transcript(line.toUtf8() + "\r\n");
}

bool COAuthFlow::Fail(const QString& problem)
{
    m_strProblem = problem;
    Note(problem);
    return false;
}

bool COAuthFlow::Authorize(const OpenBrowser& openBrowser, COAuthTokens& tokens)
{
    m_strProblem.clear();
    m_bCancelled = false;
    // Both addresses are checked before the browser opens, so that a bad token address does not
    // come to light only after the user has signed in.
    if (!CheckEndpoint(m_provider.authorizationUrl) || !CheckEndpoint(m_provider.tokenUrl))
        return false;

    // The verifier stays here until the token request; the browser's address carries only the
    // challenge made from it. A code caught on its way back is of no use without the verifier.
    const QByteArray verifier = MakePkceVerifier();
    const QByteArray state = []
    {
        QByteArray bytes(kStateBytes, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                              kStateBytes / sizeof(quint32));
        return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    }();
    // RFC 8252 7.3: the browser comes back to a port of our own on the
    // loopback address.
    CLoopbackRedirect listener(state,
                               "Mailvane has your sign-in. You may close this page and return "
                               "to Mailvane.",
                               [this](const QString& text) { Note(text); });
    // Must come before Uri(), as the system picks the port only now.
    if (!listener.Listen())
        return Fail(tr("Mailvane could not listen on this machine's loopback address for the "
                       "browser's answer."));
    // Sent twice, in the browser's address and in the token request: RFC 6749 4.1.3 wants both to
    // be identical.
    const QByteArray redirect = listener.Uri();

    QList<std::pair<QByteArray, QByteArray>> query = {
        {"response_type", "code"},
        {"client_id", m_provider.clientId},
        {"redirect_uri", redirect},
        {"scope", m_provider.scope},
        {"state", state},
        {"code_challenge", PkceChallenge(verifier)},
        {"code_challenge_method", "S256"},
        {"login_hint", m_user},
    };
    for (const auto& extra : m_provider.authorizationExtras)
        query.append(extra);
    QUrl url(QString::fromUtf8(m_provider.authorizationUrl));
    // A query the configured address already has is kept in front: "a=1" becomes
    // "a=1&response_type=code" and so on.
    const QByteArray given = url.query(QUrl::FullyEncoded).toUtf8();
    // FormEncode has already percent-encoded the text; StrictMode keeps Qt from mending it.
    url.setQuery(QString::fromLatin1((given.isEmpty() ? given : given + '&') + FormEncode(query)),
                 QUrl::StrictMode);

    Note(tr("Signing in at %1 in your browser. Press Escape to stop waiting.").arg(url.host()));
    // Not a failure: the listener is already up, so the sign-in still works when the user opens
    // the address by hand.
    if (!openBrowser(url))
        Note(tr("Mailvane could not open a browser. Open this address in one yourself: %1")
                 .arg(url.toString(QUrl::FullyEncoded)));
    // Answered() turns true only in the listener's signal handlers, so the wait has to let Qt's
    // events through. The limit is 900000 ms, which the message below gives as 15 minutes.
    switch (CWaiter().Until([&] { return listener.Answered(); }, MonotonicMs() + kBrowserWaitMs))
    {
    case WaitEnd::Done:
        break;
    case WaitEnd::Cancelled:
        // Sets a stop by the user apart from a failure; COAuthSignIn::Renew reads it before it
        // turns to the browser.
        m_bCancelled = true;
        return Fail(tr("Stopped waiting for the sign-in in the browser."));
    case WaitEnd::TimedOut:
    case WaitEnd::Failed: // a wait without a doze of its own does not fail
        return Fail(
            tr("The browser did not come back within %1 minutes.").arg(kBrowserWaitMs / 60000));
    }
    const QUrlQuery& answer = listener.Answer();
    // The listener has already matched the state, so this refusal belongs to this sign-in. Its
    // texts still come from outside and go through Quoted before they reach the transcript.
    if (answer.hasQueryItem("error"))
        return Fail(
            tr("%1 refused the sign-in: %2 (%3).")
                .arg(url.host(), Quoted(answer.queryItemValue("error", QUrl::FullyDecoded)),
                     Quoted(answer.queryItemValue("error_description", QUrl::FullyDecoded))));
    const QByteArray code = answer.queryItemValue("code", QUrl::FullyDecoded).toUtf8();
    if (code.isEmpty())
        return Fail(tr("The browser came back without an authorization code."));

    QList<std::pair<QByteArray, QByteArray>> form = {
        {"grant_type", "authorization_code"}, {"code", code},
        {"redirect_uri", redirect},           {"client_id", m_provider.clientId},
        {"code_verifier", verifier},
    };
    // A client without a secret sends no such field at all, rather than an empty one.
    if (!m_provider.clientSecret.isEmpty())
        form.append({"client_secret", m_provider.clientSecret});
    return RequestTokens(form, Grant::AuthorizationCode, tokens);
}

bool COAuthFlow::Refresh(COAuthTokens& tokens)
{
    m_strProblem.clear();
    m_bCancelled = false;
    // Checked before anything is sent, as the provider could only refuse an empty token.
    if (tokens.refreshToken.isEmpty())
        return Fail(tr("There is no refresh token to renew the access token with."));
    if (!CheckEndpoint(m_provider.tokenUrl))
        return false;
    Note(tr("Renewing the access token at %1.").arg(Host(m_provider.tokenUrl)));
    QList<std::pair<QByteArray, QByteArray>> form = {
        {"grant_type", "refresh_token"},
        {"refresh_token", tokens.refreshToken},
        {"client_id", m_provider.clientId},
    };
    if (!m_provider.clientSecret.isEmpty())
        form.append({"client_secret", m_provider.clientSecret});
    return RequestTokens(form, Grant::RefreshToken, tokens);
}

bool COAuthFlow::RequestTokens(const QList<std::pair<QByteArray, QByteArray>>& form, Grant grant,
                               COAuthTokens& tokens)
{
    const QString host = Host(m_provider.tokenUrl);
    QNetworkRequest request(QUrl(QString::fromUtf8(m_provider.tokenUrl)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setRawHeader("Accept", "application/json");
    // Passed on by address, so it has to live until HttpsRequest returns.
    const QByteArray body = FormEncode(form);
    // A token answer is a few kilobytes: one that goes on is no answer.
    const CHttpsAnswer reply = HttpsRequest(request, &body, kLongestTokenAnswer, kTokenRequestMs);
    if (reply.end == CHttpsAnswer::End::TooLarge)
        return Fail(tr("%1 answered the token request with more than %2 KB, far more than "
                       "any token takes.")
                        .arg(host)
                        .arg(kLongestTokenAnswer / 1024));
    if (reply.end == CHttpsAnswer::End::Cancelled || reply.end == CHttpsAnswer::End::TimedOut)
    {
        // A timeout leaves the flag false, so after a failed Refresh the caller may still go on to
        // the browser.
        m_bCancelled = reply.end == CHttpsAnswer::End::Cancelled;
        return Fail(m_bCancelled ? tr("Stopped waiting for %1.").arg(host)
                                 : tr("%1 did not answer the token request.").arg(host));
    }

    // RFC 6749 5.2: a refusal comes as JSON with "error", usually with status 400.
    const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
    // Looked at before the other ends of the request: a refusal with status 400 still has a body,
    // and the provider's own reason says more than the HTTP error. A body that is not JSON gives
    // an empty object and falls through to the checks below.
    if (answer.contains("error"))
    {
        QString text = Quoted(answer.value("error").toString());
        const QString description = Quoted(answer.value("error_description").toString());
        if (!description.isEmpty())
            text += QString(" (%1)").arg(description);
        return Fail((grant == Grant::AuthorizationCode
                         ? tr("%1 refused the authorization code: %2.")
                         : tr("%1 refused the refresh token: %2."))
                        .arg(host, text));
    }
    if (reply.end != CHttpsAnswer::End::Done)
        return Fail(tr("The token request to %1 failed: %2.").arg(host, Quoted(reply.error)));
    // A missing value, or one that is not a string, reads as empty.
    const QByteArray access = answer.value("access_token").toString().toUtf8();
    if (access.isEmpty())
        return Fail(tr("%1 answered without an access token.").arg(host));

    tokens.accessToken = access;
    // The reply may leave out a new refresh token, as is common after a renewal; the one in tokens
    // then stays in use.
    const QByteArray refresh = answer.value("refresh_token").toString().toUtf8();
    if (refresh.size() > CSettings::kMostRefreshTokenBytes)
    {
        // Not kept at all: the one it replaces is spent.
        Note(tr("%1 gave a refresh token longer than Mailvane can keep (%2 bytes): the "
                "next start signs in in the browser again.")
                 .arg(host)
                 .arg(CSettings::kMostRefreshTokenBytes));
        tokens.refreshToken.clear();
    }
    else if (!refresh.isEmpty())
        tokens.refreshToken = refresh;
    // A lifetime past any token's is taken as that: its milliseconds must
    // fit the clock's numbers.
    constexpr double kLongestLifetimeS = 10.0 * 365 * 24 * 3600;
    // Going through QVariant takes 3599 and "3599" alike; a missing or negative value becomes 0.
    // The top, 315360000 s, is 315360000000 ms, which fits easily.
    const qint64 lifetimeS = qint64(
        std::clamp(answer.value("expires_in").toVariant().toDouble(), 0.0, kLongestLifetimeS));
    tokens.lifetimeMs = lifetimeS * 1000;
    // Set on the same monotonic clock that NeedsRenewal is asked with by default, so a change of
    // the wall clock does not move it. Without a lifetime it is 0, for unknown.
    tokens.expiresAtMs = lifetimeS > 0 ? MonotonicMs() + tokens.lifetimeMs : 0;
    // 3599 s are told as 59 minutes, as the division drops the rest; below 120 s the seconds are
    // told.
    if (lifetimeS > 0)
        Note(tr("%1 gave an access token, good for %2.")
                 .arg(host, lifetimeS >= 120 ? tr("%1 minutes").arg(lifetimeS / 60)
                                             : tr("%1 seconds").arg(lifetimeS)));
    else
        Note(tr("%1 gave an access token.").arg(host));
    return true;
}
