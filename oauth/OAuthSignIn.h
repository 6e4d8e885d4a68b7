#pragma once

#include "oauth/OAuthFlow.h"
#include "platform/net/Wait.h"

#include <QByteArray>
#include <QString>
#include <functional>

// Which token an OAuth 2.0 login goes out with, and where a new one comes
// from: the access token in memory while it is fresh, else the refresh
// token, else the browser, which is asked at most once a login (a token it
// gave just now that the server refuses is not mended by asking again).
class COAuthSignIn
{
public:
    enum class Source
    {
        Any,          // the refresh token, else the browser
        RefreshToken, // the refresh token only
        Browser       // the browser only
    };

    // refreshToken: where the account keeps its refresh token (the
    // settings); the sign-in reads and renews it there.
    explicit COAuthSignIn(QByteArray& refreshToken) : m_refreshToken(refreshToken) {}

    // A new login: the browser may be asked once more.
    void StartLogin() { m_bBrowserAsked = false; }
    // Tokens belong to one account: another one starts without them.
    void Forget();

    bool NeedsRenewal() const { return m_tokens.NeedsRenewal(m_clock()); }
    // The clock a token's life is read on (the monotonic one), for tests
    // of a token's end, which cannot wait for it.
    void SetClock(std::function<int64_t()> clock) { m_clock = std::move(clock); }
    const QByteArray& AccessToken() const { return m_tokens.accessToken; }

    // A new access token for user at server, from source; every step goes
    // to log. A provider that cannot be used (a value missing in the
    // settings file) gives false with problem, in words for the user.
    bool Renew(Source source, const QByteArray& server, const QByteArray& user,
               const COAuthFlow::Transcript& log, const COAuthFlow::OpenBrowser& openBrowser,
               QString& problem);
    // After a Renew that could not use the provider: the [OAuth2] values
    // it lacked; empty otherwise.
    const QByteArrayList& MissingValues() const { return m_missing; }

private:
    QByteArrayList m_missing;
    QByteArray& m_refreshToken;
    // The access token and its life; memory only.
    COAuthTokens m_tokens;
    bool m_bBrowserAsked = false;
    std::function<int64_t()> m_clock = MonotonicMs;
};
