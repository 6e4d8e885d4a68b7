#pragma once

#include <QByteArray>

// The stored form of a password: RC4 under the MD5 digest of the key phrase,
// written as upper-case hexadecimal. capacity counts bytes and a terminator,
// as every stored text does (CRegistryKey::QueryString). On failure text is
// left untouched.
bool ProtectPassword(const QByteArray& phrase, QByteArray& text, qsizetype capacity);
bool UnprotectPassword(const QByteArray& phrase, QByteArray& text, qsizetype capacity);

bool HexEncode(const QByteArray& bytes, QByteArray& text, qsizetype capacity);
bool HexDecode(const QByteArray& text, QByteArray& bytes, qsizetype capacity);
