// Finding an address's settings: the table of large providers, and a
// domain's autoconfig document from a real HTTPS server of the tests' own.
#include "setup/AccountSetup.h"
#include "setup/SrvLookup.h"
#include "tests/support/AutoconfigServer.h"
#include "tests/support/TestCertificates.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <gtest/gtest.h>

TEST(AccountSetup, TheLargeProvidersAreKnownByTheirDomains)
{
    const struct
    {
        const char* address;
        const char* server;
        Auth auth;
    } cases[] = {
        {"alice@gmail.com", "imap.gmail.com", Auth::OAuth2},
        {"Alice@GoogleMail.com", "imap.gmail.com", Auth::OAuth2},
        {"bob@outlook.com", "outlook.office365.com", Auth::OAuth2},
        {"bob@hotmail.com", "outlook.office365.com", Auth::OAuth2},
        {"carol@yahoo.com", "imap.mail.yahoo.com", Auth::Automatic},
        {"dan@aol.com", "imap.aol.com", Auth::Automatic},
        {"eve@gmx.de", "imap.gmx.net", Auth::Automatic},
        {"eve@web.de", "imap.web.de", Auth::Automatic},
        {"ivan@mail.ru", "imap.mail.ru", Auth::Automatic},
        {"ivan@yandex.ru", "imap.yandex.ru", Auth::Automatic},
        {"zed@zoho.com", "imap.zoho.com", Auth::Automatic},
        {"fay@fastmail.com", "imap.fastmail.com", Auth::Automatic},
    };
    for (const auto& c : cases)
    {
        const CFoundSettings found = FindBuiltInSettings(c.address);
        ASSERT_TRUE(found.found) << c.address;
        EXPECT_EQ(found.server, c.server) << c.address;
        // Where a provider has both, IMAP is offered.
        EXPECT_EQ(found.protocol, Protocol::Imap);
        EXPECT_EQ(found.port, 993);
        EXPECT_EQ(found.security, Security::Tls);
        EXPECT_EQ(found.auth, c.auth) << c.address;
        EXPECT_EQ(found.user, c.address);
        EXPECT_EQ(found.source, "built-in");
    }
    for (const char* other : {"alice@example.org", "no-at-sign", "x@", "x@gmail.com/evil"})
        EXPECT_FALSE(FindBuiltInSettings(other).found) << other;
    EXPECT_EQ(FoundSettingsText(FindBuiltInSettings("alice@gmail.com")),
              "protocol=IMAP\nserver=imap.gmail.com\nport=993\nsecurity=SSL/TLS\n"
              "authentication=OAuth 2.0\nuser=alice@gmail.com\nsource=built-in\n");
}

// Of a document's entries: a protected one first, then IMAP, then SSL/TLS.
TEST(AccountSetup, AnAutoconfigDocumentsProtectedImapEntryIsChosen)
{
    const auto entry = [](const char* type, const char* host, const char* socket)
    {
        return QByteArray("<incomingServer type=\"") + type + "\"><hostname>" + host +
               "</hostname><socketType>" + socket + "</socketType></incomingServer>";
    };
    const struct
    {
        QByteArray entries;
        const char* server;
        Protocol protocol;
        int port; // the usual one, as the entries name none
    } cases[] = {
        {entry("pop3", "pop.example.org", "SSL") + entry("imap", "imap.example.org", "STARTTLS"),
         "imap.example.org", Protocol::Imap, 143},
        {entry("imap", "imap.example.org", "plain") + entry("pop3", "pop.example.org", "SSL"),
         "pop.example.org", Protocol::Pop3, 110},
        {entry("imap", "imap.example.org", "STARTTLS") + entry("imap", "tls.example.org", "SSL"),
         "tls.example.org", Protocol::Imap, 143},
        {entry("smtp", "smtp.example.org", "SSL") + entry("pop3", "pop.example.org", "plain"),
         "pop.example.org", Protocol::Pop3, 110},
    };
    for (const auto& c : cases)
    {
        const CFoundSettings found = ParseAutoconfig("<clientConfig><emailProvider>" + c.entries +
                                                         "</emailProvider></clientConfig>",
                                                     "ann@example.org");
        ASSERT_TRUE(found.found) << c.entries.constData();
        EXPECT_EQ(found.server, c.server);
        EXPECT_EQ(found.protocol, c.protocol);
        EXPECT_EQ(found.port, c.port);
    }
}

