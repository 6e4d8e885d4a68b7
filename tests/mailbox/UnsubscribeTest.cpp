// What a message's header offers to unsubscribe: the one-click request only
// when every condition of RFC 8058 holds for it (each missing one a row),
// else the link or the address; other schemes are left out.
#include "mailbox/Unsubscribe.h"

#include <gtest/gtest.h>

namespace
{
const QByteArray kFrom = "From: Shop News <news@mail.shop.example>\r\n";
const QByteArray kList = "List-Unsubscribe: <mailto:leave@shop.example?subject=unsubscribe>,\r\n"
                         " <https://shop.example/u/abc?x=1>\r\n";
const QByteArray kPost = "List-Unsubscribe-Post: List-Unsubscribe=One-Click\r\n";
// The passing domain, shop.example, is the parent of the From domain, mail.shop.example. That is
// near enough for one-click; the two need not be equal.
const QByteArray kResults = "Authentication-Results: mx.receiver.example; spf=pass "
                            "smtp.mailfrom=shop.example;\r\n dkim=pass (2048-bit key) "
                            "header.d=shop.example header.s=s1; dmarc=pass\r\n";
// h= lists the signed headers, here folded over two lines, and one-click needs both
// List-Unsubscribe headers among them.
const QByteArray kSignature =
    "DKIM-Signature: v=1; a=rsa-sha256; d=shop.example; s=s1;\r\n"
    " h=From:To:Subject:List-Unsubscribe:\r\n List-Unsubscribe-Post; bh=abc; b=def\r\n";

CUnsubscribe Read(const QByteArray& header)
{
    // The CR LF added makes the blank line that ends the header.
    return ReadUnsubscribe(CHeaderBlock(header + "\r\n"));
}
} // namespace

TEST(Unsubscribe, OneClickOnlyWhenEveryConditionHolds)
{
    // Signature and result then agree on bulk-sender.example, so the row fails only because that
    // domain has nothing to do with the one in From.
    QByteArray otherSignature = kSignature;
    otherSignature.replace("d=shop.example", "d=bulk-sender.example");
    // Takes the Post header out of h= but leaves List-Unsubscribe in, so one of the two missing is
    // enough to lose one-click. replace changes nothing when it does not find the text, so this
    // string must follow the folding of kSignature.
    QByteArray unsigned_ = kSignature;
    unsigned_.replace(":\r\n List-Unsubscribe-Post", "");
    // In the row for a top-level domain, example is indeed the ending of the From domain and is
    // signed and passed, but a domain of one label does not count as the sender's.
    const struct
    {
        const char* name;
        QByteArray header;
        CUnsubscribe::Kind kind;
    } cases[] = {
        {"all of them", kFrom + kList + kPost + kResults + kSignature,
         CUnsubscribe::Kind::OneClick},
        {"no Post header", kFrom + kList + kResults + kSignature, CUnsubscribe::Kind::Link},
        {"a wrong Post value",
         kFrom + kList + "List-Unsubscribe-Post: List-Unsubscribe=Yes\r\n" + kResults + kSignature,
         CUnsubscribe::Kind::Link},
        {"no DKIM pass",
         kFrom + kList + kPost +
             "Authentication-Results: mx.receiver.example; dkim=fail header.d=shop.example\r\n" +
             kSignature,
         CUnsubscribe::Kind::Link},
        {"DKIM of another domain",
         kFrom + kList + kPost +
             "Authentication-Results: mx.receiver.example; dkim=pass "
             "header.d=bulk-sender.example\r\n" +
             otherSignature,
         CUnsubscribe::Kind::Link},
        {"a pass for a top-level domain alone",
         kFrom + kList + kPost + "Authentication-Results: mx; dkim=pass header.d=example\r\n" +
             "DKIM-Signature: d=example; h=list-unsubscribe:list-unsubscribe-post\r\n",
         CUnsubscribe::Kind::Link},
        {"h= without the two headers", kFrom + kList + kPost + kResults + unsigned_,
         CUnsubscribe::Kind::Link},
        // Only the topmost, the receiving server's, counts: one below is
        // the sender's to write.
        {"a forged lower Authentication-Results",
         kFrom + kList + kPost + "Authentication-Results: mx.receiver.example; dkim=none\r\n" +
             kResults + kSignature,
         CUnsubscribe::Kind::Link},
        {"only a mailto", kFrom + "List-Unsubscribe: <mailto:leave@shop.example>\r\n",
         CUnsubscribe::Kind::Mailto},
        {"no header", kFrom, CUnsubscribe::Kind::None},
    };
    for (const auto& c : cases)
    {
        const CUnsubscribe offer = Read(c.header);
        EXPECT_EQ(offer.kind, c.kind) << c.name;
        // A reason against one-click is given for the Link rows and for no others: an address
        // alone or no offer at all comes without one.
        EXPECT_EQ(offer.notOneClick.isEmpty(), c.kind != CUnsubscribe::Kind::Link) << c.name;
    }
    // The mailto address is kept next to the https link even when one-click is offered, with its
    // query unchanged.
    const CUnsubscribe all = Read(kFrom + kList + kPost + kResults + kSignature);
    EXPECT_EQ(all.https, "https://shop.example/u/abc?x=1");
    EXPECT_EQ(all.mailto, "mailto:leave@shop.example?subject=unsubscribe");
    // What a record keeps gives the same.
    EXPECT_EQ(UnsubscribeOf(all.https.isEmpty() ? "" : "<" + all.https + ">", true).kind,
              CUnsubscribe::Kind::OneClick);
}

TEST(Unsubscribe, SchemesOtherThanWebAndMailAreLeftOut)
{
    for (const QByteArray uri : {"javascript:alert(1)", "file:///etc/passwd",
                                 "data:text/html,<b>x</b>", "ftp://shop.example/u"})
    {
        // The one-click flag is set, so the refusal can only be due to the scheme.
        const CUnsubscribe offer = UnsubscribeOf("<" + uri + ">", true);
        EXPECT_EQ(offer.kind, CUnsubscribe::Kind::None) << uri.constData();
    }
    // With the same flag, plain http still gives a link, and its address goes into a field apart
    // from https.
    const CUnsubscribe plain = UnsubscribeOf("<http://shop.example/u>", true);
    EXPECT_EQ(plain.kind, CUnsubscribe::Kind::Link) << "one-click is for https: alone";
    EXPECT_EQ(plain.http, "http://shop.example/u");
}
