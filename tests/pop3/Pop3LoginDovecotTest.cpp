// The ways of logging in against a real server: Dovecot with SCRAM-SHA-256
// (its password kept in SCRAM form), with APOP (a plain password file), or
// with neither.
#include "pop3/Pop3Session.h"
#include "tests/support/DovecotFixture.h"

#include <QThread>
#include <gtest/gtest.h>

namespace
{
const std::vector<QByteArray> kMessages = {"Subject: one\n\nbody\n"};

// How one Dovecot is set up: the mechanisms it offers and the scheme its stored password is in.
// The two go together: in these tests SCRAM runs with a SCRAM-SHA-256 password and APOP with a
// PLAIN one.
struct ServerAuth
{
    const char* name;
    QString mechanisms;
    QString scheme;
};

// Connects without setting any TLS mode. The time budget is passed just because the security
// settings come after it in the constructor's parameters.
std::unique_ptr<CPop3Session> LogIn(const CDovecotServer& server, Auth auth,
                                    const QByteArray& password = CDovecotServer::kPassword)
{
    CSecurity security;
    security.auth = auth;
    return std::make_unique<CPop3Session>("127.0.0.1", server.Port(), CDovecotServer::kUser,
                                          password, CPop3Session::kDefaultBudgetMs, security);
}

// Dovecot writes its login line a moment after the answer.
bool LogSays(const CDovecotServer& server, const QByteArray& text)
{
    // Looks up to 60 times, 50 ms apart, so a text that never comes costs about three seconds
    // before the answer is false.
    for (int waited = 0; waited < 3000; waited += 50)
    {
        if (server.Log().contains(text))
            return true;
        QThread::msleep(50);
    }
    return false;
}
} // namespace

TEST(Pop3LoginOnDovecot, EachMethodLogsInWhereOfferedAndAWrongPasswordFails)
{
    REQUIRE_DOVECOT();
    // Automatic is tried at each kind of server and must pick SCRAM, APOP and USER/PASS in turn.
    // In the last case SCRAM is asked for where only plain is offered: the login must fail instead
    // of falling back to USER/PASS.
    const struct
    {
        ServerAuth setup;
        Auth auth;
        bool loggedIn;
        // The Automatic cases begin with the "Logging in with" line, which names the method
        // chosen.
        QByteArray shown;  // in the transcript
        QByteArray method; // in Dovecot's log, when logged in
    } cases[] = {
        {{"SCRAM offered", "plain scram-sha-256", "SCRAM-SHA-256"},
         Auth::Automatic,
         true,
         "Logging in with SCRAM-SHA-256\r\nauth SCRAM-SHA-256 ******\r\n+ ",
         "method=SCRAM-SHA-256"},
        {{"SCRAM offered", "plain scram-sha-256", "SCRAM-SHA-256"},
         Auth::ScramSha256,
         true,
         "auth SCRAM-SHA-256 ******\r\n+ ",
         "method=SCRAM-SHA-256"},
        {{"APOP offered", "plain apop", "PLAIN"},
         Auth::Automatic,
         true,
         "Logging in with APOP\r\napop alice ******\r\n+OK",
         "method=APOP"},
        {{"APOP offered", "plain apop", "PLAIN"},
         Auth::Apop,
         true,
         "apop alice ******\r\n+OK",
         "method=APOP"},
        {{"plain only", "plain", "PLAIN"},
         Auth::UserPass,
         true,
         "pass ******\r\n+OK",
         "method=PLAIN"},
        {{"plain only", "plain", "PLAIN"},
         Auth::Automatic,
         true,
         "Logging in with USER/PASS\r\nuser alice",
         "method=PLAIN"},
        {{"plain only", "plain", "PLAIN"},
         Auth::ScramSha256,
         false,
         "The server does not offer SCRAM-SHA-256; the password is not sent",
         ""},
    };
    for (const auto& c : cases)
    {
        CDovecotServer server;
        server.SetAuth(c.setup.mechanisms, c.setup.scheme);
        QString why;
        // Each case has its own server, so the log searched below holds the logins of that case
        // alone.
        ASSERT_TRUE(server.Start(kMessages, why)) << why.toStdString();
        const auto session = LogIn(server, c.auth);
        const QByteArray transcript = session->GetTranscript();
        EXPECT_EQ(session->IsLoggedIn(), c.loggedIn)
            << c.setup.name << ": " << transcript.toStdString();
        EXPECT_TRUE(transcript.contains(c.shown))
            << c.setup.name << ": " << transcript.toStdString();
        EXPECT_FALSE(transcript.contains(CDovecotServer::kPassword)) << c.setup.name;
        // The transcript gives the client's view and the log the server's: both must agree on the
        // method. Where the login fails, the log must have no login line at all.
        if (c.loggedIn)
            EXPECT_TRUE(LogSays(server, c.method))
                << c.setup.name << ": " << server.Log().toStdString();
        else
            EXPECT_FALSE(server.Log().contains("Login:")) << c.setup.name;
    }
}

TEST(Pop3LoginOnDovecot, AWrongPasswordIsRefusedWithTheServersAnswer)
{
    REQUIRE_DOVECOT();
    CDovecotServer server;
    server.SetAuth("plain scram-sha-256", "SCRAM-SHA-256");
    QString why;
    ASSERT_TRUE(server.Start(kMessages, why)) << why.toStdString();
    // The server does offer SCRAM here, so the failure comes from the password and not from a
    // missing method.
    const auto session = LogIn(server, Auth::Automatic, "not-the-password");
    EXPECT_FALSE(session->IsLoggedIn());
    EXPECT_TRUE(session->GetTranscript().contains("\r\n-ERR"))
        << session->GetTranscript().toStdString();
    // Looks for the password that was really used in this session, not for the fixture's right
    // one.
    EXPECT_FALSE(session->GetTranscript().contains("not-the-password"));
}
