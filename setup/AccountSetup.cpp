/*
 * Turns an e-mail address into the settings of its mail server, trying ever less direct sources
 * until one answers. FindSettings leads: the built-in table needs no network, then each autoconfig
 * address is fetched and parsed, and last the domain's SRV records are looked up. AddressDomain
 * comes before all of them, since its checked result is what goes into addresses and record names.
 * Failures along the way gather as lines in problems and travel with the result, found or not.
 * FoundSettingsText then writes a result out as text.
 */
#include "setup/AccountSetup.h"

#include "https/HttpsClient.h"
#include "platform/net/Wait.h"
#include "settings/Settings.h"
#include "setup/HostName.h"
#include "setup/Providers.h"
#include "setup/SrvLookup.h"

#include <QCoreApplication>

#include <QNetworkRequest>
#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>
#include <memory>

namespace
{
// How much an autoconfig entry's security protects: more is better.
int Strength(::Security security)
{
    switch (security)
    {
    case ::Security::Tls:
        return 2;
    case ::Security::Stls:
        return 1;
    case ::Security::None:
        break;
    }
    return 0;
}

// How an entry ranks: protected first, then IMAP, then the stronger
// protection.
int Rank(const CFoundSettings& entry)
{
    // The steps are far enough apart that a later one never outweighs an earlier one. IMAP with
    // STARTTLS gets 100 + 10 + 1 = 111, POP3 over TLS 100 + 0 + 2 = 102, and IMAP without
    // encryption only 10.
    return (entry.security != ::Security::None ? 100 : 0) +
           (entry.protocol == ::Protocol::Imap ? 10 : 0) + Strength(entry.security);
}

QByteArray FillUser(QByteArray pattern, const QByteArray& address)
{
    const QByteArray local = address.left(address.lastIndexOf('@'));
    pattern.replace("%EMAILADDRESS%", address);
    pattern.replace("%EMAILLOCALPART%", local);
    pattern.replace("%EMAILDOMAIN%", AddressDomain(address));
    return pattern;
}
} // namespace

QByteArray AddressDomain(const QByteArray& address)
{
    const qsizetype at = address.lastIndexOf('@');
    // No '@' gives -1 and one at the very start gives 0, so both are refused, as is an address
    // that ends with its '@'.
    if (at <= 0 || at + 1 >= address.size())
        return {};
    const QByteArray domain = address.mid(at + 1).trimmed().toLower();
    // A domain is letters, digits, dots and hyphens: anything else would
    // change what the sources' addresses say.
    for (const char c : domain)
    {
        // The cast matters: isalnum is undefined for the negative values a plain char may have.
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'))
            return {};
    }
    return domain;
}

CFoundSettings FindBuiltInSettings(const QByteArray& address)
{
    CFoundSettings found;
    const QByteArray domain = AddressDomain(address);
    if (domain.isEmpty())
        return found;
    // Only the provider's IMAP server is offered here, over TLS, with the whole address as the
    // user name. An unknown domain leaves found false, and the caller goes on to the network.
    if (const CMailProvider* provider = ProviderOfDomain(domain))
    {
        found.found = true;
        found.server = provider->imapServer;
        found.protocol = ::Protocol::Imap;
        found.port = kImapTlsPort;
        found.security = ::Security::Tls;
        found.auth = provider->auth;
        found.user = address.trimmed();
        found.source = "built-in";
    }
    return found;
}

QByteArrayList DefaultAutoconfigSources()
{
    return {"https://autoconfig.{domain}/mail/config-v1.1.xml?emailaddress={email}",
            "https://{domain}/.well-known/autoconfig/mail/config-v1.1.xml"};
}

QByteArray AutoconfigUrl(const QByteArray& source, const QByteArray& address)
{
    QByteArray url = source;
    url.replace("{domain}", AddressDomain(address));
    url.replace("{email}", address.trimmed().toPercentEncoding());
    return url;
}

