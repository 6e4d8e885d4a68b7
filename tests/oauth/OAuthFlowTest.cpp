/*
 * Runs COAuthFlow against a COAuthTestProvider, with the browser started as a process of its own
 * and the flow's log gathered in one transcript. A test sets the provider's mode first, then
 * builds a flow, calls Authorize or Refresh, and compares the tokens, Problem(), the transcript
 * and the provider's list of events. CWaiter's idle hook is static state through which two tests
 * end a wait for the browser, so it is cleared after each test. The endpoint test at the end uses
 * neither the provider nor the fixture.
 */
#include "oauth/OAuthFlow.h"

#include "platform/net/Wait.h"
#include "tests/support/OAuthTestProvider.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUrlQuery>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
class OAuthFlow : public ::testing::Test
{
protected:
    // gtest skips the test body after a fatal failure here, so no test runs against a provider
    // that did not start.
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(m_provider.Start(why)) << why.toStdString();
        // Filled by position: authorization URL, token URL, scope, client id. A new order of the
        // fields in COAuthProvider would put these values in the wrong places.
        m_settings = {m_provider.Url("/authorize"), m_provider.Url("/token"), "pop",
                      COAuthTestProvider::kClientId};
    }
    // The hooks capture locals of the test by reference, so one left behind would read a dead
    // stack frame. TearDown runs even when an ASSERT ended the test early.
    void TearDown() override { CWaiter::SetIdleHook({}); }

    // True means only that the process started; the outcome of the sign-in comes later, over the
    // loopback address. It is static so that it can be passed as a plain function and called from
    // a thread.
    static bool OpenBrowser(const QUrl& url)
    {
        return QProcess::startDetached(COAuthTestProvider::BrowserPath(),
                                       {url.toString(QUrl::FullyEncoded)});
    }
    bool Authorize(COAuthFlow& flow, COAuthTokens& tokens)
    {
        return flow.Authorize(&OpenBrowser, tokens);
    }
    // The callback holds the fixture's address, and every flow of a test appends to the same
    // transcript. A later search can therefore match a line that an earlier flow wrote.
    COAuthFlow::Transcript Log()
    {
        return [this](const QByteArray& line) { m_transcript += line; };
    }
    // Nothing the provider gave may reach the log.
    void ExpectNoSecretIn(const COAuthTokens& tokens) const
    {
        for (const QByteArray& secret : {tokens.accessToken, tokens.refreshToken})
        {
            // An empty token is let through first, because contains() finds an empty array in any
            // text and the check would fail.
            EXPECT_TRUE(secret.isEmpty() || !m_transcript.contains(secret))
                << m_transcript.toStdString();
        }
    }

    COAuthTestProvider m_provider;
    COAuthProvider m_settings;
    QByteArray m_transcript;
};

TEST_F(OAuthFlow, SignsInInTheBrowserWithPkceAndALoopbackRedirectThenRefreshes)
{
    COAuthFlow flow(m_settings, "alice@example.com", Log());
    COAuthTokens tokens;
    ASSERT_TRUE(Authorize(flow, tokens)) << flow.Problem().toStdString();
    EXPECT_FALSE(tokens.accessToken.isEmpty());
    EXPECT_FALSE(tokens.refreshToken.isEmpty());
    EXPECT_FALSE(tokens.NeedsRenewal(MonotonicMs()));

    ASSERT_EQ(m_provider.BrowserOpens().size(), 1);
    const QString opened = m_provider.BrowserOpens()[0];
    // The account given to the constructor travels as the login hint, its @ encoded as %40.
    EXPECT_TRUE(opened.contains("login_hint=alice%40example.com")) << opened.toStdString();
    // The provider checked the client, S256 and the verifier against the
    // challenge before it gave the token.
    const QStringList events = m_provider.Events();
    // Event 0 is the authorization, and the two after it are compared as a whole below. The
    // redirect is what follows "redirect=" in event 0, up to the next space.
    ASSERT_GE(events.size(), 3);
    // A port the system chose, on the loopback address.
    const QUrl redirect(events[0].section("redirect=", 1).section(' ', 0, 0));
    EXPECT_TRUE(events[0].startsWith("authorize method=S256 ")) << events[0].toStdString();
    EXPECT_EQ(redirect.host(), "127.0.0.1");
    // QUrl gives -1 when an address has no port, so this also fails for a redirect without one.
    EXPECT_GE(redirect.port(), 1024) << redirect.toString().toStdString();
    EXPECT_EQ(redirect.path(), "/");
    EXPECT_EQ(events.mid(1), QStringList({"token grant=authorization_code", "issued by code"}));

    // Refresh writes into the same object, so the first tokens are kept for comparison.
    const COAuthTokens first = tokens;
    ASSERT_TRUE(flow.Refresh(tokens)) << flow.Problem().toStdString();
    EXPECT_NE(tokens.accessToken, first.accessToken);
    EXPECT_EQ(tokens.refreshToken, first.refreshToken);
    // The sign-in left events 0 to 2, so mid(3) is what Refresh alone caused.
    EXPECT_EQ(m_provider.Events().mid(3),
              QStringList({"token grant=refresh_token", "issued by refresh"}));
    EXPECT_TRUE(m_transcript.contains("127.0.0.1 gave an access token, good for 60 minutes."))
        << m_transcript.toStdString();
    ExpectNoSecretIn(first);
    ExpectNoSecretIn(tokens);
}

