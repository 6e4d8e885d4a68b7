// An IMAP session in the clear against a private Dovecot: the greeting, a
// command's untagged and tagged answers, LOGIN with the password masked in
// the transcript, a refused one, LOGOUT.
#include "imap/ImapSession.h"
#include "tests/support/DovecotFixture.h"
#include "tests/support/FakePop3Server.h"
#include "tests/support/TestCertificates.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

TEST(ImapSession, LogsInWithThePasswordMaskedAndSaysWhatTheServerRefused)
{
    REQUIRE_DOVECOT();
    CDovecotServer server;
    server.SetImap(true);
    QString why;
    ASSERT_TRUE(server.Start({"Subject: hello\n\nhi\n"}, why)) << why.toStdString();

    CImapSession refused("127.0.0.1", server.ImapPort(), 5000);
    ASSERT_TRUE(refused.IsOpen()) << refused.Transcript().toStdString();
    CImapCommand wrong;
    ASSERT_TRUE(Imap::Login(CDovecotServer::kUser, "not-it", wrong));
    EXPECT_FALSE(refused.Exchange(wrong));
    EXPECT_TRUE(refused.Tagged().values.front().IsAtom("NO"));
    EXPECT_FALSE(refused.Transcript().contains("not-it"));

    CImapSession session("127.0.0.1", server.ImapPort(), 5000);
    ASSERT_TRUE(session.IsOpen());
    EXPECT_TRUE(session.Greeting().values.front().IsAtom("OK"));
    ASSERT_TRUE(session.Exchange(Imap::Capability()));
    ASSERT_EQ(session.Untagged().size(), 1u);
    bool rev1 = false;
    for (const CImapValue& value : session.Untagged()[0].values)
        rev1 = rev1 || value.IsAtom("IMAP4rev1");
    EXPECT_TRUE(rev1) << session.Untagged()[0].firstLine.toStdString();

    CImapCommand login;
    ASSERT_TRUE(Imap::Login(CDovecotServer::kUser, CDovecotServer::kPassword, login));
    EXPECT_TRUE(session.Exchange(login)) << session.Transcript().toStdString();
    EXPECT_TRUE(session.Transcript().contains("a2 LOGIN \"alice\" ******\r\n"))
        << session.Transcript().toStdString();
    EXPECT_FALSE(session.Transcript().contains(CDovecotServer::kPassword));
    EXPECT_TRUE(session.Exchange(Imap::Logout()));
    ASSERT_FALSE(session.Untagged().empty());
    EXPECT_TRUE(session.Untagged()[0].values.front().IsAtom("BYE"));

    // What no quoted string can hold is not sent at all.
    CImapCommand broken;
    EXPECT_FALSE(Imap::Login("alice\r\na9 DELETE INBOX", "pw", broken));
    QByteArray quoted;
    ASSERT_TRUE(Imap::Quoted("a \"b\" \\c", quoted));
    EXPECT_EQ(quoted, "\"a \\\"b\\\" \\\\c\"");
}

// STARTTLS: after the server's go-ahead the handshake, the certificate
// checked; bytes the server slips in after its OK and before the handshake
// are refused, never read as the protected server's answers.
TEST(ImapSession, StartTlsRefusesWhatComesBeforeTheHandshake)
{
    TrustTestAuthority();
    TestCertificate("good");
    using Server = CFakePop3Server;
    Server honest({Server::Send("* OK ready\r\n"), Server::Expect("a1 STARTTLS"),
                   Server::Send("a1 OK Begin TLS negotiation now\r\n"), Server::StartTls("good"),
                   Server::Expect("a2 CAPABILITY"),
                   Server::Send("* CAPABILITY IMAP4rev1 AUTH=PLAIN\r\na2 OK done\r\n")});
    CImapSession session("localhost", honest.Port(), 5000);
    ASSERT_TRUE(session.IsOpen()) << session.Transcript().toStdString();
    ASSERT_TRUE(session.StartTls("localhost", honest.Port())) << session.Transcript().toStdString();
    EXPECT_TRUE(session.Transcript().contains("Secured with TLSv1."));
    EXPECT_TRUE(session.Exchange(Imap::Capability())) << session.Transcript().toStdString();
    EXPECT_TRUE(honest.WaitDone()) << honest.Failure().toStdString();

    Server injecting(
        {Server::Send("* OK ready\r\n"), Server::Expect("a1 STARTTLS"),
         Server::Send("a1 OK Begin TLS negotiation now\r\n* OK [ALERT] injected\r\n")});
    CImapSession attacked("localhost", injecting.Port(), 5000);
    ASSERT_TRUE(attacked.IsOpen());
    EXPECT_FALSE(attacked.StartTls("localhost", injecting.Port()));
    EXPECT_FALSE(attacked.IsOpen());
    EXPECT_TRUE(attacked.Transcript().contains("sent more after its go-ahead"))
        << attacked.Transcript().toStdString();

    // A certificate nothing vouches for: refused after the handshake.
    TestCertificate("self-signed");
    Server untrusted({Server::Send("* OK ready\r\n"), Server::Expect("a1 STARTTLS"),
                      Server::Send("a1 OK go\r\n"), Server::StartTls("self-signed")});
    CImapSession doubtful("localhost", untrusted.Port(), 5000);
    EXPECT_FALSE(doubtful.StartTls("localhost", untrusted.Port()));
    EXPECT_FALSE(doubtful.IsOpen());
    EXPECT_TRUE(doubtful.Transcript().contains("Refused the certificate of localhost:"))
        << doubtful.Transcript().toStdString();
    // What the trust question shows.
    EXPECT_EQ(doubtful.Outcome().kind, LoginOutcome::Kind::CertificateRefused);
    EXPECT_FALSE(doubtful.Outcome().certificate.fingerprint.isEmpty());
}

