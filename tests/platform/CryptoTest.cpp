/*
 * Checks the digest helpers against published examples and the verifier generator for length,
 * alphabet and repeats.
 */
#include "platform/Crypto.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(Crypto, DigestsMatchTheStandardsOwnExamples)
{
    // RFC 1939 (APOP) and RFC 7636 appendix B (PKCE S256).
    EXPECT_EQ(Md5Hex("<1896.697170952@dbc.mtview.ca.us>tanstaaf"),
              "c4c9334bac560ecc979e58001b3e22fb");
    EXPECT_EQ(PkceChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Crypto, PkceVerifiersAreFreshAndOfTheAllowedCharacters)
{
    QSet<QByteArray> seen;
    for (int i = 0; i < 100; ++i)
    {
        const QByteArray verifier = MakePkceVerifier();
        EXPECT_GE(verifier.size(), 43);
        EXPECT_LE(verifier.size(), 128);
        // The cast matters: isalnum is undefined for a negative char.
        for (const char c : verifier)
            EXPECT_TRUE(std::isalnum(uchar(c)) || QByteArray("-._~").contains(c)) << c;
        seen.insert(verifier);
    }
    // A set drops duplicates, so 100 entries mean that no two verifiers were equal.
    EXPECT_EQ(seen.size(), 100);
}