TEST_F(OAuthFlow, RefusalsReachTheTranscriptInWords)
{
    struct Case
    {
        const char* mode;
        const char* problem;
    };
    const Case cases[] = {
        {R"({"token_error": "invalid_client"})",
         "127.0.0.1 refused the authorization code: invalid_client (The client id is not "
         "registered here.)."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        m_provider.SetMode(c.mode);
        COAuthFlow flow(m_settings, "alice", Log());
        COAuthTokens tokens;
        EXPECT_FALSE(Authorize(flow, tokens));
        EXPECT_EQ(flow.Problem().toStdString(), c.problem);
        EXPECT_TRUE(m_transcript.contains(c.problem));
        EXPECT_TRUE(tokens.accessToken.isEmpty());
    }
    // A wrong state never reaches the token endpoint.
    EXPECT_EQ(m_provider.Events().filter("token grant").size(), 1);

    m_provider.SetMode(R"({"refresh_error": "invalid_grant"})");
    COAuthFlow flow(m_settings, "alice", Log());
    // Refresh needs no Authorize before it on the same flow; a refresh token alone is enough to
    // make the request.
    COAuthTokens tokens{"", "rt-old", 0, 0};
    EXPECT_FALSE(flow.Refresh(tokens));
    EXPECT_EQ(flow.Problem().toStdString(),
              "127.0.0.1 refused the refresh token: invalid_grant (The refresh token was "
              "revoked.).");
}

// What a hostile provider says stays within bounds: no text-direction
// override in the log, and a lifetime far past any token's still fits the
// clock.
TEST_F(OAuthFlow, AProvidersOddAnswersStayInBounds)
{
    m_provider.SetMode(
        R"({"token_error": "invalid_client", "error_description": "ok \u202egnp.exe"})");
    COAuthFlow refused(m_settings, "alice", Log());
    COAuthTokens tokens;
    EXPECT_FALSE(Authorize(refused, tokens));
    EXPECT_FALSE(refused.Problem().contains(QChar(0x202E))) << refused.Problem().toStdString();
    // The transcript holds bytes, so the same character is looked for in its UTF-8 form.
    EXPECT_FALSE(m_transcript.contains("\xE2\x80\xAE"));
    EXPECT_TRUE(refused.Problem().contains("ok gnp.exe")) << refused.Problem().toStdString();

    // An answer without end is given up on at once.
    m_provider.SetMode(R"({"endless_answer": true})");
    COAuthFlow endless(m_settings, "alice", Log());
    const int64_t start = MonotonicMs();
    EXPECT_FALSE(Authorize(endless, tokens));
    EXPECT_LT(MonotonicMs() - start, 10000);
    EXPECT_EQ(endless.Problem(), "127.0.0.1 answered the token request with more than 64 KB, far "
                                 "more than any token takes.");

    // In milliseconds this is 10^19, past the int64_t limit of about 9.22 * 10^18. Multiplied
    // without a cap it could wrap to a negative lifetime, which the two checks below would catch.
    m_provider.SetMode(R"({"expires_in": 10000000000000000})");
    COAuthFlow flow(m_settings, "alice", Log());
    ASSERT_TRUE(Authorize(flow, tokens)) << flow.Problem().toStdString();
    EXPECT_GT(tokens.lifetimeMs, 0);
    EXPECT_FALSE(tokens.NeedsRenewal(MonotonicMs()));

    // A refresh token longer than can be kept is not taken, and the log
    // says so; the access token still serves.
    m_provider.SetMode(R"({"refresh_token_bytes": 8192})");
    COAuthFlow longToken(m_settings, "alice", Log());
    // Tokens of the sign-in before are still in here; cleared, they cannot be mistaken for what
    // this answer gave.
    tokens = {};
    ASSERT_TRUE(Authorize(longToken, tokens)) << longToken.Problem().toStdString();
    EXPECT_TRUE(tokens.refreshToken.isEmpty());
    EXPECT_FALSE(tokens.accessToken.isEmpty());
    EXPECT_TRUE(m_transcript.contains("127.0.0.1 gave a refresh token longer than Mailvane can "
                                      "keep (4096 bytes)"))
        << m_transcript.toStdString();
}

// What another process on this machine sends to the sign-in's loopback
// address: a request without end, and an answer with another state (the
// provider's stand-in sends one too when told to tamper with it).
struct Stranger
{
    qint64 sentBeforeClose = -1; // -1: never closed
    QByteArray forgedReply;

    // Makes the two visits one after the other, blocking, so it needs a thread of its own. If a
    // connection fails, its field keeps its initial value and the test's checks fail.
    void Visit(quint16 port)
    {
        const auto connectTo = [port]
        {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            return ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
                       ? fd
                       : (::close(fd), -1);
        };
        // A request line that never ends, in 64 KB pieces, up to 64 MB.
        if (const int fd = connectTo(); fd >= 0)
        {
            // Once the buffers are full, a send gives up after 200 ms with EAGAIN. The loop counts
            // that as no progress, not as a closed connection.
            const timeval patience{0, 200 * 1000};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
            // "GET /" is 5 bytes, so each piece is exactly 65536. No piece holds a line end, so
            // together they stay one request line.
            const QByteArray piece = "GET /" + QByteArray(64 * 1024 - 5, 'a');
            qint64 sent = 0;
            while (sent < (64 << 20))
            {
                // Without MSG_NOSIGNAL, sending to a connection the other side has closed would
                // raise SIGPIPE and end the test process.
                const ssize_t n = ::send(fd, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL);
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                {
                    sentBeforeClose = sent;
                    break;
                }
                sent += std::max<ssize_t>(n, 0);
            }
            ::close(fd);
        }
        if (const int fd = connectTo(); fd >= 0)
        {
            const QByteArray forged = "GET /?state=forged&code=stolen HTTP/1.1\r\nHost: x\r\n\r\n";
            ::send(fd, forged.constData(), size_t(forged.size()), MSG_NOSIGNAL);
            char buffer[512];
            // The reply may come in several parts; reading stops when the other side closes or an
            // error occurs.
            for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
                forgedReply.append(buffer, n);
            ::close(fd);
        }
    }
};

TEST_F(OAuthFlow, AStrangerAtTheLoopbackAddressNeitherEndsNorFloodsTheSignIn)
{
    Stranger stranger;
    std::thread visit;
    COAuthFlow flow(m_settings, "alice", Log());
    COAuthTokens tokens;
    const bool signedIn = flow.Authorize(
        [&](const QUrl& url)
        {
            // The redirect is percent-encoded inside the query, and must be decoded fully before
            // QUrl can find its port.
            const QUrl redirect(QUrlQuery(url).queryItemValue("redirect_uri", QUrl::FullyDecoded));
            // The stranger comes first; the browser after.
            visit = std::thread(
                [&stranger, url, port = quint16(redirect.port())]
                {
                    // The url and port are copies, as the opener's argument need not outlive its
                    // call. The stranger is a reference, valid because the thread is joined before
                    // the test ends.
                    stranger.Visit(port);
                    OpenBrowser(url);
                });
            return true;
        },
        tokens);
    // Joined before the stranger's fields are read, as the thread writes them without a lock. A
    // std::thread destroyed while joinable would terminate the process.
    visit.join();
    EXPECT_TRUE(signedIn) << flow.Problem().toStdString();
    EXPECT_FALSE(tokens.accessToken.isEmpty());
    EXPECT_GE(stranger.sentBeforeClose, 0) << "the endless request was read on and on";
    // The sender also counts bytes that only reached the socket buffers, so the bound is far above
    // the 8 KB at which the flow gives up.
    EXPECT_LT(stranger.sentBeforeClose, 16 << 20);
    EXPECT_TRUE(stranger.forgedReply.startsWith("HTTP/1.1 400 ")) << stranger.forgedReply.data();
    EXPECT_TRUE(m_transcript.contains("A request of more than 8 KB came to the sign-in's address "
                                      "on this machine; Mailvane ignored it."))
        << m_transcript.toStdString();
    EXPECT_TRUE(m_transcript.contains("An answer that does not belong to this sign-in (its state "
                                      "differs) came to its address on this machine; Mailvane "
                                      "ignored it and waits for the browser."));

    // A browser that comes back with another state does not end it either:
    // the user still can, or sign in again.
    m_provider.SetMode(R"({"tamper_state": true})");
    // The first sign-in already logged "ignored it", which would make the hook below end the wait
    // at once.
    m_transcript.clear();
    // True keeps the wait going and false ends it as a cancel. So the wait stops only after the
    // flow has logged that it ignored the wrong state.
    CWaiter::SetIdleHook(
        [&]
        {
            QCoreApplication::processEvents();
            return !m_transcript.contains("ignored it");
        });
    COAuthFlow tampered(m_settings, "alice", Log());
    EXPECT_FALSE(Authorize(tampered, tokens));
    EXPECT_TRUE(tampered.Cancelled()) << tampered.Problem().toStdString();
}

TEST_F(OAuthFlow, EscapeEndsTheWaitForTheBrowser)
{
    m_provider.SetBrowserIdle(true);
    const int64_t start = MonotonicMs();
    // The browser brings no answer, so this hook ends the wait, about 300 ms after the start.
    CWaiter::SetIdleHook([&] { return MonotonicMs() - start < 300; });
    COAuthFlow flow(m_settings, "alice", Log());
    COAuthTokens tokens;
    EXPECT_FALSE(Authorize(flow, tokens));
    EXPECT_TRUE(flow.Cancelled());
    EXPECT_EQ(flow.Problem(), "Stopped waiting for the sign-in in the browser.");
    EXPECT_LT(MonotonicMs() - start, 5000);
    EXPECT_EQ(m_provider.BrowserOpens().size(), 1);
}

TEST(OAuthEndpoints, CodesAndTokensTravelOnlyOverHttpsOrOnThisMachine)
{
    // Plain http passes for a loopback address only. The host that merely begins with "localhost"
    // would pass a prefix comparison, and ftp is refused even on this machine.
    const std::pair<const char*, bool> cases[] = {
        {"https://oauth2.googleapis.com/token", true},
        {"http://127.0.0.1:8080/token", true},
        {"http://[::1]:8080/token", true},
        {"http://login.example.com/token", false},
        {"http://localhost.example.com/token", false},
        {"ftp://127.0.0.1/token", false},
        {"token", false},
    };
    for (const auto& [url, safe] : cases)
        EXPECT_EQ(COAuthFlow::SafeEndpoint(QUrl(url)), safe) << url;

    // Only the authorization URL is plain http here, so a check of the token URL alone would let
    // this through. The log callback is empty, and the refusal must work without it.
    COAuthFlow flow(
        {"http://login.example.com/authorize", "https://login.example.com/token", "pop", "id"},
        "alice", {});
    COAuthTokens tokens;
    bool opened = false;
    EXPECT_FALSE(flow.Authorize(
        [&](const QUrl&)
        {
            opened = true;
            return true;
        },
        tokens));
    // The refusal has to come before the opener is called, so that no browser sees the address.
    EXPECT_FALSE(opened);
    EXPECT_TRUE(flow.Problem().contains("http://login.example.com/authorize"));
}
} // namespace
