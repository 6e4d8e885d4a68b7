#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// Where an OAuth 2.0 login gets its tokens, and as whom Mailvane asks.
struct COAuthProvider
{
    QByteArray authorizationUrl;
    QByteArray tokenUrl;
    QByteArray scope;
    // Registered by whoever distributes Mailvane; never built in.
    QByteArray clientId = {};
    QByteArray clientSecret = {};
    // Parameters of the authorization request that this provider wants
    // beyond the standard ones (Google gives a refresh token only when
    // asked for "offline" access).
    QList<std::pair<QByteArray, QByteArray>> authorizationExtras = {};
};

// The provider for a POP3 server. Google (pop.gmail.com) and Microsoft
// (outlook.office365.com) have their URLs and scopes built in and take only
// ClientId (and for Google ClientSecret) from the settings file's [OAuth2]
// section; any other server takes AuthorizationUrl, TokenUrl, Scope,
// ClientId and ClientSecret (when given) from there. False, with problem in
// words for the user naming the key that is missing.
bool LoadOAuthProvider(const QByteArray& server, COAuthProvider& provider, QString& problem);
