/*
 * Builds one fixed letter in memory from string pieces, encoding its HTML and PDF parts on the
 * way, so that tests can compare exact texts and sizes.
 */
#include "tests/support/SampleMail.h"

QByteArray GreetingsFromCologne()
{
    const QByteArray html = QByteArray("<html><body>") + kCologneHtml + "</body></html>";
    // 9 + 600 + 7 = 616 bytes, which become 824 base64 characters.
    QByteArray pdf = "%PDF-1.4\n";
    pdf += QByteArray(600, 'x');
    pdf += "\n%%EOF\n";
    QByteArray pdfLines;
    const QByteArray pdf64 = pdf.toBase64();
    // Base64 lines in mail hold at most 76 characters. mid() stops at the end of the data, so the
    // 824 characters give ten full lines and a last one of 64.
    for (qsizetype i = 0; i < pdf64.size(); i += 76)
        pdfLines += pdf64.mid(i, 76) + "\r\n";
    // pdfLines already ends in a line end, so the closing outer boundary starts a line without one
    // of its own; the HTML part needs one added.
    return "Return-Path: <anna@example.de>\r\n"
           "From: =?utf-8?q?J=C3=BCrgen_M=C3=BCller?= <juergen@example.de>\r\n"
           "To: Anna <anna@example.org>\r\n"
           "Cc: Bernd <bernd@example.org>\r\n"
           "Subject: =?utf-8?b?R3LDvMOfZSBhdXMgS8O2bG4=?=\r\n"
           "Date: Mon, 01 Jan 2024 10:26:27 +0000\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"outer\"\r\n"
           "\r\n"
           "This is a multi-part message in MIME format.\r\n"
           "--outer\r\n"
           "Content-Type: multipart/alternative; boundary=\"inner\"\r\n"
           "\r\n"
           "--inner\r\n"
           "Content-Type: text/plain; charset=utf-8\r\n"
           "Content-Transfer-Encoding: quoted-printable\r\n"
           "\r\n"
           "Gr=C3=BC=C3=9Fe aus K=C3=B6ln\r\n"
           "\r\n"
           "Die Rechnung liegt bei.\r\n"
           "--inner\r\n"
           "Content-Type: text/html; charset=utf-8\r\n"
           "Content-Transfer-Encoding: base64\r\n"
           "\r\n" +
           html.toBase64() +
           "\r\n"
           "--inner--\r\n"
           "\r\n"
           "--outer\r\n"
           "Content-Type: application/pdf; name=\"Rechnung.pdf\"\r\n"
           "Content-Disposition: attachment; filename=\"Rechnung.pdf\"\r\n"
           "Content-Transfer-Encoding: base64\r\n"
           "\r\n" +
           pdfLines + "--outer--\r\n";
}
