#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <string>

// Header values as the message list compares them: folded for sorting and
// for the filter, without a folded copy of each text. The filter and the
// decoding ask of every record's texts, so plain ASCII, the common case,
// runs eight bytes at a time.

// Appends the key a text sorts by to keys: the UTF-8 of its case-folded
// form.
void AppendFoldedKey(const QString& text, std::string& keys);
// The same for a header value that needs no decoding: plain ASCII, folded
// byte by byte as it stands.
void AppendFoldedKey(const QByteArray& ascii, std::string& keys);

// Appends a text as the filter reads it: each character case-folded on its
// own, as UTF-8.
void AppendFilterText(QStringView text, std::string& out);
// The same for plain ASCII as it stands (NeedsDecoding says no): only A to
// Z change.
void AppendAsciiFilterText(const QByteArray& ascii, std::string& out);

// Plain ASCII is shown as it stands, which costs a copy and nothing more;
// anything else (an encoded word's "=?", a byte beyond ASCII) is decoded.
bool NeedsDecoding(const QByteArray& raw);
