/*
 * Logs in to a real Dovecot over TLS, both from the first byte and by STLS on the plain port, and
 * checks that certificates which do not hold up are refused. The fixture makes the test authority
 * trusted before a session opens. Open then logs in within the session's constructor, so the tests
 * read the result from its state and transcript.
 */
#include "mailbox/MessageList.h"
#include "pop3/Pop3Session.h"
#include "tests/support/DovecotFixture.h"
#include "tests/support/TestCertificates.h"

#include <gtest/gtest.h>

namespace
{
class TlsSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_DOVECOT();
        TrustTestAuthority();
    }
};

// Connects by the name localhost, as that is the name the certificate is checked for.
std::unique_ptr<CPop3Session> Open(uint16_t port, Security mode)
{
    return std::make_unique<CPop3Session>("localhost", port, CDovecotServer::kUser,
                                          CDovecotServer::kPassword, 5000, CSecurity{mode, {}});
}
} // namespace

TEST_F(TlsSession, LogsInAndListsAtDovecotOverBothKindsOfTls)
{
    CDovecotServer dovecot;
    QString why;
    ASSERT_TRUE(dovecot.Start({"Subject: one\n\nbody\n", "Subject: two\n\nbody\n"}, why, "good"))
        << why.toStdString();
    // Each mode goes with its own port: TLS from the start needs the TLS port, STLS the plain one.
    for (const auto& [mode, port] :
         {std::pair{Security::Tls, dovecot.TlsPort()}, std::pair{Security::Stls, dovecot.Port()}})
    {
        auto session = Open(port, mode);
        session->SendCommand("list");
        EXPECT_TRUE(session->ReadResponse(true));
        const QByteArray transcript = session->GetTranscript();
        EXPECT_TRUE(session->IsLoggedIn()) << transcript.toStdString();
        EXPECT_TRUE(transcript.contains("; certificate checked for localhost\r\n"))
            << transcript.toStdString();
        CMessageList list;
        // The transcript was not cleared, so the records must be found behind the TLS and login
        // lines.
        ParseList(transcript, list);
        EXPECT_EQ(list.GetCount(), 2);
        EXPECT_FALSE(transcript.contains(CDovecotServer::kPassword));
    }
}

TEST_F(TlsSession, DovecotWithAnUntrustedCertificateIsRefused)
{
    for (const QString certificate : {"wrong-name", "expired", "self-signed"})
    {
        CDovecotServer dovecot;
        QString why;
        ASSERT_TRUE(dovecot.Start({}, why, certificate)) << why.toStdString();
        auto session = Open(dovecot.TlsPort(), Security::Tls);
        EXPECT_FALSE(session->IsLoggedIn());
        EXPECT_TRUE(session->GetTranscript().startsWith("Refused the certificate of localhost:"))
            << session->GetTranscript().toStdString();
        // The certificate's fingerprint is kept after the refusal, so that it can be given back as
        // a trusted one.
        EXPECT_FALSE(session->RefusedCertificate().fingerprint.isEmpty());
    }
}
