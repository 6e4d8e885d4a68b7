#pragma once

#include "pop3/Pop3Protocol.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <cstdint>

// Where an e-mail address's POP3 mailbox is, found from the address alone:
// the server, port, security and login, what told us, and the user name.
struct CFoundSettings
{
    bool found = false;
    QByteArray server;
    int32_t port = 0;
    ::Protocol protocol = ::Protocol::Pop3;
    ::Security security = ::Security::None;
    ::Auth auth = ::Auth::Automatic;
    QByteArray user;
    // "built-in" for the table of large providers; "autoconfig" and the
    // document's address for a domain's own; "SRV" and the record's name.
    QByteArray source;
    QByteArray sourceUrl;
    // What went wrong on the way, one line a place asked, for the user.
    QStringList problems;
};

// The domain of an address (after its last '@'), in lower case; empty when
// it is no address.
QByteArray AddressDomain(const QByteArray& address);

// The large providers, by their mail domains: their IMAP server; OAuth 2.0
// where the provider takes nothing else from a program.
CFoundSettings FindBuiltInSettings(const QByteArray& address);

// The places mail programs publish their settings, with {domain} and
// {email} to fill in, in the order they are asked.
QByteArrayList DefaultAutoconfigSources();
// A source with the address filled in (the address percent-encoded).
QByteArray AutoconfigUrl(const QByteArray& source, const QByteArray& address);

// The POP3 or IMAP server a domain's autoconfig document (config-v1.1.xml)
// names: of several, one with encryption before one without, then IMAP
// before POP3, then SSL/TLS before STARTTLS. Not found when it names none
// or is no such document.
CFoundSettings ParseAutoconfig(const QByteArray& document, const QByteArray& address);

// The largest autoconfig document read: a real one is a few kilobytes.
inline constexpr qsizetype kMostAutoconfigBytes = 256 * 1024;
// How long one source may take.
inline constexpr int kAutoconfigBudgetMs = 10000;

// The table first, then each autoconfig source, over HTTPS alone with the
// certificate checked, then the domain's SRV records (RFC 6186:
// _imaps._tcp, _imap._tcp, _pop3s._tcp, then _pop3._tcp) asked of dnsServer ("HOST:PORT"; empty:
// the system's), each within budgetMs (Escape ends the wait).
CFoundSettings FindSettings(const QByteArray& address, const QByteArrayList& sources,
                            int budgetMs = kAutoconfigBudgetMs, const QByteArray& dnsServer = {});

// FindSettings with the sources and the DNS server the settings file names
// (the default sources when it names none).
CFoundSettings FindSettingsAsConfigured(const QByteArray& address,
                                        int budgetMs = kAutoconfigBudgetMs);

// text with its control bytes (and the backslash) written as \xHH, so that
// it stands on one line of a terminal and can move nothing there.
QByteArray EscapedForOneLine(QByteArrayView text);

// The lines mailvane --find-settings prints, one a key.
QByteArray FoundSettingsText(const CFoundSettings& found);
