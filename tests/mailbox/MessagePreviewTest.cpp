/*
 * Reads messages, whole and cut, and checks the preview made of them: decoded addresses and texts,
 * the HTML part, the attachments and the flags for what is incomplete or shortened. The second
 * argument of ReadMessagePreview says whether the bytes are the whole message, which the bytes
 * alone cannot always tell. Two steps around the reading are tested as well: MessageOfTopAnswer
 * takes the message out of a TOP answer, and EstimateCutAttachment afterwards works out a cut
 * attachment's size from the fetched and total sizes.
 */
#include "mailbox/MessagePreview.h"
#include "tests/support/SampleMail.h"
#include "tests/support/ThreadCpu.h"

#include <gtest/gtest.h>

namespace
{
// The message cut after its first lines, as TOP n L gives it.
QByteArray FirstLines(const QByteArray& message, const QByteArray& upToAndIncluding)
{
    // Cuts behind the first occurrence, so the marker must not appear earlier in the message. A
    // marker that is missing is reported but does not stop the test, as ASSERT_GE cannot be used
    // in a function that returns a value.
    const qsizetype at = message.indexOf(upToAndIncluding);
    EXPECT_GE(at, 0) << upToAndIncluding.constData();
    return message.left(at + upToAndIncluding.size());
}

#ifdef __SANITIZE_ADDRESS__
// Milliseconds of CPU time, as ThreadCpuMs counts them; a build with AddressSanitizer gets four
// times the limit because its checks slow everything down.
constexpr int kSecond = 4000;
#else
constexpr int kSecond = 1000;
#endif

QByteArray Mime(const QByteArray& headers, const QByteArray& body)
{
    // The given headers must end with CR LF: the one added here then makes the blank line before
    // the body.
    return "From: a@example.org\r\nMIME-Version: 1.0\r\n" + headers + "\r\n" + body;
}
} // namespace

TEST(MessagePreview, ALetterReadsAsItsSenderWroteIt)
{
    const CMessagePreview p = ReadMessagePreview(GreetingsFromCologne(), true);
    EXPECT_EQ(p.from, QString::fromUtf8("Jürgen Müller <juergen@example.de>"));
    EXPECT_EQ(p.to, "Anna <anna@example.org>");
    EXPECT_EQ(p.cc, "Bernd <bernd@example.org>");
    EXPECT_EQ(p.subject, QString::fromUtf8("Grüße aus Köln"));
    EXPECT_EQ(p.date, "Mon, 01 Jan 2024 10:26:27 +0000");
    EXPECT_TRUE(p.isMime);
    EXPECT_EQ(p.text, QString::fromUtf8("Grüße aus Köln\n\nDie Rechnung liegt bei."));
    EXPECT_FALSE(p.textIsHtml);
    EXPECT_TRUE(p.textComplete);
    ASSERT_TRUE(p.hasHtml);
    EXPECT_TRUE(p.html.contains(QString::fromUtf8(kCologneHtml))) << p.html.toStdString();
    ASSERT_EQ(p.attachments.size(), 1u);
    EXPECT_EQ(p.attachments[0].name, kCologneAttachment);
    EXPECT_EQ(p.attachments[0].type, "application/pdf");
    // 616 bytes of PDF are 824 of base64, in 11 lines of 76 or less; the
    // last line's CR LF belongs to the boundary after it.
    EXPECT_EQ(p.attachments[0].size, 824 + 10 * 2);
    // The size just checked, 844, is that of the encoded data as sent, not of the 616 bytes it
    // decodes to.
    EXPECT_FALSE(p.attachments[0].cut);
    EXPECT_FALSE(p.shortened);
}

