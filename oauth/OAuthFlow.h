#pragma once

#include "settings/OAuthProvider.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>

// What a provider gave: the access token (memory only), the refresh token
// (kept like a saved password) and when the access token runs out.
struct COAuthTokens
{
    QByteArray accessToken;
    QByteArray refreshToken;
    // MonotonicMs() at which the access token expires; 0: unknown.
    int64_t expiresAtMs = 0;

    // Whether the access token is there and good for at least marginMs more.
    bool FreshFor(int64_t marginMs) const;
    void ForgetAccessToken() { accessToken.clear(), expiresAtMs = 0; }
};

// One OAuth 2.0 client of a provider, for a native application (RFC 8252):
// the authorization-code flow in the user's browser with PKCE S256 and a
// redirect to a loopback port of its own, and the refresh-token grant.
// Waits run the transport's idle hook, so the windows keep painting and
// Escape ends them. Every step is told in the transcript, in words; no
// token or code ever enters it.
class COAuthFlow
{
public:
    // Opens url in the user's browser; false when none could be started.
    using OpenBrowser = std::function<bool(const QUrl& url)>;

    // The longest Mailvane waits for the user to sign in, and for the
    // provider to answer a token request.
    static constexpr int64_t kBrowserWaitMs = 15 * 60 * 1000;
    static constexpr int kTokenRequestMs = 60 * 1000;

    COAuthFlow(const COAuthProvider& provider, const QByteArray& user);

    // Signs in through the browser and fills tokens. False with Problem()
    // when it failed or the user stopped the wait (Cancelled()).
    bool Authorize(const OpenBrowser& openBrowser, COAuthTokens& tokens);
    // A new access token for tokens.refreshToken (the provider may give a
    // new refresh token with it).
    bool Refresh(COAuthTokens& tokens);

    QString Problem() const { return m_strProblem; }
    bool Cancelled() const { return m_bCancelled; }
    QByteArray TakeTranscript();

    // Whether an endpoint may carry codes and tokens: HTTPS, or plain HTTP
    // to this machine's loopback address.
    static bool SafeEndpoint(const QUrl& url);

private:
    enum class Grant
    {
        AuthorizationCode,
        RefreshToken
    };
    bool RequestTokens(const QList<std::pair<QByteArray, QByteArray>>& form, Grant grant,
                       COAuthTokens& tokens);
    bool Fail(const QString& problem);
    void Note(const QString& line);

    COAuthProvider m_provider;
    QByteArray m_user;
    QString m_strProblem;
    bool m_bCancelled = false;
    QByteArray m_transcript;
};