TEST(AccountSetup, ASourceIsFilledWithTheAddressPercentEncoded)
{
    EXPECT_EQ(
        AutoconfigUrl(DefaultAutoconfigSources()[0], "a+b@Example.ORG"),
        "https://autoconfig.example.org/mail/config-v1.1.xml?emailaddress=a%2Bb%40Example.ORG");
    EXPECT_EQ(AutoconfigUrl(DefaultAutoconfigSources()[1], "a@example.org"),
              "https://example.org/.well-known/autoconfig/mail/config-v1.1.xml");
}

// An autoconfig document's server must be a host name (RFC 1123) or an
// address, and its user name a line the session can send; anything else is
// refused with a word, and a usable entry beside it still wins.
TEST(AccountSetup, AnAutoconfigEntryThatIsNoHostNameOrUserIsRefusedWithAWord)
{
    const auto document = [](const QByteArray& host, const QByteArray& user)
    {
        return "<clientConfig><emailProvider><incomingServer type=\"pop3\"><hostname>" + host +
               "</hostname><port>995</port><socketType>SSL</socketType><username>" + user +
               "</username></incomingServer></emailProvider></clientConfig>";
    };
    const struct
    {
        QByteArray host, user;
        const char* problem; // none: found
    } cases[] = {
        {"pop.example.org", "%EMAILLOCALPART%", nullptr},
        {"192.0.2.7", "ann", nullptr},
        {"::1", "ann", nullptr},
        {QByteArray(63, 'a') + ".example.org", "ann", nullptr},
        {".org", "ann", "\".org\" is no host name"},
        {"example..example.org", "ann", "is no host name"},
        {QByteArray(100, 'a') + ".example.org", "ann", "is no host name"},
        {"pop-.example.test", "ann", "is no host name"},
        {"-pop.example.test", "ann", "is no host name"},
        {"pop.example.org", "ann&#13;&#10;dele 1", "control characters"},
        {"pop.example.org", "an&#9;n", "control characters"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.host.constData());
        const CFoundSettings found = ParseAutoconfig(document(c.host, c.user), "ann@example.org");
        EXPECT_EQ(found.found, c.problem == nullptr) << found.problems.join(' ').toStdString();
        if (c.problem)
        {
            EXPECT_TRUE(found.problems.join(' ').contains(c.problem))
                << found.problems.join(' ').toStdString();
        }
    }
    // What is printed stays one line a key, whatever a value holds.
    EXPECT_EQ(EscapedForOneLine("OK\x1b[2J\x07\r\nserver=evil\\"),
              "OK\\x1B[2J\\x07\\x0D\\x0Aserver=evil\\x5C");
}

namespace
{
// What finding settings may grow the process by: far less than the
// endless answer's gigabyte. The sanitizer keeps freed memory aside for a
// while, so the buffers a transfer went through stay counted there.
#ifdef __SANITIZE_ADDRESS__
constexpr qint64 kMostGrowthKb = 256 * 1024;
#else
constexpr qint64 kMostGrowthKb = 32 * 1024;
#endif

// The most memory this process has taken so far (VmHWM).
qint64 PeakMemoryKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

class Autoconfig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(m_server.Start(why)) << why.toStdString();
        m_nPort = m_server.Port();
    }
    QByteArray Source(const char* kind) const { return m_server.Source(kind); }

    CAutoconfigServer m_server;
    QTemporaryDir m_dir;
    int m_nPort = 0;
};
} // namespace

