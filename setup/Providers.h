#pragma once

#include "pop3/Pop3Protocol.h"

#include <QByteArray>

// The large mail providers, once for the set-up from an address and the
// OAuth 2.0 sign-in: their mail domains, their POP3 and IMAP servers (all
// over SSL/TLS, on 995 and 993) and, for those that take nothing but OAuth
// 2.0 from a program, the sign-in's documented endpoints and the scope that
// reaches both.
struct CMailProvider
{
    const char* domains; // the mail domains, separated by spaces
    const char* server;
    const char* imapServer;
    ::Auth auth;
    // OAuth 2.0 only; null for the others.
    const char* authorizationUrl = nullptr;
    const char* tokenUrl = nullptr;
    const char* scope = nullptr;
    bool needsSecret = false;
    // Google gives a refresh token only when asked for "offline" access.
    bool offlineAccessByParameter = false;
};

// The provider of a mail domain (in lower case), or null.
const CMailProvider* ProviderOfDomain(const QByteArray& domain);
// The provider whose POP3 or IMAP server this is (in any case), or null.
const CMailProvider* ProviderOfServer(const QByteArray& server);
