#include "oauth/OAuthProvider.h"

#include "platform/Registry.h"
#include "settings/Settings.h"
#include "settings/SettingsNames.h"
#include "setup/Providers.h"

#include <QCoreApplication>

namespace
{
QByteArray ReadValue(const CRegistryKey& key, const char* name)
{
    QByteArray value;
    const QByteArray path = QByteArray("OAuth2/") + name;
    if (!key.QueryString(path.constData(), value, CSettings::kTextCapacity * 4))
        value.clear();
    return value.trimmed();
}
} // namespace

bool LoadOAuthProvider(const QByteArray& server, COAuthProvider& provider, QString& problem)
{
    CRegistryKey key(kOrganisation, kApplication);
    const bool stored = key.OpenForRead();
    const auto value = [&](const char* name)
    { return stored ? ReadValue(key, name) : QByteArray(); };
    const CMailProvider* known = ProviderOfServer(server);
    if (known && !known->tokenUrl)
        known = nullptr; // a provider that takes the password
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
    const std::pair<const char*, bool> needed[] = {
        {"AuthorizationUrl", provider.authorizationUrl.isEmpty()},
        {"TokenUrl", provider.tokenUrl.isEmpty()},
        {"Scope", provider.scope.isEmpty()},
        {"ClientId", provider.clientId.isEmpty()},
        {"ClientSecret", known && known->needsSecret && provider.clientSecret.isEmpty()},
    };
    for (const auto& [name, missing] : needed)
    {
        if (!missing)
            continue;
        problem = QCoreApplication::translate(
                      "OAuthProvider",
                      "OAuth 2.0 for %1 needs a value the settings file does not have: %2 "
                      "in its [OAuth2] section (%3). The README says where to get it.")
                      .arg(QString::fromUtf8(server), QString::fromLatin1(name), key.FilePath());
        return false;
    }
    problem.clear();
    return true;
}