// A domain's own document, the strongest POP3 entry of it; each hostile
// answer is a problem said in words, and the next source is asked.
TEST_F(Autoconfig, TheDomainsDocumentIsReadAndHostileAnswersAreSaid)
{
    const QByteArray address = "alice@example.test";
    const CFoundSettings good = FindSettings(address, {Source("nothing"), Source("good")}, 5000);
    ASSERT_TRUE(good.found) << good.problems.join('\n').toStdString();
    EXPECT_EQ(good.server, "imap.example.test");
    EXPECT_EQ(good.protocol, Protocol::Imap);
    EXPECT_EQ(good.port, 993);
    EXPECT_EQ(good.security, Security::Tls);
    EXPECT_EQ(good.user, "alice@example.test");
    EXPECT_EQ(good.source, "autoconfig");
    EXPECT_EQ(good.sourceUrl, "https://localhost:" + QByteArray::number(m_nPort) +
                                  "/good/example.test?e=alice%40example.test");
    EXPECT_EQ(good.problems.size(), 1) << "the 404 before it";

    // Without encryption on offer it is found, and the text says so.
    const CFoundSettings plain = FindSettings(address, {Source("plain")}, 5000);
    ASSERT_TRUE(plain.found);
    EXPECT_EQ(plain.security, Security::None);
    EXPECT_TRUE(FoundSettingsText(plain).contains("warning=this server offers no encryption"));

    const struct
    {
        const char* kind;
        const char* problem;
    } hostile[] = {
        {"huge", "more than 256 KB"},
        {"endless", "more than 256 KB"},
        {"malformed", "names no POP3 or IMAP server"},
        {"to-http", "localhost"},
        {"slow", "no answer in 1 s"},
    };
    for (const auto& h : hostile)
    {
        QElapsedTimer clock;
        clock.start();
        const qint64 peakBefore = PeakMemoryKb();
        const CFoundSettings found = FindSettings(address, {Source(h.kind)}, 1500);
        EXPECT_FALSE(found.found) << h.kind;
        EXPECT_LT(clock.elapsed(), 5000) << h.kind;
        // The answer was cut off at its cap, not read whole first.
        EXPECT_LT(PeakMemoryKb() - peakBefore, kMostGrowthKb) << h.kind;
        ASSERT_EQ(found.problems.size(), 1) << h.kind;
        EXPECT_TRUE(found.problems[0].contains(h.problem))
            << h.kind << ": " << found.problems[0].toStdString();
    }
    // Plain HTTP is never asked.
    const CFoundSettings http = FindSettings(address, {"http://localhost:1/{domain}"}, 1500);
    EXPECT_FALSE(http.found);
    ASSERT_EQ(http.problems.size(), 1);
    EXPECT_TRUE(http.problems[0].contains("only HTTPS"));
}

// mailvane --find-settings, as a user runs it: the built-in table for a
// large provider, and the domain's document at a source the settings file
// names.
TEST_F(Autoconfig, FindSettingsOnTheCommandLinePrintsWhatWasFoundAndWhere)
{
    const QString config = m_dir.path() + "/config";
    QDir().mkpath(config + "/Quorvik");
    QFile conf(config + "/Quorvik/Mailvane.conf");
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[Autoconfig]\nSources=\"" + Source("good") + "\"\n");
    conf.close();
    const auto run = [&](const QString& address, QByteArray& out)
    {
        QProcess mailvane;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config);
        mailvane.setProcessEnvironment(env);
        mailvane.start(MV_MAILVANE_EXE, {"--find-settings", address});
        EXPECT_TRUE(mailvane.waitForFinished(20000));
        out = mailvane.readAllStandardOutput();
        return mailvane.exitCode();
    };
    QByteArray out;
    EXPECT_EQ(run("alice@gmail.com", out), 0);
    for (const char* line :
         {"protocol=IMAP\n", "server=imap.gmail.com\n", "port=993\n", "security=SSL/TLS\n",
          "authentication=OAuth 2.0\n", "source=built-in\n"})
        EXPECT_TRUE(out.contains(line)) << line << out.constData();
    EXPECT_EQ(run("alice@example.test", out), 0);
    for (const char* line : {"protocol=IMAP\n", "server=imap.example.test\n", "port=993\n",
                             "user=alice@example.test\n", "source=autoconfig\n"})
        EXPECT_TRUE(out.contains(line)) << line << out.constData();
}

