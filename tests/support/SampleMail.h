#pragma once

#include <QByteArray>

// A letter as mail programs send one today: multipart/mixed holding a
// multipart/alternative (a quoted-printable UTF-8 plain part and a base64
// HTML part) and a PDF attachment, with an encoded sender and subject.
// CR LF line ends, as a POP3 server sends it.
QByteArray GreetingsFromCologne();
// What its plain part and its HTML part read as, decoded.
inline constexpr char kCologneText[] = "Grüße aus Köln";
inline constexpr char kCologneHtml[] = "<p>Viele <b>Grüße</b> aus Köln</p>";
inline constexpr char kCologneAttachment[] = "Rechnung.pdf";
