#pragma once

#include "oauth/OAuthProvider.h"

#include <QByteArray>
#include <QCoreApplication>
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
    // MonotonicMs() at which the access token expires, and how long it was
    // given for; 0: unknown.
    int64_t expiresAtMs = 0;
    int64_t lifetimeMs = 0;

    // Whether the access token is missing or near its end at nowMs (within
    // a minute of it, or in the second half of a shorter life), so that a
    // login must not count on it.
    bool NeedsRenewal(int64_t nowMs) const;
    void ForgetAccessToken() { accessToken.clear(), expiresAtMs = lifetimeMs = 0; }
};

// One OAuth 2.0 client of a provider, for a native application (RFC 8252):
// the authorization-code flow in the user's browser with PKCE S256 and a
// redirect to a loopback port of its own, and the refresh-token grant.
// Waits run the transport's idle hook, so the windows keep painting and
// Escape ends them. Every step is told in the transcript, in words (lines
// that end in CRLF, as the POP3 transcript's); no token or code ever
// enters it.
class COAuthFlow
{
    Q_DECLARE_TR_FUNCTIONS(COAuthFlow)

public:
    // Opens url in the user's browser; false when none could be started.
    using OpenBrowser = std::function<bool(const QUrl& url)>;

    // The longest Mailvane waits for the user to sign in, and for the
    // provider to answer a token request.
    static constexpr int64_t kBrowserWaitMs = 15 * 60 * 1000;
    static constexpr int kTokenRequestMs = 60 * 1000;

    // Each line of the transcript, as it happens (a user waiting for the
    // browser must read what to do).
    using Transcript = std::function<void(const QByteArray& line)>;

    COAuthFlow(const COAuthProvider& provider, const QByteArray& user, Transcript transcript);

    // Signs in through the browser and fills tokens. False with Problem()
    // when it failed or the user stopped the wait (Cancelled()).
    bool Authorize(const OpenBrowser& openBrowser, COAuthTokens& tokens);
    // A new access token for tokens.refreshToken (the provider may give a
    // new refresh token with it).
    bool Refresh(COAuthTokens& tokens);

    QString Problem() const { return m_strProblem; }
    bool Cancelled() const { return m_bCancelled; }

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
    // SafeEndpoint, or false with the problem told.
    bool CheckEndpoint(const QByteArray& url);
    void Note(const QString& line);

    COAuthProvider m_provider;
    QByteArray m_user;
    QString m_strProblem;
    bool m_bCancelled = false;
    Transcript m_transcript;
};