namespace
{
// A real DNS server (dnsmasq) on a loopback port of its own, serving the
// SRV records of a few test domains and nothing else.
class Srv : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("dnsmasq", {"/usr/sbin", "/usr/bin"}).isEmpty())
        {
            if (qEnvironmentVariable("CI") == "true")
                FAIL() << "dnsmasq is not installed (run scripts/install-deps)";
            GTEST_SKIP() << "*** dnsmasq is not installed: skipping the SRV tests ***";
        }
        // A port nobody uses now: taken for a moment, then let go.
        QUdpSocket probe;
        ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
        m_nPort = probe.localPort();
        probe.close();
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(QStandardPaths::findExecutable("dnsmasq", {"/usr/sbin", "/usr/bin"}),
                       {"--keep-in-foreground",
                        "--conf-file=/dev/null",
                        "--no-resolv",
                        "--no-hosts",
                        "--listen-address=127.0.0.1",
                        "--bind-interfaces",
                        "--pid-file=",
                        "--user=" + qEnvironmentVariable("USER", "root"),
                        "--port=" + QString::number(m_nPort),
                        "--local=/test/",
                        "--srv-host=_pop3s._tcp.tls.test,pop.tls.test,995,0,0",
                        "--srv-host=_pop3s._tcp.tls.test,backup.tls.test,1995,10,0",
                        "--host-record=pop.tls.test,127.0.0.1",
                        "--host-record=backup.tls.test,127.0.0.1",
                        "--srv-host=_pop3._tcp.plain.test,pop.plain.test,110",
                        "--host-record=pop.plain.test,127.0.0.1",
                        "--srv-host=_pop3s._tcp.broken.test,nowhere.broken.test,995",
                        "--srv-host=_pop3s._tcp.both.test,pop.both.test,995",
                        "--srv-host=_imap._tcp.both.test,imap.both.test,143",
                        "--host-record=pop.both.test,127.0.0.1",
                        "--host-record=imap.both.test,127.0.0.1",
                        "--srv-host=_pop3s._tcp.odd.test,pop-.odd.test,995"});
        ASSERT_TRUE(m_server.waitForStarted());
        // Up when it answers for a name it serves.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000 &&
               LookUpSrv("_pop3s._tcp.tls.test", Server(), 500).host.isEmpty())
            QThread::msleep(50);
    }
    void TearDown() override
    {
        m_server.terminate();
        if (!m_server.waitForFinished(3000))
            m_server.kill();
    }
    QByteArray Server() const { return "127.0.0.1:" + QByteArray::number(m_nPort); }

    QProcess m_server;
    uint16_t m_nPort = 0;
};
} // namespace

// After the table and autoconfig, RFC 6186's records: the TLS service of
// the lowest priority first, the plain one with STARTTLS, and a record
// whose target does not resolve said so.
TEST_F(Srv, TheDomainsRecordsAreAskedOfARealDnsServer)
{
    const struct
    {
        const char* address;
        const char* server;
        int port;
        Security security;
        Protocol protocol = Protocol::Pop3;
    } cases[] = {
        {"alice@tls.test", "pop.tls.test", 995, Security::Tls},
        {"alice@plain.test", "pop.plain.test", 110, Security::Stls},
        // IMAP's records first.
        {"alice@both.test", "imap.both.test", 143, Security::Stls, Protocol::Imap},
    };
    for (const auto& c : cases)
    {
        const CFoundSettings found = FindSettings(c.address, {}, 3000, Server());
        ASSERT_TRUE(found.found) << c.address << ": " << found.problems.join('\n').toStdString()
                                 << "\n"
                                 << m_server.readAll().toStdString();
        EXPECT_EQ(found.server, c.server);
        EXPECT_EQ(found.port, c.port);
        EXPECT_EQ(found.security, c.security);
        EXPECT_EQ(found.protocol, c.protocol);
        EXPECT_EQ(found.source, "SRV");
        EXPECT_EQ(found.user, c.address);
    }
    const CFoundSettings broken = FindSettings("alice@broken.test", {}, 3000, Server());
    EXPECT_FALSE(broken.found);
    ASSERT_FALSE(broken.problems.isEmpty());
    EXPECT_TRUE(broken.problems[0].contains("nowhere.broken.test, which does not resolve"))
        << broken.problems[0].toStdString();
    EXPECT_FALSE(FindSettings("alice@unknown.test", {}, 3000, Server()).found);
    const CFoundSettings odd = FindSettings("alice@odd.test", {}, 3000, Server());
    EXPECT_FALSE(odd.found);
    EXPECT_TRUE(odd.problems.join('\n').contains("\"pop-.odd.test\" is no host name"))
        << odd.problems.join('\n').toStdString();
}
