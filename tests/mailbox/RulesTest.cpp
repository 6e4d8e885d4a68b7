// The rules judge what the user reads: decoded senders and subjects in any
// case, sizes strictly above, the receiving server's verdicts; Keep wins.
#include "mailbox/Rules.h"
#include "mailbox/MessageInfo.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <optional>

namespace
{
// A record and its header values, none when the header is empty: not read.
struct Message
{
    CMessageInfo record;
    std::optional<CMessageHeaders> headers;
    // Null stands for a header that was not read. The pointer leads into this Message, which must
    // outlive its use.
    const CMessageHeaders* Headers() const { return headers ? &*headers : nullptr; }
};

Message Record(int32_t size, const QByteArray& header)
{
    // The optional is filled only for a non-empty header, so an empty one gives an unread record,
    // not one read with empty values. A header passed in must end with CR LF, as the CR LF added
    // to it makes the blank line.
    Message message{CMessageInfo(1, size), {}};
    if (!header.isEmpty())
        ParseHeaders("top 1 1\r\n+OK\r\n" + header + "\r\n.\r\n", message.headers.emplace());
    return message;
}

bool Matches(const CRule& rule, const Message& message, const QByteArray& account)
{
    return RuleMatches(rule, message.record, message.Headers(), account);
}

// Gives the index of the rule that deletes the message, or -1 when it is to stay.
int ToDelete(const std::vector<CRule>& rules, const Message& message, const QByteArray& account)
{
    return RuleToDelete(rules, message.record, message.Headers(), account);
}

// An empty account, the default, lets the rule apply whatever account is asked about.
CRule Rule(CRule::Field field, const QString& contains,
           CRule::Action action = CRule::Action::Delete, const QByteArray& account = {})
{
    CRule rule;
    rule.field = field;
    rule.contains = contains;
    rule.action = action;
    rule.account = account;
    return rule;
}

CRule SizeAbove(int64_t bytes)
{
    // The action stays at CRule's own default, which is Delete, as the descriptions checked in the
    // last test show.
    CRule rule;
    rule.field = CRule::Field::Size;
    rule.above = bytes;
    return rule;
}

using F = CRule::Field;
} // namespace

TEST(Rules, AMatchReadsTheDecodedTextInAnyCase)
{
    const Message news = Record(
        900, "From: =?UTF-8?Q?B=C3=BCcher_Newsletter?= <NEWS@shop.example>\r\n"
             "To: Alice <alice@example.org>\r\n"
             "Subject: =?ISO-8859-1?Q?Gr=FC=DFe?= und Angebote\r\n"
             "Date: Mon, 1 Jan 2024 10:00:00 +0000\r\n"
             "X-Spam-Flag: YES\r\n"
             "Authentication-Results: mx.example.org; spf=softfail smtp.mailfrom=shop.example\r\n");
    const Message plain = Record(900, "From: bob@example.com\r\nSubject: Hello\r\n");
    // A softfail is a failed check but no spam flag, so this record must match "fail" and not
    // "spam"; news carries both verdicts and matches either word.
    const Message softfailOnly =
        Record(900, "From: x@example.com\r\n"
                    "Authentication-Results: mx.example.org; spf=softfail smtp.mailfrom=x\r\n");
    const struct
    {
        CRule rule;
        const Message* record;
        bool matches;
    } cases[] = {
        {Rule(F::From, "bücher"), &news, true},    // an encoded word, decoded
        {Rule(F::From, "news@SHOP"), &news, true}, // the address, in any case
        {Rule(F::From, "newsletter"), &plain, false},
        {Rule(F::To, "alice@"), &news, true},
        {Rule(F::Subject, "GRÜSSE"), &news, false}, // ß is not SS here
        {Rule(F::Subject, "grüße"), &news, true},   // Latin-1, decoded
        {Rule(F::Junk, "any"), &news, true},
        {Rule(F::Junk, "spam"), &news, true},
        {Rule(F::Junk, "fail"), &news, true},
        {Rule(F::Junk, "spam"), &softfailOnly, false},
        {Rule(F::Junk, "fail"), &softfailOnly, true},
        {Rule(F::Junk, "any"), &plain, false},
        {Rule(F::Junk, "nonsense"), &news, false},
        {SizeAbove(899), &plain, true},
        {SizeAbove(900), &plain, false}, // strictly above
    };
    for (const auto& c : cases)
        EXPECT_EQ(Matches(c.rule, *c.record, "home"), c.matches) << c.rule.Describe().toStdString();
}