// The login as the method and the server's capabilities decide it: PLAIN
// where LOGIN is disabled, with or without SASL-IR; nothing at all where
// no password may go, where the server offers less than it did before, or
// where STARTTLS is missing. The password never reaches the transcript.
TEST(ImapSession, TheLoginFollowsTheMethodAndTheServersOfferAndSendsNothingItMustNot)
{
    using Server = CFakePop3Server;
    const QByteArray plain = QByteArray("\0bob\0pw", 7).toBase64();
    struct Case
    {
        const char* name;
        QByteArray capabilities;
        Auth auth;
        Auth strongest;
        Security security;
        std::vector<Server::Step> login;
        LoginOutcome::Kind outcome;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"PLAIN with SASL-IR where LOGIN is disabled",
         "LOGINDISABLED AUTH=PLAIN SASL-IR",
         Auth::UserPass,
         Auth::Automatic,
         Security::None,
         {Server::Expect("a1 AUTHENTICATE PLAIN " + plain), Server::Send("a1 OK in\r\n")},
         LoginOutcome::Kind::LoggedIn,
         "a1 AUTHENTICATE PLAIN ******"},
        {"PLAIN after the server's go-ahead",
         "LOGINDISABLED AUTH=PLAIN",
         Auth::Automatic,
         Auth::Automatic,
         Security::None,
         {Server::Expect("a1 AUTHENTICATE PLAIN"), Server::Send("+ \r\n"), Server::Expect(plain),
          Server::Send("a1 OK in\r\n")},
         LoginOutcome::Kind::LoggedIn,
         "******"},
        {"no password may go",
         "LOGINDISABLED",
         Auth::UserPass,
         Auth::Automatic,
         Security::None,
         {},
         LoginOutcome::Kind::Failed,
         "(LOGINDISABLED)"},
        {"less than before",
         "AUTH=PLAIN",
         Auth::Automatic,
         Auth::ScramSha256,
         Security::None,
         {},
         LoginOutcome::Kind::WeakerMethod,
         "offered SCRAM-SHA-256 before and now offers only LOGIN"},
        {"no STARTTLS",
         "AUTH=PLAIN",
         Auth::UserPass,
         Auth::Automatic,
         Security::Stls,
         {},
         LoginOutcome::Kind::StlsRefused,
         "does not offer STARTTLS"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Server::Step> script = {
            Server::Send("* OK [CAPABILITY IMAP4rev1 " + c.capabilities + "] ready\r\n")};
        script.insert(script.end(), c.login.begin(), c.login.end());
        Server server(script);
        CSecurity security;
        security.mode = c.security;
        security.auth = c.auth;
        security.strongestOffered = c.strongest;
        CImapSession session("127.0.0.1", server.Port(), "bob", "pw", 3000, security);
        EXPECT_EQ(session.Outcome().kind, c.outcome) << session.Transcript().toStdString();
        EXPECT_TRUE(session.Transcript().contains(c.said)) << session.Transcript().toStdString();
        EXPECT_FALSE(session.Transcript().contains("pw\r\n"));
        EXPECT_FALSE(session.Transcript().contains(plain));
        EXPECT_TRUE(server.WaitDone()) << server.Failure().toStdString();
        // Where nothing may go, nothing went: the session closed instead.
        if (c.login.empty())
        {
            EXPECT_FALSE(session.IsOpen());
            EXPECT_TRUE(server.Received().isEmpty()) << server.Received().join('|').constData();
        }
    }
}

// Automatic on a server that offers SCRAM-SHA-256: the password is proved,
// never sent, and the server's proof is checked.
TEST(ImapSession, AutomaticProvesThePasswordWithScramOnDovecot)
{
    REQUIRE_DOVECOT();
    CDovecotServer server;
    server.SetImap(true);
    server.SetAuth("plain scram-sha-256", "SCRAM-SHA-256");
    QString why;
    ASSERT_TRUE(server.Start({"Subject: hello\n\nhi\n"}, why)) << why.toStdString();
    CSecurity security;
    security.auth = Auth::Automatic;
    CImapSession session("127.0.0.1", server.ImapPort(), CDovecotServer::kUser,
                         CDovecotServer::kPassword, 5000, security);
    EXPECT_EQ(session.Outcome().kind, LoginOutcome::Kind::LoggedIn)
        << session.Transcript().toStdString();
    EXPECT_EQ(session.Outcome().offered, Auth::ScramSha256);
    EXPECT_TRUE(session.Transcript().contains("Logging in with SCRAM-SHA-256"));
    EXPECT_FALSE(session.Transcript().contains(CDovecotServer::kPassword));
    // Dovecot writes its log line of the login in its own time.
    QElapsedTimer clock;
    clock.start();
    while (!server.Log().contains("method=SCRAM-SHA-256") && clock.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_TRUE(server.Log().contains("method=SCRAM-SHA-256")) << server.Log().toStdString();
}
