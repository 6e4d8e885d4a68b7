#include "app/TrustQuestion.h"

#include "platform/net/TlsStream.h"

#include <gtest/gtest.h>

// The question names the server and port, says why the certificate was
// refused and whom it names, shows the whole fingerprint, and starts with a
// warning only when a certificate the user trusted was replaced.
TEST(TrustQuestion, SaysWhatTheUserNeedsToDecide)
{
    const CPeerCertificate peer{"self-signed certificate", "CN=mail.example.org", "AB:CD:EF:01"};
    struct Case
    {
        bool changed;
        const char* start;
    };
    for (const Case c : {Case{false, "The certificate of mail.example.org:995 cannot be trusted."},
                         Case{true, "WARNING: the certificate of mail.example.org:995 has "
                                    "changed since you chose to trust it."}})
    {
        const QString text = TrustQuestion("mail.example.org", 995, peer, c.changed);
        EXPECT_TRUE(text.startsWith(c.start)) << qPrintable(text);
        EXPECT_TRUE(text.contains("Reason: self-signed certificate\n")) << qPrintable(text);
        EXPECT_TRUE(text.contains("Subject: CN=mail.example.org\n")) << qPrintable(text);
        EXPECT_TRUE(text.contains("\nAB:CD:EF:01\n")) << qPrintable(text);
        EXPECT_TRUE(
            text.endsWith("Trust this certificate for this server from now on, and connect?"));
    }
}
