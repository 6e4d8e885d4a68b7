/*
 * Checks the session's use of TLS against a scripted server: that it logs in only once the
 * connection is secured, that it refuses bad certificates and broken handshakes, and that a
 * certificate the user trusted is accepted by its fingerprint. The fixture first makes the test
 * authority trusted. The session runs the handshake and login in its constructor while the server
 * follows its script, and the test then compares the session's state and transcript with what the
 * server received.
 */
#include "pop3/Pop3Session.h"
#include "tests/support/FakePop3Server.h"
#include "tests/support/TestCertificates.h"

#include <gtest/gtest.h>

using Server = CFakePop3Server;
using Steps = std::vector<Server::Step>;

namespace
{
constexpr int kBudgetMs = 5000;

class TlsSession : public ::testing::Test
{
protected:
    void SetUp() override { TrustTestAuthority(); }
};

// The login method stays at its default, which in these scripts goes straight to user and pass
// without capa.
std::unique_ptr<CPop3Session> Open(const QByteArray& host, uint16_t port, Security mode,
                                   const QByteArray& trusted = {},
                                   const QByteArray& password = "pw")
{
    return std::make_unique<CPop3Session>(host, port, "bob", password, kBudgetMs,
                                          CSecurity{mode, trusted});
}

// The fingerprint the session saw when it refused a certificate.
QByteArray RefusedFingerprint(const QByteArray& certificate)
{
    // The script is no more than a handshake, since the session breaks off there. The fingerprint
    // is copied out before the temporary session is destroyed at the end of the statement.
    Server server({Server::StartTls(certificate)});
    return Open("localhost", server.Port(), Security::Tls)->RefusedCertificate().fingerprint;
}
} // namespace

TEST_F(TlsSession, LogsInThroughTlsFromTheStartAndThroughStls)
{
    const struct
    {
        const char* name;
        Security mode;
        Steps script;
    } cases[] = {
        {"SSL/TLS", Security::Tls, Steps{Server::StartTls("good")} + Server::Login()},
        {"STLS",
         Security::Stls,
         {Server::Send("+OK ready\r\n"), Server::Expect("stls"), Server::Send("+OK begin\r\n"),
          Server::StartTls("good"), Server::Expect("user bob"), Server::Send("+OK\r\n"),
          Server::Expect("pass pw"), Server::Send("+OK logged in\r\n")}},
    };
    for (const auto& c : cases)
    {
        Server server(c.script);
        auto session = Open("localhost", server.Port(), c.mode);
        EXPECT_TRUE(server.WaitDone()) << c.name << ": " << server.Failure().toStdString();
        EXPECT_TRUE(session->IsLoggedIn()) << c.name;
        const QByteArray transcript = session->GetTranscript();
        const qsizetype secured = transcript.indexOf(
            "Secured with TLSv1.3, TLS_AES_256_GCM_SHA384; certificate checked for localhost\r\n");
        EXPECT_GE(secured, 0) << c.name << ": " << transcript.toStdString();
        // The order matters: the connection is secured first and the user named after. Without any
        // "user bob" indexOf gives -1, which fails here too.
        EXPECT_LT(secured, transcript.indexOf("user bob")) << c.name;
        // The password went through TLS: its command is not on the wire as
        // it is. (Two bytes alone turn up in a few hundred bytes of cipher
        // text about once in a hundred runs.)
        EXPECT_TRUE(server.Received().contains("pass pw")) << c.name;
        EXPECT_FALSE(server.ReceivedOnTheWire().contains("pass pw")) << c.name;
    }
}

