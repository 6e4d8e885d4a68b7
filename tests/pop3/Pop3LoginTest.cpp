// The ways of logging in against a scripted server: what Automatic chooses,
// that a method asked for is never swapped for a weaker one, and that no
// secret reaches the transcript.
#include "platform/SaslClient.h"
#include "platform/net/Wait.h"
#include "pop3/Pop3Session.h"
#include "tests/support/FakePop3Server.h"

#include <gtest/gtest.h>

using Server = CFakePop3Server;
using Steps = std::vector<Server::Step>;

namespace
{
// What the transcript shows of the exchange in UserPassSteps, with the password masked. The two
// must be changed together, since whole transcripts are compared.
const QByteArray kUserPass = "user bob\r\n+OK\r\npass ******\r\n+OK in\r\n";

// The server's half of a USER/PASS login by bob with the password pw. It starts after the greeting
// and the answer to capa, so a case puts those steps in front of it.
Steps UserPassSteps()
{
    return {Server::Expect("user bob"), Server::Send("+OK\r\n"), Server::Expect("pass pw"),
            Server::Send("+OK in\r\n")};
}

// Sets the method alone. The rest keeps its defaults, with which the session speaks plain text, as
// the scripts here expect.
CSecurity Using(Auth auth)
{
    CSecurity security;
    security.auth = auth;
    return security;
}
} // namespace

TEST(Pop3Login, AutomaticTakesTheStrongestOfferedAndUserPassWhenNothingElse)
{
    // RFC 1939's own example of APOP: this timestamp and the password
    // "tanstaaf" give this digest.
    const QByteArray apopGreeting = "+OK POP3 server ready <1896.697170952@dbc.mtview.ca.us>\r\n";
    // The first three cases differ in how the server answers capa: with an error, with no SASL
    // line, and with a SASL line naming only PLAIN and LOGIN. All three must end in USER/PASS. In
    // the last the SASL line is missing too, and the timestamp in the greeting decides for APOP.
    const struct
    {
        const char* name;
        Steps script;
        QByteArray password;
        // The whole transcript, compared for equality: an extra line or another order fails the
        // case. For APOP the digest is masked just as a password is.
        QByteArray transcript;
    } cases[] = {
        {"CAPA unknown: USER/PASS as ever",
         Steps{Server::Send("+OK ready\r\n"), Server::Expect("capa"),
               Server::Send("-ERR what?\r\n")} +
             UserPassSteps(),
         "pw", "+OK ready\r\ncapa\r\n-ERR what?\r\nLogging in with USER/PASS\r\n" + kUserPass},
        {"CAPA without SASL",
         Steps{Server::Send("+OK ready\r\n"), Server::Expect("capa"),
               Server::Send("+OK\r\nTOP\r\nUIDL\r\n.\r\n")} +
             UserPassSteps(),
         "pw",
         "+OK ready\r\ncapa\r\n+OK\r\nTOP\r\nUIDL\r\n.\r\nLogging in with USER/PASS\r\n" +
             kUserPass},
        {"SASL with nothing Mailvane proves a password with",
         Steps{Server::Send("+OK ready\r\n"), Server::Expect("capa"),
               Server::Send("+OK\r\nSASL PLAIN LOGIN\r\n.\r\n")} +
             UserPassSteps(),
         "pw",
         "+OK ready\r\ncapa\r\n+OK\r\nSASL PLAIN LOGIN\r\n.\r\nLogging in with USER/PASS\r\n" +
             kUserPass},
        {"a timestamp in the greeting: APOP",
         {Server::Send(apopGreeting), Server::Expect("capa"), Server::Send("+OK\r\nUSER\r\n.\r\n"),
          Server::Expect("apop bob c4c9334bac560ecc979e58001b3e22fb"), Server::Send("+OK in\r\n")},
         "tanstaaf",
         apopGreeting + "capa\r\n+OK\r\nUSER\r\n.\r\nLogging in with APOP\r\napop bob ******\r\n"
                        "+OK in\r\n"},
    };
    for (const auto& c : cases)
    {
        // The server has to exist first, as the session connects and logs in within its
        // constructor.
        Server server(c.script);
        CPop3Session session("127.0.0.1", server.Port(), "bob", c.password,
                             CPop3Session::kDefaultBudgetMs, Using(Auth::Automatic));
        EXPECT_TRUE(session.IsLoggedIn()) << c.name;
        EXPECT_EQ(session.GetTranscript(), c.transcript) << c.name;
        // The transcript is only the client's side. This checks that the script ran to its end
        // with the commands it expected, the APOP digest among them.
        EXPECT_TRUE(server.WaitDone()) << c.name << ": " << server.Failure().toStdString();
    }
}

