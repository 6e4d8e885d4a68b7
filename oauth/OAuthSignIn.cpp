/*
 * Renews the access token for a login from the sources the caller allows, the refresh token before
 * the browser. Tokens are taken over only when a flow succeeds.
 */
#include "oauth/OAuthSignIn.h"

#include "oauth/OAuthProvider.h"

void COAuthSignIn::Forget()
{
    m_tokens = {};
    // Refers to the account's own setting, so the kept token is cleared too.
    m_refreshToken.clear();
}

bool COAuthSignIn::Renew(Source source, const QByteArray& server, const QByteArray& user,
                         const COAuthFlow::Transcript& log,
                         const COAuthFlow::OpenBrowser& openBrowser, QString& problem)
{
    problem.clear();
    COAuthProvider provider;
    if (!LoadOAuthProvider(server, provider, problem, &m_missing))
    {
        log(problem.toUtf8() + "\r\n");
        return false;
    }

    COAuthFlow flow(provider, user, log);
    // The flow works on the refresh token the account keeps, and may hand
    // back a new one.
    COAuthTokens tokens;
    tokens.refreshToken = m_refreshToken;
    // Dropped before the attempt: a failed renewal leaves no access token.
    m_tokens = {};
    bool renewed = false;
    if (source != Source::Browser && !tokens.refreshToken.isEmpty())
        renewed = flow.Refresh(tokens);
    if (!renewed && source != Source::RefreshToken && !flow.Cancelled() && !m_bBrowserAsked)
    {
        // Set beforehand, so a failed or stopped try counts as well.
        m_bBrowserAsked = true;
        renewed = flow.Authorize(openBrowser, tokens);
    }
    if (!renewed)
        return false;
    m_refreshToken = std::exchange(tokens.refreshToken, {});
    m_tokens = tokens;
    return true;
}
