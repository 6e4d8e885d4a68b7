#include "mailbox/HeaderText.h"

#include <gtest/gtest.h>

TEST(DecodeHeaderText, DecodesEncodedWordsAndEightBitBytes)
{
    const struct
    {
        const char* name;
        QByteArray raw;
        QString shown;
    } cases[] = {
        {"plain ASCII", "Lunch on Friday?", "Lunch on Friday?"},
        {"B, UTF-8", "=?utf-8?b?R3LDvMOfZSBhdXMgTcO8bmNoZW4=?=", "Grüße aus München"},
        {"Q with underscores", "=?ISO-8859-1?Q?Andr=E9_Pirard?= <andre@example.org>",
         "André Pirard <andre@example.org>"},
        {"adjacent words joined, folded subject",
         "=?utf-8?q?Caf=C3=A9?=\r\n =?utf-8?q?_=C3=A0_midi?= ?", "Café à midi ?"},
        {"text between words kept", "=?utf-8?q?a?= and =?utf-8?q?b?=", "a and b"},
        {"another charset", "=?windows-1251?B?0u7i4PA=?=", "Товар"},
        {"unknown charset shown as it stands", "=?x-no-such?q?abc?=", "=?x-no-such?q?abc?="},
        // A NUL would end the name for the converter: the locale's charset,
        // or the part before it.
        {"charset of a NUL alone", QByteArray("=?\0?q?abc?=", 12),
         QString::fromLatin1("=?\0?q?abc?=", 12)},
        {"charset with a NUL inside", QByteArray("=?utf-8\0x?q?abc?=", 18),
         QString::fromLatin1("=?utf-8\0x?q?abc?=", 18)},
        {"broken word shown as it stands", "=?utf-8?b?not base64!?= x",
         "=?utf-8?b?not base64!?= x"},
        {"unfinished word", "=?utf-8?q?abc", "=?utf-8?q?abc"},
        {"Q with a sign where a digit belongs", "=?iso-8859-1?q?a=-1b?=", "=?iso-8859-1?q?a=-1b?="},
        {"Q with a space where a digit belongs",
         "=?iso-8859-1?q?a=_1b?=", "=?iso-8859-1?q?a=_1b?="},
        {"Q with lower-case digits", "=?utf-8?q?caf=c3=a9?=", "café"},
        {"language suffix", "=?utf-8*en?q?hello?=", "hello"},
        {"8-bit UTF-8", "Z\xC3\xB6\xC3\xAB", "Zöë"},
        {"8-bit Latin-1", "Z\xF6\xEB", "Zöë"},
        // What would turn the text around is taken out; a mark stays.
        {"a right-to-left override",
         "invoice\xE2\x80\xAE"
         "fdp.exe",
         "invoicefdp.exe"},
        {"an encoded override and an isolate", "=?utf-8?q?a=E2=80=AEb=E2=81=A6c?=", "abc"},
        {"a right-to-left mark", "\xD7\xA9\xE2\x80\x8F!", QString::fromUtf8("\u05E9\u200F!")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeHeaderText(c.raw), c.shown) << c.name;
}

// Two megabytes of word starts that never end: every one is given up after
// a word's length, not searched for to the end of the text.
TEST(DecodeHeaderText, ManyUnfinishedWordsTakeLinearTime)
{
    const QByteArray raw = QByteArray("=?utf-8?Q?x").repeated(2 * 1024 * 1024 / 11);
    EXPECT_EQ(DecodeHeaderText(raw), QString::fromLatin1(raw));
}

// The sender's address comes from the header's structure as sent: an
// encoded word that decodes to an address in angle brackets is no address.
TEST(SenderAddress, ReadFromTheHeaderAsSent)
{
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"Ann <Ann@Example.COM>", "ann@example.com"},
        {"ann@example.com", "ann@example.com"},
        {"ann@example.com (Ann at work)", "ann@example.com"},
        {"\"Shop News\" <NEWS@shop.example>", "news@shop.example"},
        {"Offers <spam@x.example> =?utf-8?Q?=3Csupport=40bank=2Eexample=3E?=", "spam@x.example"},
        {"=?utf-8?Q?=3Csupport=40bank=2Eexample=3E?= <spam@x.example>", "spam@x.example"},
        {"\"Bank <support@bank.example>\" <spam@x.example>", "spam@x.example"},
        {"(<support@bank.example>) spam@x.example", "spam@x.example"},
        {"\"a\\\"<b@c>\" <d@e>", "d@e"},
        {"first@example.org, second@example.org", "first@example.org"},
        {"", ""},
        {"Unfinished <ann@example.com", ""},
    };
    for (const auto& [raw, address] : cases)
        EXPECT_EQ(SenderAddress(raw), address) << raw.constData();
}
