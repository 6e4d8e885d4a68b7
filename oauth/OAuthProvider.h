#pragma once

#include <QByteArray>
#include <QByteArrayList>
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

// The provider for a mail server. Google (pop.gmail.com, imap.gmail.com)
// and Microsoft (outlook.office365.com) have their URLs and scopes built
// in and need only ClientId (and for Google ClientSecret); any other server
// needs AuthorizationUrl, TokenUrl, Scope, ClientId and ClientSecret (when
// given). Each value comes from the [OAuth2] section of the user's settings
// file, else of the system-wide one (Quorvik/Mailvane.conf in
// XDG_CONFIG_DIRS, /etc/xdg by default, where a distributor puts the
// client it registered), else, for Google and Microsoft, from the values
// the build was configured with. False, with problem in words for the
// user naming every key that is missing, and those keys in missing.
bool LoadOAuthProvider(const QByteArray& server, COAuthProvider& provider, QString& problem,
                       QByteArrayList* missing = nullptr);

// Whose sign-in a server's OAuth 2.0 login is.
enum class OAuthVendor
{
    Google,
    Microsoft,
    Other
};
OAuthVendor OAuthVendorOf(const QByteArray& server);

// Keeps values (by their [OAuth2] names) in the user's settings file; false
// with why when it could not be written.
bool KeepOAuthValues(const QList<std::pair<QByteArray, QByteArray>>& values, QString& why);
