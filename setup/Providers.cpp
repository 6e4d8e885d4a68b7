/*
 * Holds a fixed table of large mail providers and searches it in two ways: by the domain of an
 * address, when an account is set up, and by the name of a server. Both return a pointer into the
 * table, which lasts as long as the program and is not the caller's to free, or null when nothing
 * matches.
 */
#include "setup/Providers.h"

#include <QList>

namespace
{
// Google and Microsoft take nothing but OAuth 2.0 from a program; the
// others take the password (often one made for the program in the
// account's settings).
constexpr CMailProvider kProviders[] = {
    {"gmail.com googlemail.com", "pop.gmail.com", "imap.gmail.com", ::Auth::OAuth2,
     "https://accounts.google.com/o/oauth2/v2/auth", "https://oauth2.googleapis.com/token",
     "https://mail.google.com/", true, true},
    {"outlook.com hotmail.com hotmail.co.uk hotmail.de hotmail.fr live.com live.de msn.com",
     "outlook.office365.com", "outlook.office365.com", ::Auth::OAuth2,
     "https://login.microsoftonline.com/common/oauth2/v2.0/authorize",
     "https://login.microsoftonline.com/common/oauth2/v2.0/token",
     // One token for both protocols.
     "https://outlook.office.com/POP.AccessAsUser.All "
     "https://outlook.office.com/IMAP.AccessAsUser.All offline_access",
     false, false},
    {"yahoo.com yahoo.co.uk yahoo.de yahoo.fr ymail.com", "pop.mail.yahoo.com", "imap.mail.yahoo.com", ::Auth::Automatic},
    {"aol.com aim.com", "pop.aol.com", "imap.aol.com", ::Auth::Automatic},
    {"gmx.de gmx.net gmx.at gmx.ch gmx.com", "pop.gmx.net", "imap.gmx.net", ::Auth::Automatic},
    {"web.de", "pop3.web.de", "imap.web.de", ::Auth::Automatic},
    {"mail.ru inbox.ru list.ru bk.ru", "pop.mail.ru", "imap.mail.ru", ::Auth::Automatic},
    {"yandex.ru yandex.com ya.ru", "pop.yandex.ru", "imap.yandex.ru", ::Auth::Automatic},
    {"zoho.com zohomail.com", "pop.zoho.com", "imap.zoho.com", ::Auth::Automatic},
    {"fastmail.com fastmail.fm", "pop.fastmail.com", "imap.fastmail.com", ::Auth::Automatic},
};
} // namespace

const CMailProvider* ProviderOfDomain(const QByteArray& domain)
{
    // Splitting first makes this a comparison of whole names: "mail.ru" does not match inside
    // "gmail.ru", and a subdomain is not found under its parent. The comparison minds the case, so
    // the domain must come in lower case, as AddressDomain gives it.
    for (const CMailProvider& provider : kProviders)
        if (QByteArray(provider.domains).split(' ').contains(domain))
            return &provider;
    return nullptr;
}

const CMailProvider* ProviderOfServer(const QByteArray& server)
{
    // Either server leads to the same entry, so pop.gmail.com and IMAP.gmail.com both find the one
    // for gmail.com.
    for (const CMailProvider& provider : kProviders)
        if (server.compare(provider.server, Qt::CaseInsensitive) == 0 ||
            server.compare(provider.imapServer, Qt::CaseInsensitive) == 0)
            return &provider;
    return nullptr;
}
