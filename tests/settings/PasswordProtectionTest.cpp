/*
 * Checks the stored form of a password: RC4 under the MD5 digest of a phrase, written as
 * upper-case hex. ProtectPassword and UnprotectPassword change their text in place and are run
 * against each other, against a value worked out elsewhere and at the edges of the capacity.
 * HexEncode and HexDecode are then tested alone with odd and broken digits.
 */
#include "settings/PasswordProtection.h"

#include <gtest/gtest.h>

namespace
{
// Room for 129 characters as two digits each, 258 in all, and one more place. A password of 130
// would need 261 and is refused.
constexpr qsizetype kCapacity = 259;
const QByteArray kPhrase = "correct horse battery stap";
} // namespace

TEST(PasswordProtection, MatchesAnIndependentRc4OfTheMd5Digest)
{
    // Computed independently with a few lines of Python:
    //   key = hashlib.md5(b"correct horse battery stap").digest()
    //   rc4(key, b"hunter2").hex().upper()   # plain RC4 key schedule and stream
    QByteArray text = "hunter2";
    ASSERT_TRUE(ProtectPassword(kPhrase, text, kCapacity));
    EXPECT_EQ(text, "B430A87F997FF0");
    ASSERT_TRUE(UnprotectPassword(kPhrase, text, kCapacity));
    EXPECT_EQ(text, "hunter2");
}

TEST(PasswordProtection, RoundTripsAndRefusesBeyondTheCapacity)
{
    const struct
    {
        const char* name;
        QByteArray password;
        bool fits;
    } cases[] = {
        {"129 characters", QByteArray(129, 'p'), true},
        {"130 characters", QByteArray(130, 'p'), false},
        // The key stream starts DC 45 C6: "aEz" has a zero cipher byte.
        {"zero cipher byte", "aEz and more after it", true},
        {"8-bit characters", "p\xE4\xDF\xFCword", true},
    };
    for (const auto& c : cases)
    {
        QByteArray text = c.password;
        EXPECT_EQ(ProtectPassword(kPhrase, text, kCapacity), c.fits) << c.name;
        if (!c.fits)
        {
            EXPECT_EQ(text, c.password) << c.name << ": left untouched";
            continue;
        }
        EXPECT_EQ(text.size(), 2 * c.password.size()) << c.name;
        EXPECT_EQ(text, text.toUpper()) << c.name;
        ASSERT_TRUE(UnprotectPassword(kPhrase, text, kCapacity)) << c.name;
        EXPECT_EQ(text, c.password) << c.name;
    }
    // "E" is 0x45, the same as the second key byte, so it encrypts to zero. In hex that is the
    // plain text "00", which cannot end the string early.
    QByteArray zero = "aEz";
    ASSERT_TRUE(ProtectPassword(kPhrase, zero, kCapacity));
    EXPECT_EQ(zero.mid(2, 2), "00");
}

TEST(PasswordProtection, IsDeterministicAndSharesCommonBeginnings)
{
    QByteArray a = "sunshine-1", b = "sunshine-1", c = "sunshine-2";
    ASSERT_TRUE(ProtectPassword(kPhrase, a, kCapacity));
    ASSERT_TRUE(ProtectPassword(kPhrase, b, kCapacity));
    ASSERT_TRUE(ProtectPassword(kPhrase, c, kCapacity));
    EXPECT_EQ(a, b);
    // The nine characters of "sunshine-" are the same in both, and at two digits each they give 18
    // equal digits. The key stream depends on the phrase alone, so equal beginnings stay equal.
    EXPECT_EQ(a.left(18), c.left(18));
    EXPECT_NE(a, c);
}

TEST(PasswordProtection, ReadsStoredTextsAsTheStoreMayHoldThem)
{
    QByteArray stored = "hunter2";
    ASSERT_TRUE(ProtectPassword(kPhrase, stored, kCapacity));

    QByteArray lower = stored.toLower();
    ASSERT_TRUE(UnprotectPassword(kPhrase, lower, kCapacity));
    EXPECT_EQ(lower, "hunter2");

    // Another phrase reads other bytes, without an error.
    QByteArray other = stored;
    // The stored text carries no checksum, so success only means that it could be decoded, not
    // that the phrase was right.
    EXPECT_TRUE(UnprotectPassword("another phrase entirely!!!", other, kCapacity));
    EXPECT_NE(other, "hunter2");

    // The text has to be shorter than the capacity: 258 digits pass, and 259 are refused and left
    // untouched.
    QByteArray longest(258, 'A'), tooLong(259, 'A');
    EXPECT_TRUE(UnprotectPassword(kPhrase, longest, kCapacity));
    EXPECT_FALSE(UnprotectPassword(kPhrase, tooLong, kCapacity));
    EXPECT_EQ(tooLong, QByteArray(259, 'A'));
}

TEST(HexCodec, DecodesPairsAndOddEnds)
{
    const struct
    {
        QByteArray text;
        QByteArray bytes;
    } cases[] = {
        {"00FF7f", QByteArray("\x00\xFF\x7F", 3)},
        {"ABC", QByteArray("\xAB\x0C", 2)},  // odd length: the last digit is a byte
        {"AZ41", QByteArray("\x0A\x41", 2)}, // second not a digit: the first alone
        {"ZA41", QByteArray("\x00\x41", 2)}, // first not a digit: 0
        {"", ""},
    };
    for (const auto& c : cases)
    {
        QByteArray bytes;
        ASSERT_TRUE(HexDecode(c.text, bytes, 259)) << c.text.toStdString();
        EXPECT_EQ(bytes, c.bytes) << c.text.toStdString();
    }
    QByteArray text;
    // Three bytes make six digits, and the capacity must exceed that by one, so 7 is enough and 6
    // is not.
    EXPECT_TRUE(HexEncode(QByteArray("\x00\x9A\xFF", 3), text, 7));
    EXPECT_EQ(text, "009AFF");
    EXPECT_FALSE(HexEncode(QByteArray("\x00\x9A\xFF", 3), text, 6));
    QByteArray bytes;
    EXPECT_FALSE(HexDecode("AABBCC", bytes, 3));
}
