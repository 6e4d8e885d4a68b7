/*
 * Gathers what a sign-in has to know about a mail server's provider, and stores values for it.
 * LoadOAuthProvider takes addresses and scope from the table of known providers, or from the
 * settings for other servers; the client's values come from the settings or the build. Each lookup
 * stops at the first source that is not empty: the user's file, the system-wide files, then the
 * build. KeepOAuthValues writes under the same "OAuth2/" names that the lookup reads.
 */
#include "oauth/OAuthProvider.h"

#include "platform/Registry.h"
#include "settings/Settings.h"
#include "settings/SettingsNames.h"
#include "setup/Providers.h"

#include "BuiltClient.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <memory>
#include <vector>

namespace
{
// A value that cannot be read, or holds only blanks, comes back empty, so the lookup goes on to
// the next source.
QByteArray ReadValue(const CRegistryKey& key, const char* name)
{
    QByteArray value;
    const QByteArray path = QByteArray("OAuth2/") + name;
    if (!key.QueryString(path.constData(), value, CSettings::kTextCapacity * 4))
        value.clear();
    return value.trimmed();
}

// The system-wide settings files, most important first.
QStringList SystemSettingsFiles()
{
    QStringList files;
    const QStringList folders =
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // The first is the user's own.
    for (qsizetype i = 1; i < folders.size(); ++i)
        files << folders[i] + '/' + kOrganisation + '/' + kApplication + ".conf";
    return files;
}

// What the build was configured with for a provider's client.
QByteArray BuiltValue(const QByteArray& server, const char* name)
{
    // As a QByteArray, so that == below compares the text and not two pointers.
    const QByteArray key = name;
    switch (OAuthVendorOf(server))
    {
    case OAuthVendor::Google:
        return key == "ClientId"       ? MAILVANE_OAUTH_GOOGLE_CLIENT_ID
               : key == "ClientSecret" ? MAILVANE_OAUTH_GOOGLE_CLIENT_SECRET
                                       : "";
    case OAuthVendor::Microsoft:
        return key == "ClientId" ? MAILVANE_OAUTH_MICROSOFT_CLIENT_ID : "";
    case OAuthVendor::Other:
        break;
    }
    return {};
}
} // namespace

OAuthVendor OAuthVendorOf(const QByteArray& server)
{
    const CMailProvider* known = ProviderOfServer(server);
    if (!known || !known->tokenUrl)
        return OAuthVendor::Other;
    // Any known provider with a token address that is not the Gmail entry counts as Microsoft, so
    // a third one in the table needs a case of its own here.
    return QByteArray(known->server) == "pop.gmail.com" ? OAuthVendor::Google
                                                        : OAuthVendor::Microsoft;
}

bool LoadOAuthProvider(const QByteArray& server, COAuthProvider& provider, QString& problem,
                       QByteArrayList* missing)
{
    CRegistryKey key(kOrganisation, kApplication);
    // A user's file that does not open is no error: the other sources are still asked.
    const bool stored = key.OpenForRead();
    std::vector<std::unique_ptr<CRegistryKey>> system;
    for (const QString& file : SystemSettingsFiles())
    {
        auto other = std::make_unique<CRegistryKey>(file);
        if (other->OpenForRead())
            system.push_back(std::move(other));
    }
    const CMailProvider* known = ProviderOfServer(server);
    // From here on it is treated like an unknown server, with its addresses and scope read from
    // the settings.
    if (known && !known->tokenUrl)
        known = nullptr; // a provider that takes the password
    // Shared by the lookups below; the files are opened once above and stay open for them.
    const auto value = [&](const char* name)
    {
        QByteArray found = stored ? ReadValue(key, name) : QByteArray();
        for (size_t i = 0; i < system.size() && found.isEmpty(); ++i)
            found = ReadValue(*system[i], name);
        return found.isEmpty() ? BuiltValue(server, name) : found;
    };
    // Clears what the caller's object held, so that extras of an earlier provider are not sent to
    // this one.
    provider = {};
    provider.clientId = value("ClientId");
    provider.clientSecret = value("ClientSecret");
    if (known)
    {
        provider.authorizationUrl = known->authorizationUrl;
        provider.tokenUrl = known->tokenUrl;
        provider.scope = known->scope;
        if (known->offlineAccessByParameter)
            provider.authorizationExtras = {{"access_type", "offline"}, {"prompt", "consent"}};
    }
    else
    {
        provider.authorizationUrl = value("AuthorizationUrl");
        provider.tokenUrl = value("TokenUrl");
        provider.scope = value("Scope");
    }
    // A missing secret counts only for a known provider that needs one. An unknown server with
    // just a ClientId set lacks AuthorizationUrl, TokenUrl and Scope.
    const std::pair<const char*, bool> needed[] = {
        {"AuthorizationUrl", provider.authorizationUrl.isEmpty()},
        {"TokenUrl", provider.tokenUrl.isEmpty()},
        {"Scope", provider.scope.isEmpty()},
        {"ClientId", provider.clientId.isEmpty()},
        {"ClientSecret", known && known->needsSecret && provider.clientSecret.isEmpty()},
    };
    QByteArrayList names;
    for (const auto& [name, absent] : needed)
    {
        if (absent)
            names << name;
    }
    // Also set on success, to an empty list, so names from an earlier call do not linger.
    if (missing)
        *missing = names;
    if (names.isEmpty())
    {
        problem.clear();
        return true;
    }
    problem =
        QCoreApplication::translate(
            "OAuthProvider",
            "OAuth 2.0 for %1 needs values the settings file does not have: %2 in its "
            "[OAuth2] section (%3). The README says where to get them.")
            .arg(QString::fromUtf8(server), QString::fromLatin1(names.join(", ")), key.FilePath());
    return false;
}

bool KeepOAuthValues(const QList<std::pair<QByteArray, QByteArray>>& values, QString& why)
{
    CRegistryKey key(kOrganisation, kApplication);
    if (!key.CreateForWrite())
    {
        why = key.FailureReason();
        return false;
    }
    for (const auto& [name, value] : values)
        key.SetString(("OAuth2/" + name).constData(), value.trimmed());
    // Success is told only after Close() has succeeded as well.
    if (!key.Close())
    {
        why = key.FailureReason();
        return false;
    }
    return true;
}