TEST(Pop3Login, AMethodAskedForIsUsedOrNothingIsSent)
{
    // Each case asks for one method that cannot be used. What can be known without asking, a
    // greeting with no timestamp or a missing token, is refused with no command sent; otherwise
    // capa is the only one.
    const struct
    {
        const char* name;
        Auth auth;
        Steps script;
        // The commands the server may have got, in order; an empty list means not even capa.
        QByteArrayList received;
        QByteArray lastLine;
        // Set in the last case alone, so that there the refusal comes from what the server offers
        // and not from a missing token.
        QByteArray accessToken = {};
    } cases[] = {
        {"SCRAM, not offered",
         Auth::ScramSha256,
         {Server::Send("+OK ready\r\n"), Server::Expect("capa"),
          Server::Send("+OK\r\nSASL PLAIN\r\nUSER\r\n.\r\n")},
         {"capa"},
         "The server does not offer SCRAM-SHA-256; the password is not sent and the connection "
         "is closed"},
        {"SCRAM, CAPA unknown",
         Auth::ScramSha256,
         {Server::Send("+OK ready\r\n"), Server::Expect("capa"), Server::Send("-ERR\r\n")},
         {"capa"},
         "The server does not offer SCRAM-SHA-256; the password is not sent and the connection "
         "is closed"},
        {"APOP without a timestamp",
         Auth::Apop,
         {Server::Send("+OK ready\r\n")},
         {},
         "The server does not offer APOP (its greeting has no timestamp); the password is not "
         "sent and the connection is closed"},
        {"OAuth 2.0 without a token",
         Auth::OAuth2,
         {Server::Send("+OK ready\r\n")},
         {},
         "There is no OAuth 2.0 access token to log in with; nothing is sent and the "
         "connection is closed"},
        {"OAuth 2.0, not offered",
         Auth::OAuth2,
         {Server::Send("+OK ready\r\n"), Server::Expect("capa"),
          Server::Send("+OK\r\nSASL PLAIN SCRAM-SHA-256\r\n.\r\n")},
         {"capa"},
         "The server offers no OAuth 2.0 login (OAUTHBEARER or XOAUTH2); the token is not sent "
         "and the connection is closed",
         "ya29.token"},
    };
    for (const auto& c : cases)
    {
        Server server(c.script);
        CSecurity security = Using(c.auth);
        security.accessToken = c.accessToken;
        CPop3Session session("127.0.0.1", server.Port(), "bob", "pw",
                             CPop3Session::kDefaultBudgetMs, security);
        EXPECT_FALSE(session.IsLoggedIn()) << c.name;
        // Unlike a password the server refuses, a method that cannot be used also closes the
        // connection.
        EXPECT_FALSE(session.IsOpen()) << c.name;
        // The reason must be the last thing in the transcript: nothing may be logged after it.
        EXPECT_TRUE(session.GetTranscript().endsWith(c.lastLine + "\r\n"))
            << c.name << ": " << session.GetTranscript().toStdString();
        EXPECT_TRUE(server.WaitDone()) << c.name << ": " << server.Failure().toStdString();
        // The server's side stays open a moment: nothing more came.
        EXPECT_EQ(server.Received(), c.received) << c.name;
    }
}