// What a cut message can tell: a part closed by the next boundary is
// whole; the part the cut falls in is not, and neither is a message
// without parts, whose end only the server knows.
TEST(MessagePreview, ThePartACutFallsInIsNotComplete)
{
    const QByteArray mail = GreetingsFromCologne();
    // The HTML row cuts right after that part's header, before any of its body: the part still
    // counts, and the boundary before it has closed the plain text, so textComplete is true. The
    // attachment row steps back 40 bytes from the closing boundary and so ends inside the base64
    // data.
    struct Case
    {
        const char* name;
        QByteArray message;
        bool textComplete;
        bool hasHtml;
        size_t attachments;
    } cases[] = {
        {"cut inside the plain part", FirstLines(mail, "K=C3=B6ln\r\n"), false, false, 0},
        {"cut inside the HTML part", FirstLines(mail, "Content-Transfer-Encoding: base64\r\n\r\n"),
         true, true, 0},
        {"cut inside the attachment", mail.left(mail.indexOf("--outer--") - 40), true, true, 1},
        {"a message without parts",
         FirstLines("From: a@example.org\r\n\r\nline 1\r\nline 2\r\nline 3\r\n", "line 2\r\n"),
         false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CMessagePreview p = ReadMessagePreview(c.message, false);
        EXPECT_EQ(p.textComplete, c.textComplete);
        EXPECT_EQ(p.hasHtml, c.hasHtml);
        ASSERT_EQ(p.attachments.size(), c.attachments);
        if (c.attachments)
        {
            EXPECT_TRUE(p.attachments.back().cut);
        }
    }
    // Fetched whole, the same plain message is complete.
    EXPECT_TRUE(ReadMessagePreview("From: a@example.org\r\n\r\nline\r\n", true).textComplete);
}

TEST(MessagePreview, TextsAndNamesAreDecodedWhateverTheirForm)
{
    struct Case
    {
        const char* name;
        QByteArray message;
        const char* text;
        // Null where no attachment may be listed. The image/png part has only a name on its type
        // and no Content-Disposition, and must be listed all the same.
        const char* attachment;
    } cases[] = {
        {"RFC 2231 file name",
         Mime("Content-Type: multipart/mixed; boundary=b\r\n",
              "--b\r\nContent-Type: text/plain\r\n\r\nsee\r\n--b\r\n"
              "Content-Type: application/pdf\r\n"
              "Content-Disposition: attachment; filename*=utf-8''R%C3%A9sum%C3%A9.pdf\r\n\r\n"
              "xx\r\n--b--\r\n"),
         "see", "Résumé.pdf"},
        {"encoded-word file name",
         Mime("Content-Type: multipart/mixed; boundary=b\r\n",
              "--b\r\nContent-Type: text/plain\r\n\r\nsee\r\n--b\r\n"
              "Content-Type: image/png; name=\"=?iso-8859-1?q?K=F6ln.png?=\"\r\n\r\n"
              "xx\r\n--b--\r\n"),
         "see", "Köln.png"},
        {"Latin-1 quoted-printable",
         Mime("Content-Type: text/plain; charset=iso-8859-1\r\n"
              "Content-Transfer-Encoding: quoted-printable\r\n",
              "Stra=DFe\r\n"),
         "Straße", nullptr},
        {"HTML alone gives the text",
         Mime("Content-Type: text/html; charset=utf-8\r\n", "<p>nur HTML</p>\r\n"),
         "<p>nur HTML</p>", nullptr},
        {"not MIME: the body as it stands", "From: a@example.org\r\n\r\nplain <b>old</b> mail\r\n",
         "plain <b>old</b> mail", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CMessagePreview p = ReadMessagePreview(c.message, true);
        EXPECT_EQ(p.text.trimmed(), QString::fromUtf8(c.text));
        if (c.attachment)
        {
            ASSERT_EQ(p.attachments.size(), 1u);
            EXPECT_EQ(p.attachments[0].name, QString::fromUtf8(c.attachment));
        }
        else
            EXPECT_TRUE(p.attachments.empty());
    }
    // The indexes follow the order of the rows above: 4 is the message without MIME headers, 3 the
    // one with HTML alone. A row inserted before them shifts both.
    EXPECT_FALSE(ReadMessagePreview(cases[4].message, true).isMime);
    EXPECT_TRUE(ReadMessagePreview(cases[3].message, true).textIsHtml);
}

// Mail made to hurt: each is read in well under a second of the thread's
// time (here the worst takes 150 ms; the sanitizers' build takes longer for
// everything), and what it gives stays within the limits.
TEST(MessagePreview, HostileMailStaysBounded)
{
    // Each level announces the boundary of the next: --b0 begins a part whose own boundary is b1,
    // and so on down to the text under --b1000. No level is ever closed, so searching the rest of
    // the message again for each one would show up in the time.
    QByteArray nested = "Content-Type: multipart/mixed; boundary=b0\r\n";
    QByteArray nestedBody;
    for (int i = 0; i < 1000; ++i)
        nestedBody += "--b" + QByteArray::number(i) +
                      "\r\nContent-Type: multipart/mixed; boundary=b" + QByteArray::number(i + 1) +
                      "\r\n\r\n";
    nestedBody += "--b1000\r\nContent-Type: text/plain\r\n\r\ndeep\r\n";

    QByteArray many;
    for (int i = 0; i < 10000; ++i)
        many += "--b\r\nContent-Type: application/octet-stream; name=p" + QByteArray::number(i) +
                "\r\n\r\nx\r\n";
    many += "--b--\r\n";

    // "abc" again and again, in base64 lines of 76.
    const QByteArray line = QByteArray("YWJj").repeated(19) + "\r\n";
    // A line is 76 characters and CR LF, 78 bytes; 20971520 / 78 gives 268865 lines, just under 20
    // MB, with no broken line at the end.
    const QByteArray huge = line.repeated(20 * 1024 * 1024 / line.size());

    const QByteArray longName(100 * 1024, 'n');

    // In the row with the character past the BMP, limit - 1 letters come first, so the character's
    // two UTF-16 units fall at indexes limit - 1 and limit. A plain cut at the limit would keep
    // the first half alone, which the loop over p.text looks for.
    struct Case
    {
        const char* name;
        QByteArray message;
    } cases[] = {
        {"1,000 nested parts", Mime(nested, nestedBody)},
        {"10,000 parts", Mime("Content-Type: multipart/mixed; boundary=b\r\n", many)},
        {"broken base64", Mime("Content-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n",
                               "!!!!****====\r\nR3L%%%DvMOfZQ\r\n===\r\n")},
        {"an unknown charset",
         Mime("Content-Type: text/plain; charset=x-no-such-charset\r\n", "Gr\xfc\xdf\x65\r\n")},
        {"a 20 MB part",
         Mime("Content-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n", huge)},
        {"a 20 MB line", Mime("Content-Type: text/plain\r\n", QByteArray(20 * 1024 * 1024, 'z'))},
        {"a type of 3,000 characters",
         Mime("Content-Type: multipart/mixed; boundary=b\r\n",
              "--b\r\nContent-Type: application/" + QByteArray(3000, 't') +
                  "\r\nContent-Disposition: attachment\r\n\r\nxx\r\n--b--\r\n")},
        {"a text cut in a character past the BMP",
         Mime("Content-Type: text/plain; charset=utf-8\r\n",
              QByteArray(kPreviewTextLimit - 1, 'a') + "\xF0\x9F\x98\x80 and on\r\n")},
        {"a file name of 100 KB",
         Mime("Content-Type: multipart/mixed; boundary=b\r\n",
              "--b\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; "
              "filename=\"" +
                  longName + "\"\r\n\r\nxx\r\n--b--\r\n")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Time spent by this thread alone, so that other load on the machine does not fail the
        // test.
        const int64_t start = ThreadCpuMs();
        const CMessagePreview p = ReadMessagePreview(c.message, true);
        EXPECT_LT(ThreadCpuMs() - start, kSecond);
        // A shortened value may be one character longer than its limit; the names and types below
        // get the same allowance.
        EXPECT_LE(p.text.size(), kPreviewTextLimit + 1);
        EXPECT_LE(int(p.attachments.size()), kPreviewAttachmentLimit);
        for (const CAttachmentInfo& a : p.attachments)
        {
            EXPECT_LE(a.name.size(), kPreviewValueLimit + 1);
            EXPECT_LE(a.type.size(), kPreviewTypeLimit + 1);
        }
        // No half of a character reaches the page.
        for (qsizetype i = 0; i < p.text.size(); ++i)
            ASSERT_FALSE(p.text.at(i).isHighSurrogate() &&
                         (i + 1 == p.text.size() || !p.text.at(i + 1).isLowSurrogate()))
                << i;
    }
    // The list of attachments is capped, but those left out are counted, so both together give the
    // 10000 sent. The indexes again name rows: 1 the many parts, 4 the 20 MB of base64, 8 the long
    // file name, and 3 the unknown charset, which must still give some text.
    const CMessagePreview many10k = ReadMessagePreview(cases[1].message, true);
    EXPECT_EQ(int(many10k.attachments.size()) + many10k.moreAttachments, 10000);
    EXPECT_TRUE(ReadMessagePreview(cases[4].message, true).shortened);
    EXPECT_TRUE(ReadMessagePreview(cases[8].message, true).shortened);
    EXPECT_FALSE(ReadMessagePreview(cases[3].message, true).text.isEmpty());
}

TEST(MessagePreview, TheMessageOfATopAnswerAndItsBodyLines)
{
    // The command, the status line and the closing dot line are taken off, and what remains is the
    // message. An -ERR answer carries none and gives an empty one.
    const QByteArray answer = "top 3 2\r\n+OK\r\nSubject: x\r\n\r\none\r\ntwo\r\n.\r\n";
    EXPECT_EQ(MessageOfTopAnswer(answer), "Subject: x\r\n\r\none\r\ntwo\r\n");
    EXPECT_EQ(BodyLineCount(MessageOfTopAnswer(answer)), 2);
    EXPECT_EQ(MessageOfTopAnswer("top 3 2\r\n-ERR no such message\r\n"), "");
    // Without a blank line there is no body. In the next case the blank line comes first, so the
    // header is empty, and the last line counts although no CR LF ends it.
    EXPECT_EQ(BodyLineCount("Subject: x\r\n"), 0);
    EXPECT_EQ(BodyLineCount("\r\nbody\r\nlast"), 2);
}

// An empty message read whole is all there is: nothing was left unfetched.
TEST(MessagePreview, AnEmptyMessageReadWholeIsComplete)
{
    EXPECT_TRUE(ReadMessagePreview("", true).textComplete);
    EXPECT_FALSE(ReadMessagePreview("", false).textComplete);
    EXPECT_TRUE(ReadMessagePreview("Subject: empty\r\n\r\n", true).textComplete);
}

// The attachment a fetch cut is as large as the rest of the message says,
// not the little of it that came.
TEST(MessagePreview, ACutAttachmentsSizeComesFromTheMessagesSizeOnTheServer)
{
    // 3993600 bytes make 5324800 of base64, or 70064 lines, and 5464928 bytes with the line ends.
    // Only the first 262144 bytes of the mail are fetched, so the cut falls early in the
    // attachment.
    QByteArray base64 = QByteArray(3900 * 1024, 'x').toBase64();
    QByteArray lines;
    for (qsizetype at = 0; at < base64.size(); at += 76)
        lines += base64.mid(at, 76) + "\r\n";
    const QByteArray mail = "From: a@example.org\r\nMIME-Version: 1.0\r\n"
                            "Content-Type: multipart/mixed; boundary=b\r\n\r\n"
                            "--b\r\nContent-Type: text/plain\r\n\r\nSee the file.\r\n"
                            "--b\r\nContent-Type: application/pdf; name=big.pdf\r\n"
                            "Content-Transfer-Encoding: base64\r\n\r\n" +
                            lines + "--b--\r\n";
    const QByteArray fetched = mail.left(256 * 1024);
    CMessagePreview preview = ReadMessagePreview(fetched, false);
    ASSERT_EQ(preview.attachments.size(), 1u);
    ASSERT_TRUE(preview.attachments[0].cut);
    EstimateCutAttachment(preview, fetched.size(), mail.size());
    const qint64 sent = lines.size();
    // The tolerance of 0.1 percent is about 5465 bytes. It leaves room for what follows the
    // attachment, here only the 7 bytes of the closing boundary line, which the two sizes cannot
    // set apart.
    EXPECT_NEAR(double(preview.attachments[0].sizeOnServer), double(sent), sent * 0.001);

    // Read whole, nothing is estimated.
    CMessagePreview whole = ReadMessagePreview(mail, true);
    EstimateCutAttachment(whole, mail.size(), mail.size());
    // -1 stands for no estimate: a part that was read to its end already has its size.
    EXPECT_EQ(whole.attachments[0].sizeOnServer, -1);
    EXPECT_FALSE(whole.attachments[0].cut);
}
