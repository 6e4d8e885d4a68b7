#include "mailbox/JunkSignals.h"
#include "mailbox/MessageInfo.h"

#include <gtest/gtest.h>

// The header blocks as servers write them, read through ParseHeaders, so
// that folding, case and the choice of the topmost header are covered too.
TEST(JunkSignals, MarksWhatTheReceivingServerFoundAndNothingElse)
{
    const struct
    {
        const char* name;
        QByteArray headers;
        const char* mark;
    } cases[] = {
        {"all passed",
         "Authentication-Results: mx.example.net;\r\n"
         "       dkim=pass header.i=@example.org header.s=s1 header.b=Ab12;\r\n"
         "       spf=pass (example.net: domain of a@example.org designates 192.0.2.1 as "
         "permitted sender) smtp.mailfrom=a@example.org;\r\n"
         "       dmarc=pass (p=REJECT sp=REJECT dis=NONE) header.from=example.org\r\n"
         "X-Spam-Status: No, score=-0.1 required=5.0 tests=DKIM_SIGNED,DKIM_VALID\r\n",
         ""},
        {"no verdicts at all", "From: a@example.org\r\nSubject: hi\r\n", ""},
        {"failing checks, folded, names in any case",
         "authentication-results: mx.example.net; spf=softfail smtp.mailfrom=x@bank.example;\r\n"
         "\tdkim=none; DMARC=fail (p=NONE) header.from=bank.example\r\n",
         "SPF softfail, DMARC fail"},
        {"none and temporary errors are no failure",
         "Authentication-Results: mx.example.net; dkim=none; spf=temperror; dmarc=none\r\n", ""},
        {"nothing checked", "Authentication-Results: mx.example.net; none\r\n", ""},
        {"only the topmost counts: a forged pass below changes nothing",
         "Authentication-Results: mx.example.net; dmarc=fail header.from=paypal.example\r\n"
         "Received: from evil.example\r\n"
         "Authentication-Results: mx.example.net; dmarc=pass header.from=paypal.example\r\n",
         "DMARC fail"},
        {"and a forged fail below the receiver's pass is not believed either",
         "Authentication-Results: mx.example.net; spf=pass smtp.mailfrom=a@example.org\r\n"
         "Authentication-Results: mx.example.net; spf=fail\r\n",
         ""},
        {"one good signature of two is enough",
         "Authentication-Results: mx.example.net; dkim=fail header.d=old.example;\r\n"
         " dkim=pass header.d=example.org; dkim/1=permerror\r\n",
         ""},
        {"a semicolon inside a comment or quotes does not split",
         "Authentication-Results: mx.example.net; spf=pass (sender; ok) "
         "smtp.helo=\"a;dkim=fail\"\r\n",
         ""},
        {"Received-SPF",
         "Received-SPF: Fail (mailfrom) identity=mailfrom; client-ip=203.0.113.9;\r\n"
         "  envelope-from=\"ceo@example.org\"\r\n",
         "SPF fail"},
        {"Received-SPF passing", "Received-SPF: pass (example.net: 192.0.2.1 is allowed)\r\n", ""},
        {"a spam filter's flag",
         "X-Spam-Flag: YES\r\nX-Spam-Score: 9.7\r\nX-Spam-Level: *********\r\n", "Spam"},
        {"a spam filter's status",
         "X-Spam-Status: Yes, score=7.3 required=5.0 tests=HTML_MESSAGE,\r\n"
         "\tURIBL_BLACK autolearn=no\r\n",
         "Spam"},
        {"a score alone says nothing", "X-Spam-Score: 3.1\r\nX-Spam-Level: ***\r\n", ""},
        {"spam and failed checks together",
         "X-Spam-Flag: yes\r\nAuthentication-Results: mx.example.net; spf=fail; dkim=fail\r\n",
         "Spam, SPF fail, DKIM fail"},
    };
    for (const auto& c : cases)
    {
        CMessageHeaders headers;
        ParseHeaders("top 1 1\r\n+OK\r\n" + c.headers + "\r\nbody\r\n.\r\n", headers);
        EXPECT_EQ(headers.m_strJunk, c.mark) << c.name;
    }
}

TEST(JunkSignals, VerdictsAreListedAsWrittenForTheTooltip)
{
    CMessageHeaders headers;
    ParseHeaders("top 1 1\r\n+OK\r\nX-Spam-Level: ****\r\n"
                 "Authentication-Results: mx.example.net;\r\n spf=fail\r\n"
                 "Subject: s\r\nX-Spam-Flag: NO\r\n\r\n.\r\n",
                 headers);
    EXPECT_EQ(headers.m_strVerdicts,
              "Authentication-Results: mx.example.net; spf=fail\nX-Spam-Flag: NO\n"
              "X-Spam-Level: ****");
    EXPECT_EQ(headers.m_strJunk, "SPF fail");
    EXPECT_EQ(headers.m_strSubject, "s");
}