// The capabilities the login asked for hold after it (RFC 2449): a later
// pipeline does not ask the server again.
TEST(Pop3Login, PipeliningOfferedBeforeTheLoginIsNotAskedForAgain)
{
    // The script answers capa once, before the login. A second capa would find no step that
    // expects it.
    Server server({Server::Send("+OK ready\r\n"), Server::Expect("capa"),
                   Server::Send("+OK\r\nUSER\r\nPIPELINING\r\n.\r\n"), Server::Expect("user bob"),
                   Server::Send("+OK\r\n"), Server::Expect("pass pw"), Server::Send("+OK\r\n"),
                   Server::Quiet(200)});
    CPop3Session session("127.0.0.1", server.Port(), "bob", "pw", CPop3Session::kDefaultBudgetMs,
                         Using(Auth::Automatic));
    ASSERT_TRUE(session.IsLoggedIn()) << session.GetTranscript().toStdString();
    // Answered from the capabilities kept since before the login, where PIPELINING was listed.
    EXPECT_TRUE(session.CanPipeline());
    EXPECT_TRUE(server.WaitDone()) << server.Failure().toStdString();
}

TEST(Pop3Login, ScramAsksTheServerForItsProofAndCancelsWhatIsNoScram)
{
    // The steps shared by all the cases: the greeting, and a capa answer that offers
    // SCRAM-SHA-256.
    const Steps offer = {Server::Send("+OK ready\r\n"), Server::Expect("capa"),
                         Server::Send("+OK\r\nSASL SCRAM-SHA-256 PLAIN\r\n.\r\n")};
    // In each of these cases the login must fail. Where the server has sent a challenge that is
    // turned down, the client has to answer "*", which cancels the exchange, and the server then
    // closes it with -ERR. Where the server has already given a final +OK or -ERR, there is
    // nothing to cancel.
    const struct
    {
        const char* name;
        Steps answer;
        QByteArray lastLine;
    } cases[] = {
        // Accepted at once: whoever that is did not check the password.
        {"accepted without a proof",
         {Server::Send("+OK welcome\r\n")},
         "The server accepted the login without proving that it knows the password; the "
         "connection is closed"},
        // A challenge that is no SCRAM server-first message: cancelled.
        {"a challenge that is no SCRAM",
         {Server::Send("+ bm9uc2Vuc2U=\r\n"), Server::Expect("*"),
          Server::Send("-ERR cancelled\r\n")},
         "The login with SCRAM-SHA-256 was cancelled"},
        {"refused", {Server::Send("-ERR [AUTH] no\r\n")}, "-ERR [AUTH] no"},
        // Ten million rounds of the key's derivation would hold the window
        // for half a minute: refused before any is done.
        {"too many iterations",
         {Server::Send("+ " + QByteArray("r=abc,s=QSXCR+Q6sek8bf92,i=10000000").toBase64() +
                       "\r\n"),
          Server::Expect("*"), Server::Send("-ERR cancelled\r\n")},
         "The login with SCRAM-SHA-256 was cancelled: the server asks for 10000000 iterations, "
         "more than the 1000000 Mailvane allows"},
    };
    for (const auto& c : cases)
    {
        // The client's first message holds a fresh nonce and cannot be written down beforehand, so
        // ExpectAny takes it and it is checked afterwards.
        Server server(offer + Steps{Server::ExpectAny()} + c.answer);
        CPop3Session session("127.0.0.1", server.Port(), "bob", "pw",
                             CPop3Session::kDefaultBudgetMs, Using(Auth::ScramSha256));
        EXPECT_FALSE(session.IsLoggedIn()) << c.name;
        EXPECT_TRUE(server.WaitDone()) << c.name << ": " << server.Failure().toStdString();
        // The first message names the user and a nonce: "n,,n=bob,r=...".
        const QByteArray sent = server.Received().value(1);
        // Entry 0 is capa and entry 1 the auth command. If there is no second command, value(1) is
        // an empty array and the test stops here.
        ASSERT_TRUE(sent.startsWith("auth SCRAM-SHA-256 ")) << c.name;
        // "auth SCRAM-SHA-256 " is 4 + 1 + 13 + 1 = 19 characters long; the base64 text starts
        // after them.
        EXPECT_TRUE(QByteArray::fromBase64(sent.mid(19)).startsWith("n,,n=bob,r=")) << c.name;
        // The transcript shows neither that message nor the password.
        const QByteArray transcript = session.GetTranscript();
        EXPECT_TRUE(transcript.contains("capa\r\n+OK\r\nSASL SCRAM-SHA-256 PLAIN\r\n.\r\n"
                                        "auth SCRAM-SHA-256 ******\r\n"))
            << c.name << ": " << transcript.toStdString();
        EXPECT_FALSE(transcript.contains(sent.mid(19))) << c.name;
        EXPECT_TRUE(transcript.contains(c.lastLine)) << c.name << ": " << transcript.toStdString();
        EXPECT_FALSE(transcript.contains("pw")) << c.name;
    }
}

