#pragma once

#include <QByteArray>
#include <QString>

// A header value as a mail program shows it: MIME encoded words (RFC 2047,
// B and Q encodings, in any charset the system's converters know) decoded,
// the white space between two adjacent encoded words dropped, a word that
// cannot be decoded shown as it stands; other bytes read as UTF-8 when they
// are valid UTF-8, and as Latin-1 otherwise.
QString DecodeHeaderText(const QByteArray& raw);

// The address of a From value, read from its structure as sent (RFC 5322):
// the first angle-addr outside quoted strings and comments, else the first
// mailbox without its comments; in lower case. Encoded words are never
// decoded here, so what decoding makes of them cannot pose as the address.
QByteArray SenderAddress(QByteArrayView raw);
