#pragma once

#include <QByteArray>
#include <QString>

// A header value as a mail program shows it: MIME encoded words (RFC 2047,
// B and Q encodings, in any charset the system's converters know) decoded,
// the white space between two adjacent encoded words dropped, a word that
// cannot be decoded shown as it stands; other bytes read as UTF-8 when they
// are valid UTF-8, and as Latin-1 otherwise.
QString DecodeHeaderText(const QByteArray& raw);

// text without the controls that turn the order of what follows them
// (embeddings, overrides and isolates, U+202A to U+202E and U+2066 to
// U+2069): a sender's "invoice<U+202E>fdp.exe" reads "invoiceexe.pdf"
// otherwise. The marks (U+200E, U+200F, U+061C) stay; they move no text.
QString WithoutDirectionControls(QString text);

// The address of a From value, read from its structure as sent (RFC 5322):
// the first angle-addr outside quoted strings and comments, else the first
// mailbox without its comments; in lower case. Encoded words are never
// decoded here, so what decoding makes of them cannot pose as the address.
QByteArray SenderAddress(QByteArrayView raw);