// A key of a million rounds, the most a server may ask for, takes a while
// to derive: the window keeps its turns meanwhile, and Escape ends the wait.
TEST(ScramKey, DerivingTheKeyLeavesTheWindowItsTurnsAndEscapeEndsIt)
{
    // The same derivation runs twice: once to its end, and once stopped through the idle hook.
    for (const bool stop : {false, true})
    {
        SCOPED_TRACE(stop ? "stopped" : "waited for");
        CSaslClient sasl;
        ASSERT_TRUE(sasl.Start("SCRAM-SHA-256", "bob", "pw"));
        QByteArray first;
        // With no challenge yet, Next gives the client's first message, in base64.
        ASSERT_EQ(sasl.Next({}, first), ISaslClient::Step::More);
        // "n,,n=bob,r=NONCE": the server's nonce goes on from the client's.
        const QByteArray message = QByteArray::fromBase64(first);
        // In "n,,n=bob,r=NONCE" the text ",r=" is found at 8, so the nonce starts at 11.
        const QByteArray nonce = message.mid(message.indexOf(",r=") + 3);
        ASSERT_FALSE(nonce.isEmpty());
        // A server-first message: the client's nonce with the server's part added, the salt in
        // base64, and the count. One million is exactly the limit, so it must still be accepted.
        const QByteArray challenge =
            ("r=" + nonce + "server,s=" + QByteArray("salt").toBase64() + ",i=1000000").toBase64();
        int turns = 0;
        CWaiter::SetIdleHook(
            [&]
            {
                // Returning false ends the wait. When stopping, the first turn returns true and
                // the second false; otherwise every turn returns true.
                ++turns;
                return !(stop && turns >= 2);
            });
        QByteArray response;
        const ISaslClient::Step step = sasl.Next(challenge, response);
        // The hook refers to locals of this round, so it must be gone before they are. Nothing
        // between setting and clearing it may leave the loop early.
        CWaiter::SetIdleHook({});
        // Two turns are needed in both rounds: a derivation that blocked the window would give
        // none.
        EXPECT_GE(turns, 2);
        if (stop)
        {
            EXPECT_EQ(step, ISaslClient::Step::Failed);
            EXPECT_EQ(sasl.Error(), "stopped by the user");
        }
        else
        {
            EXPECT_EQ(step, ISaslClient::Step::More) << sasl.Error().toStdString();
            // "biws" is base64 for "n,,", the header the first message began with, and the nonce
            // comes back in full. The step is More because the server still has to prove itself.
            EXPECT_TRUE(QByteArray::fromBase64(response).startsWith("c=biws,r=" + nonce));
        }
    }
}

