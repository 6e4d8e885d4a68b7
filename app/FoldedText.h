#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <string>

// Header values as the message list's filter compares them, without a
// folded copy of each text. The filter and the decoding ask of every
// record's texts, so plain ASCII, the common case, runs eight bytes at a
// time.

// Appends a text as the filter reads it: each character case-folded on its
// own and without its accents ("Müller" reads as "muller"), as UTF-8.
void AppendFilterText(QStringView text, std::string& out);
// The same for plain ASCII as it stands (NeedsDecoding says no): only A to
// Z change.
void AppendAsciiFilterText(const QByteArray& ascii, std::string& out);

// Plain ASCII is shown as it stands, which costs a copy and nothing more;
// anything else (an encoded word's "=?", a byte beyond ASCII) is decoded.
bool NeedsDecoding(const QByteArray& raw);