TEST(Rules, KeepWinsAndARecordWithoutItsHeaderIsJudgedOnlyWhenNoKeepNeedsIt)
{
    const Message friendly = Record(5000, "From: Friend <friend@example.org>\r\n");
    const Message unread = Record(5000, {});
    const std::vector<CRule> rules = {SizeAbove(1000),
                                      Rule(F::From, "friend@", CRule::Action::Keep)};
    // 5000 is above 1000, so the size rule at index 0 matches, yet the Keep rule listed after it
    // wins: Keep does not depend on the order.
    EXPECT_EQ(ToDelete(rules, friendly, "home"), -1);
    // Without the header the Keep rule cannot speak: nothing is marked.
    EXPECT_EQ(ToDelete(rules, unread, "home"), -1);
    // Without a Keep rule that needs it, the size rule judges at once.
    EXPECT_EQ(ToDelete({Rule(F::Subject, "x"), SizeAbove(1000)}, unread, "home"), 1);
    // A rule for another account speaks neither way.
    const std::vector<CRule> elsewhere = {SizeAbove(1000),
                                          Rule(F::From, "friend@", CRule::Action::Keep, "work")};
    // For "home" the Keep rule of "work" drops out and rule 0 deletes; for "work" it applies and
    // overrules the size rule, which is bound to no account.
    EXPECT_EQ(ToDelete(elsewhere, friendly, "home"), 0);
    EXPECT_EQ(ToDelete(elsewhere, friendly, "work"), -1);
    EXPECT_EQ(ToDelete({Rule(F::From, "friend", CRule::Action::Delete, "work")}, friendly, "home"),
              -1);
}

// Any header by its name, "matches" with * and ? over the whole value,
// and sizes as people write them.
TEST(Rules, AnyHeaderByNameWildcardsAndSizesInUnits)
{
    Message listed = Record(900, "From: a@example.org\r\nSubject: Re: weekly report 7\r\n");
    // The names are in lower case while the rules below ask for List-Id, so the two spellings must
    // meet.
    listed.headers->m_ruleFields = {{"list-id", "Shop news <news.shop.example>"},
                                    {"list-id", "=?UTF-8?Q?Caf=C3=A9?= <cafe.example>"}};
    CRule header = Rule(F::Header, "cafÉ");
    header.header = "List-Id";
    CRule wildcard = Rule(F::Subject, "re: weekly report ?");
    wildcard.wildcard = true;
    CRule star = Rule(F::Subject, "*report");
    star.wildcard = true;
    CRule slash = Rule(F::Header, "*/x*");
    slash.header = "List-Id";
    slash.wildcard = true;
    EXPECT_TRUE(Matches(header, listed, {})) << "the second field of the name, decoded";
    EXPECT_TRUE(Matches(wildcard, listed, {}));
    EXPECT_FALSE(Matches(star, listed, {})) << "the whole value, not a part";
    EXPECT_FALSE(Matches(slash, listed, {}));
    header.header = "X-Other";
    EXPECT_FALSE(Matches(header, listed, {}));

    // Units are powers of 1024, a comma may mark the decimals (1,5 GB is 3 << 29, or 1610612736),
    // M alone means MB and a bare number is bytes. TB, a negative number and a plain word are
    // refused.
    const struct
    {
        const char* text;
        bool read;
        int64_t bytes;
    } sizes[] = {
        {"2 MB", true, 2 << 20},    {"500kb", true, 500 << 10}, {"1,5 GB", true, 3LL << 29},
        {"5000000", true, 5000000}, {"12 bytes", true, 12},     {"2 M", true, 2 << 20},
        {"large", false, 0},        {"-1", false, 0},           {"2 TB", false, 0}};
    for (const auto& c : sizes)
    {
        int64_t bytes = 0;
        EXPECT_EQ(ParseSizeText(c.text, bytes), c.read) << c.text;
        if (c.read)
        {
            EXPECT_EQ(bytes, c.bytes) << c.text;
        }
    }
    // 2097152 is a whole number of MB and is written that way; 1500 is not even a whole number of
    // KB, so its bytes are spelled out. The expected text goes through QLocale because digit
    // grouping differs between locales.
    EXPECT_EQ(SizeAbove(2 << 20).Describe(), "Size above 2 MB: Delete");
    EXPECT_EQ(SizeAbove(1500).Describe(),
              QString("Size above %1 bytes: Delete").arg(QLocale().toString(1500)));
    EXPECT_EQ(Rule(F::Junk, "spam").Describe(), "Junk: flagged as spam: Delete");
    EXPECT_EQ(slash.Describe(), "List-Id matches \"*/x*\": Delete");
}