TEST(Pop3Login, AnAccessTokenGoesOutByOAuthBearerOrXOAuth2AndIsNeverShown)
{
    const QByteArray token = "ya29.a0AfH6SMB-short";
    // Too long to go with the auth command: the message around it has 1235 bytes, 1648 characters
    // in base64.
    const QByteArray longToken(1200, 't'); // as real providers issue them
    // Builds the message both mechanisms send, in base64. They differ only in the start:
    // "n,a=USER," for OAUTHBEARER and "user=USER" for XOAUTH2.
    const auto message = [](const QByteArray& start, const QByteArray& bearer)
    {
        // The literal is split after "\x01" because a hex escape takes in all hex digits that
        // follow, and the "a" of "auth" is one.
        return (start +
                "\x01"
                "auth=Bearer " +
                bearer + "\x01\x01")
            .toBase64();
    };
    const QByteArray bearer = message("n,a=bob@example.org,", token);
    const QByteArray xoauth2 = message("user=bob@example.org", token);
    const QByteArray longBearer = message("n,a=bob@example.org,", longToken);
    const QByteArray error = R"({"status":"invalid_token","scope":"mail"})";
    const struct
    {
        const char* name;
        // The capability line in the server's answer to capa, and the token handed to the session.
        // The first case lists XOAUTH2 ahead of OAUTHBEARER, so the choice must not follow the
        // server's order.
        QByteArray sasl, tokenSent;
        // With the long token, auth goes out bare and the message follows after an empty
        // challenge. In the refused case the server's error comes as a challenge, and the client
        // must answer it before the final -ERR arrives.
        Steps exchange;
        bool loggedIn, refused;
        // The masked line stands where the message was sent: beside auth for the short token, on a
        // line of its own for the long one. The server's error is shown decoded.
        QByteArray shown;
    } cases[] = {
        {"OAUTHBEARER first",
         "SASL XOAUTH2 OAUTHBEARER",
         token,
         {Server::Expect("auth OAUTHBEARER " + bearer), Server::Send("+OK welcome\r\n")},
         true,
         false,
         "Logging in with OAUTHBEARER\r\nauth OAUTHBEARER ******\r\n+OK welcome\r\n"},
        {"XOAUTH2 when that is all",
         "SASL PLAIN XOAUTH2",
         token,
         {Server::Expect("auth XOAUTH2 " + xoauth2), Server::Send("+OK\r\n")},
         true,
         false,
         "Logging in with XOAUTH2\r\nauth XOAUTH2 ******\r\n+OK\r\n"},
        {"a long token answers the first challenge",
         "SASL OAUTHBEARER",
         longToken,
         {Server::Expect("auth OAUTHBEARER"), Server::Send("+ \r\n"), Server::Expect(longBearer),
          Server::Send("+OK\r\n")},
         true,
         false,
         "auth OAUTHBEARER\r\n+ \r\n******\r\n+OK\r\n"},
        {"refused with the server's reason",
         "SASL OAUTHBEARER",
         token,
         {Server::Expect("auth OAUTHBEARER " + bearer),
          Server::Send("+ " + error.toBase64() + "\r\n"), Server::Expect("AQ=="),
          Server::Send("-ERR [AUTH] expired\r\n")},
         false,
         true,
         "The server refused the token: " + error + "\r\nAQ==\r\n-ERR [AUTH] expired\r\n"},
    };
    for (const auto& c : cases)
    {
        Server server(Steps{Server::Send("+OK ready\r\n"), Server::Expect("capa"),
                            Server::Send("+OK\r\n" + c.sasl + "\r\n.\r\n")} +
                      c.exchange);
        CSecurity security = Using(Auth::OAuth2);
        security.accessToken = c.tokenSent;
        // The password is given but has no part in this login; no script expects it.
        CPop3Session session("127.0.0.1", server.Port(), "bob@example.org", "unused",
                             CPop3Session::kDefaultBudgetMs, security);
        EXPECT_EQ(session.IsLoggedIn(), c.loggedIn) << c.name;
        // True only where the server turned the token down, so a caller can tell that from
        // success.
        EXPECT_EQ(session.RefusedToken(), c.refused) << c.name;
        EXPECT_TRUE(server.WaitDone()) << c.name << ": " << server.Failure().toStdString();
        const QByteArray transcript = session.GetTranscript();
        EXPECT_TRUE(transcript.contains(c.shown)) << c.name << ": " << transcript.toStdString();
        // Looks for the token as plain text; the "******" in the expected text covers its base64
        // form.
        EXPECT_FALSE(transcript.contains(c.tokenSent)) << c.name;
    }
}
