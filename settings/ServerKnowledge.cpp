// What the settings know of each server rather than of an account: the
// certificates the user trusted, the strongest login each offered, and
// where to look for an address's settings.
#include "settings/Settings.h"

#include "platform/Registry.h"
#include "settings/SettingsNames.h"

namespace
{
// What is known of each server is a group of its own, one value per server
// and port: trusted certificates, the strongest login offered.
QByteArray ServerValueName(const char* group, const QByteArray& server, int32_t port)
{
    return group + ('/' + server) + ':' + QByteArray::number(port);
}
QByteArray TrustName(const QByteArray& server, int32_t port)
{
    return ServerValueName("TrustedCertificates", server, port);
}
} // namespace

QByteArray CSettings::TrustedCertificate(const QByteArray& server, int32_t port)
{
    CRegistryKey key(kOrganisation, kApplication);
    QByteArray fingerprint;
    if (!key.OpenForRead() ||
        !key.QueryString(TrustName(server, port).constData(), fingerprint, kTextCapacity))
        fingerprint.clear();
    return fingerprint;
}

void CSettings::TrustCertificate(const QByteArray& server, int32_t port,
                                 const QByteArray& fingerprint)
{
    CRegistryKey key(kOrganisation, kApplication);
    if (key.CreateForWrite())
        key.SetString(TrustName(server, port).constData(), fingerprint);
}

::Auth CSettings::StrongestLogin(const QByteArray& server, int32_t port)
{
    CRegistryKey key(kOrganisation, kApplication);
    int32_t stored = 0;
    if (!key.OpenForRead() ||
        !key.QueryDword(ServerValueName("StrongestLogins", server, port).constData(), stored))
        return ::Auth::Automatic;
    return AuthFromStored(stored);
}

void CSettings::SetStrongestLogin(const QByteArray& server, int32_t port, ::Auth method)
{
    CRegistryKey key(kOrganisation, kApplication);
    if (key.CreateForWrite())
        key.SetDword(ServerValueName("StrongestLogins", server, port).constData(),
                     static_cast<int32_t>(method));
}

QByteArrayList CSettings::AutoconfigSources()
{
    CRegistryKey key(kOrganisation, kApplication);
    QByteArrayList sources;
    if (!key.OpenForRead() || !key.QueryStringList("Autoconfig/Sources", sources, kTextCapacity))
        sources.clear();
    return sources;
}

QByteArray CSettings::AutoconfigDnsServer()
{
    CRegistryKey key(kOrganisation, kApplication);
    QByteArray server;
    if (!key.OpenForRead() || !key.QueryString("Autoconfig/DnsServer", server, kTextCapacity))
        server.clear();
    return server.trimmed();
}