// Reads the document in one pass. A start tag opens an entry, the text inside fills it, and the
// closing tag decides whether it is usable and beats the best so far.
CFoundSettings ParseAutoconfig(const QByteArray& document, const QByteArray& address)
{
    CFoundSettings best;
    QXmlStreamReader xml(document);
    CFoundSettings entry;
    bool inPop3 = false; // in a POP3 or IMAP entry
    bool refused = false; // the entry holds a value that is never offered
    QString element;
    while (!xml.atEnd())
    {
        switch (xml.readNext())
        {
        case QXmlStreamReader::StartElement:
            element = xml.name().toString();
            if (element == "incomingServer" && (xml.attributes().value("type") == u"pop3" ||
                                                xml.attributes().value("type") == u"imap"))
            {
                inPop3 = true;
                refused = false;
                // Starts over, so that nothing of the server before it carries into this one.
                entry = {};
                entry.protocol = xml.attributes().value("type") == u"imap" ? ::Protocol::Imap
                                                                          : ::Protocol::Pop3;
                entry.port = int32_t(UsualPort(entry.protocol, ::Security::None));
            }
            break;
        case QXmlStreamReader::Characters:
        {
            if (!inPop3)
                break;
            // Which field the text belongs to depends on the last start tag. A socketType other
            // than SSL or STARTTLS counts as no encryption, which puts the entry behind every
            // encrypted one.
            const QByteArray text = xml.text().toString().trimmed().toUtf8();
            if (element == "hostname")
                entry.server = text;
            else if (element == "port")
                entry.port = text.toInt();
            else if (element == "socketType")
                entry.security = text == "SSL"        ? ::Security::Tls
                                 : text == "STARTTLS" ? ::Security::Stls
                                                      : ::Security::None;
            else if (element == "username")
            {
                entry.user = FillUser(text, address);
                // A user name with a line break in it would be sent as
                // commands of its own; the session refuses it, so it is
                // never offered.
                if (std::any_of(entry.user.begin(), entry.user.end(),
                                [](char c) { return uchar(c) < 0x20 || c == 0x7f; }))
                {
                    best.problems << QCoreApplication::translate(
                        "FindSettings", "a user name holding control characters was refused");
                    // Only this entry is lost; the reading goes on and another server in the
                    // document may still be taken.
                    refused = true;
                }
            }
            else if (element == "authentication" && text == "OAuth2")
                entry.auth = ::Auth::OAuth2;
            break;
        }
        case QXmlStreamReader::EndElement:
            if (xml.name() == u"incomingServer" && inPop3)
            {
                inPop3 = false;
                // toInt gives 0 for text that is no number, so the range refuses "abc" as well as
                // 70000.
                bool usable =
                    !refused && !entry.server.isEmpty() && entry.port > 0 && entry.port < 65536;
                // Asked only of an entry that passed the other checks, so a missing name is not
                // reported as a bad one.
                if (usable && !IsHostName(entry.server))
                {
                    best.problems << NotAHostName(entry.server);
                    usable = false;
                }
                // Strictly greater: of two entries that rank alike, the one the document names
                // first stays.
                if (usable && (!best.found || Rank(entry) > Rank(best)))
                {
                    best = entry;
                    best.found = true;
                }
            }
            // Without this, the white space after a closing tag would count as more text of that
            // element, and the line break after the host name would overwrite it with nothing.
            element.clear();
            break;
        default:
            break;
        }
    }
    // A document that breaks off or is malformed gives nothing, even if a complete entry came
    // before the error.
    if (xml.hasError())
        return {};
    if (best.found)
        best.source = "autoconfig";
    return best;
}

namespace
{
// RFC 6186: the service over TLS first, then the plain one, which gets
// STARTTLS, so that the password goes out protected or not without a word.
CFoundSettings FindSrvSettings(const QByteArray& address, int budgetMs, const QByteArray& dnsServer,
                               QStringList& problems)
{
    // The order is the preference: the first service with a usable target is returned and the
    // later ones are not asked.
    const struct
    {
        const char* service;
        ::Protocol protocol;
        ::Security security;
    } services[] = {{"_imaps._tcp.", ::Protocol::Imap, ::Security::Tls},
                    {"_imap._tcp.", ::Protocol::Imap, ::Security::Stls},
                    {"_pop3s._tcp.", ::Protocol::Pop3, ::Security::Tls},
                    {"_pop3._tcp.", ::Protocol::Pop3, ::Security::Stls}};
    for (const auto& s : services)
    {
        const QByteArray name = s.service + AddressDomain(address);
        // Each lookup gets the full budget, so four silent ones can take four times budgetMs.
        const CSrvTarget target = LookUpSrv(name, dnsServer, budgetMs);
        if (!target.problem.isEmpty())
            problems << QString("SRV %1: %2").arg(QString::fromUtf8(name), target.problem);
        QByteArray host = target.host;
        // A record may write its target with the root's dot. IsHostName would see an empty last
        // label in "mail.example.org." and refuse it.
        if (host.endsWith('.'))
            host.chop(1);
        // An empty host, which is what a missing or withdrawn service gives, is no host name
        // either and moves on to the next service.
        if (!IsHostName(host) || target.port == 0)
            continue;
        CFoundSettings found;
        found.found = true;
        found.server = host;
        found.port = target.port;
        found.protocol = s.protocol;
        found.security = s.security;
        found.user = address.trimmed();
        found.source = "SRV";
        found.sourceUrl = name;
        return found;
    }
    return {};
}
} // namespace