TEST_F(TlsSession, RefusesWhatItCannotTrustBeforeAnyCredentialGoesOut)
{
    // The first four cases fail on the certificate, the others before one is seen. The injected
    // line is sent together with the answer to STLS, so it is already there when the handshake
    // should begin. In the last case the delay keeps the two apart, so the late text is taken for
    // a broken handshake instead.
    const struct
    {
        const char* name;
        // An address is compared with the addresses in the certificate and not with its names,
        // hence the different message for 127.0.0.1.
        QByteArray host;
        Steps script;
        Security mode;
        QByteArray logLine;
    } cases[] = {
        {"wrong name",
         "localhost",
         {Server::StartTls("wrong-name")},
         Security::Tls,
         ": hostname mismatch\r\n"},
        {"address not in the certificate",
         "127.0.0.1",
         {Server::StartTls("wrong-name")},
         Security::Tls,
         ": IP address mismatch\r\n"},
        {"expired",
         "localhost",
         {Server::StartTls("expired")},
         Security::Tls,
         ": certificate has expired\r\n"},
        {"self-signed",
         "localhost",
         {Server::StartTls("self-signed")},
         Security::Tls,
         ": self-signed certificate\r\n"},
        {"not TLS at all",
         "localhost",
         {Server::Send("+OK plain\r\n")},
         Security::Tls,
         "TLS handshake failed: "},
        {"STLS refused",
         "localhost",
         {Server::Send("+OK ready\r\n"), Server::Expect("stls"), Server::Send("-ERR no\r\n")},
         Security::Stls,
         "stls\r\n-ERR no\r\nThe server refused STLS; nothing more is sent and the connection is "
         "closed\r\n"},
        {"plaintext injected after STLS",
         "localhost",
         {Server::Send("+OK ready\r\n"), Server::Expect("stls"),
          Server::Send("+OK begin\r\n+OK logged in\r\n")},
         Security::Stls,
         "stls\r\n+OK begin\r\nThe server sent data after its answer to STLS; the connection is "
         "closed\r\n"},
        {"no handshake after STLS",
         "localhost",
         {Server::Send("+OK ready\r\n"), Server::Expect("stls"), Server::Send("+OK begin\r\n"),
          Server::Delay(100), Server::Send("-ERR not really\r\n")},
         Security::Stls,
         "TLS handshake failed: "},
    };
    for (const auto& c : cases)
    {
        Server server(c.script);
        auto session = Open(c.host, server.Port(), c.mode);
        // Waits until the server is finished, so that Received() below is complete. The result is
        // not checked, as a client that breaks off can leave the script undone.
        server.WaitDone();
        EXPECT_FALSE(session->IsLoggedIn()) << c.name;
        EXPECT_FALSE(session->IsOpen()) << c.name;
        const QByteArray transcript = session->GetTranscript();
        EXPECT_TRUE(transcript.contains(c.logLine)) << c.name << ": " << transcript.toStdString();
        // The whole transcript is searched, so the messages logged in these cases must not contain
        // the word "user" either.
        EXPECT_FALSE(transcript.contains("user")) << c.name;
        for (const QByteArray& line : server.Received())
            EXPECT_FALSE(line.startsWith("user") || line.startsWith("pass")) << c.name;
    }
}

TEST_F(TlsSession, ACertificateTheUserTrustedIsAcceptedAndNoOther)
{
    const QByteArray selfSigned = RefusedFingerprint("self-signed");
    // 32 groups of two digits and a separator, less the last separator: 95 characters.
    ASSERT_EQ(selfSigned.size(), 32 * 3 - 1);
    {
        Server server(Steps{Server::StartTls("self-signed")} + Server::Login());
        // No authority vouches for this certificate; the fingerprint passed here is what lets the
        // login go on.
        auto session = Open("localhost", server.Port(), Security::Tls, selfSigned);
        EXPECT_TRUE(session->IsLoggedIn());
        EXPECT_TRUE(session->GetTranscript().contains(
            "; certificate trusted by you for localhost:" + QByteArray::number(server.Port())));
    }
    {
        // The same server now shows another certificate nothing vouches for.
        Server server({Server::StartTls("expired")});
        auto session = Open("localhost", server.Port(), Security::Tls, selfSigned);
        server.WaitDone();
        EXPECT_FALSE(session->IsLoggedIn());
        // Tells a changed certificate apart from one that is refused when nothing was trusted
        // before.
        EXPECT_TRUE(session->TrustedCertificateChanged());
        // The fingerprint reported is that of the certificate just shown, not the one trusted
        // earlier.
        EXPECT_NE(session->RefusedCertificate().fingerprint, selfSigned);
        EXPECT_EQ(session->RefusedCertificate().subject, "O=Mailvane Test,CN=localhost");
        EXPECT_TRUE(session->GetTranscript().contains(
            "it is not the one you trusted for this server (certificate has expired)"));
        // Trusting one certificate must not loosen the check for another: no command was sent.
        EXPECT_TRUE(server.Received().isEmpty());
    }
}