CFoundSettings FindSettings(const QByteArray& address, const QByteArrayList& sources, int budgetMs,
                            const QByteArray& dnsServer)
{
    // The first source that names a server ends the search. An address without a usable domain
    // returns at once, not found and without a problem line, because there is nobody to ask.
    CFoundSettings found = FindBuiltInSettings(address);
    if (found.found || AddressDomain(address).isEmpty())
        return found;
    for (const QByteArray& source : sources)
    {
        const QByteArray url = AutoconfigUrl(source, address);
        const QUrl target(QString::fromUtf8(url));
        if (target.scheme() != "https")
        {
            found.problems << QCoreApplication::translate("FindSettings", "%1: only HTTPS is asked")
                                  .arg(QString::fromUtf8(url));
            continue;
        }
        const CHttpsAnswer reply =
            HttpsRequest(QNetworkRequest(target), nullptr, kMostAutoconfigBytes, budgetMs);
        // The user's stop ends the whole search, SRV records included; the other failures only
        // move on to the next source.
        if (reply.end == CHttpsAnswer::End::Cancelled)
        {
            found.problems << QCoreApplication::translate("FindSettings", "%1: stopped by the user")
                                  .arg(QString::fromUtf8(url));
            return found;
        }
        if (reply.end == CHttpsAnswer::End::TimedOut)
        {
            found.problems << QCoreApplication::translate("FindSettings", "%1: no answer in %2 s")
                                  .arg(QString::fromUtf8(url))
                                  .arg(budgetMs / 1000);
            continue;
        }
        if (reply.end == CHttpsAnswer::End::TooLarge)
        {
            found.problems << QCoreApplication::translate(
                                  "FindSettings", "%1: more than %2 KB, no settings document")
                                  .arg(QString::fromUtf8(url))
                                  .arg(kMostAutoconfigBytes / 1024);
            continue;
        }
        if (reply.end != CHttpsAnswer::End::Done)
        {
            found.problems << QString("%1: %2").arg(QString::fromUtf8(url), reply.error);
            continue;
        }
        CFoundSettings parsed = ParseAutoconfig(reply.body, address);
        if (!parsed.found)
        {
            // The parser's reasons are joined to this line with semicolons, so that one source
            // stays one line.
            found.problems << QCoreApplication::translate("FindSettings",
                                                          "%1: names no POP3 or IMAP server")
                                  .arg(QString::fromUtf8(url));
            for (const QString& why : parsed.problems)
                found.problems.last() += "; " + why;
            continue;
        }
        parsed.sourceUrl = url;
        // A document may leave the user name out; the whole address stands in for it.
        if (parsed.user.isEmpty())
            parsed.user = address.trimmed();
        // The result also carries what went wrong at the sources asked before this one.
        parsed.problems = found.problems;
        return parsed;
    }
    QStringList problems = found.problems;
    CFoundSettings srv = FindSrvSettings(address, budgetMs, dnsServer, problems);
    // Set even when no record was found, so the caller can say why every place failed.
    srv.problems = problems;
    return srv;
}

CFoundSettings FindSettingsAsConfigured(const QByteArray& address, int budgetMs)
{
    // Sources from the settings file replace the default ones; they are not added to them.
    QByteArrayList sources = CSettings::AutoconfigSources();
    if (sources.isEmpty())
        sources = DefaultAutoconfigSources();
    return FindSettings(address, sources, budgetMs, CSettings::AutoconfigDnsServer());
}

QByteArray EscapedForOneLine(QByteArrayView text)
{
    QByteArray escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        // The line break in "a", newline, "b" comes out as a\x0Ab. The backslash is escaped as
        // well, so that a literal \x0A in the text cannot be mistaken for one. Without the cast,
        // bytes from 0x80 up could be negative and would be escaped too; as it is, UTF-8 text
        // stays readable.
        if (uchar(c) < 0x20 || c == 0x7f || c == '\\')
            escaped += "\\x" + QByteArray::number(uchar(c), 16).rightJustified(2, '0').toUpper();
        else
            escaped += c;
    }
    return escaped;
}

QByteArray FoundSettingsText(const CFoundSettings& found)
{
    if (!found.found)
        return {};
    // Both tables are indexed by the enum's number, so their order must follow Security and Auth,
    // and a new value there needs an entry here.
    static const char* const kSecurity[] = {"None", "STARTTLS (STLS)", "SSL/TLS"};
    static const char* const kAuth[] = {"Automatic", "Password (USER/PASS)", "SCRAM-SHA-256",
                                        "APOP", "OAuth 2.0"};
    // One line a key, whatever a value holds.
    QByteArray text =
        QByteArray("protocol=") + (found.protocol == ::Protocol::Imap ? "IMAP" : "POP3") +
        "\nserver=" + EscapedForOneLine(found.server) + "\nport=" + QByteArray::number(found.port) +
        "\nsecurity=" + kSecurity[int(found.security)] +
        "\nauthentication=" + kAuth[int(found.auth)] + "\nuser=" + EscapedForOneLine(found.user) +
        "\nsource=" + EscapedForOneLine(found.source) + "\n";
    // Built-in settings have no address to show, so they get no such line.
    if (!found.sourceUrl.isEmpty())
        text += "url=" + EscapedForOneLine(found.sourceUrl) + "\n";
    if (found.security == ::Security::None)
        text += "warning=this server offers no encryption: the password would go as it is\n";
    return text;
}
