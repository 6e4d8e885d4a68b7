/*
 * Both directions run through Transform, which checks sizes, hashes the phrase, derives a key from
 * the hash, and then encrypts and hex-encodes or hex-decodes and decrypts. The work is done in
 * local buffers, and the caller's text is assigned after the last step has succeeded. The two hex
 * functions also stand alone and apply the same capacity rule themselves.
 */
#include "settings/PasswordProtection.h"

#include "platform/Crypto.h"

namespace
{
enum class Direction
{
    Protect,
    Unprotect
};

// Takes lower case too, although HexEncode writes upper case. A character that is no digit gives
// -1, which HexDecode tells from a digit by its sign.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool Transform(Direction direction, const QByteArray& phrase, QByteArray& text, qsizetype capacity)
{
    // Protecting doubles the length: 129 bytes need 2 * 129 + 1 = 259. Unprotecting measures the
    // hex text, not the shorter result.
    const qsizetype needed =
        direction == Direction::Protect ? 2 * text.size() + 1 : text.size() + 1;
    if (needed > capacity)
        return false;

    CCryptContext context;
    if (!context.Acquire())
        return false;
    CCryptHash hash;
    if (!context.CreateHash(hash))
        return false;
    CCryptKey key;
    // The phrase must be in the hash before the key is derived from it.
    if (!hash.HashData(phrase) || !context.DeriveKey(hash, key))
        return false;

    QByteArray scratch;
    if (direction == Direction::Protect)
    {
        QByteArray cipher = text;
        if (!key.Encrypt(cipher) || !HexEncode(cipher, scratch, capacity))
            return false;
    }
    else
    {
        if (!HexDecode(text, scratch, capacity) || !key.Decrypt(scratch))
            return false;
        // A password never holds a NUL; bytes after one are not part of it.
        const qsizetype nul = scratch.indexOf('\0');
        if (nul >= 0)
            scratch.truncate(nul);
    }
    text = scratch;
    return true;
}
} // namespace

bool ProtectPassword(const QByteArray& phrase, QByteArray& text, qsizetype capacity)
{
    return Transform(Direction::Protect, phrase, text, capacity);
}

bool UnprotectPassword(const QByteArray& phrase, QByteArray& text, qsizetype capacity)
{
    return Transform(Direction::Unprotect, phrase, text, capacity);
}

bool HexEncode(const QByteArray& bytes, QByteArray& text, qsizetype capacity)
{
    if (2 * bytes.size() + 1 > capacity)
        return false;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QByteArray out(2 * bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
    {
        // A plain char may be signed; a byte from 0x80 up would then be a negative index.
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[2 * i] = kDigits[b >> 4];
        out[2 * i + 1] = kDigits[b & 0x0F];
    }
    text = out;
    return true;
}

bool HexDecode(const QByteArray& text, QByteArray& bytes, qsizetype capacity)
{
    // Rounds up, so "ABC" gives two bytes, 0xAB and 0x0C.
    const qsizetype count = (text.size() + 1) / 2;
    if (count > capacity - 1)
        return false;
    QByteArray out(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
    {
        // A pair whose second character is not a digit (or that is cut short
        // by the end of the text) is its first digit alone; one whose first
        // character is not a digit is 0.
        const int high = HexValue(text[2 * i]);
        const int low = 2 * i + 1 < text.size() ? HexValue(text[2 * i + 1]) : -1;
        int value = 0;
        // "7F" gives 127, "7x" gives 7 and "x7" gives 0; bad digits do not make the call fail.
        if (high >= 0)
            value = low >= 0 ? high * 16 + low : high;
        out[i] = static_cast<char>(value);
    }
    bytes = out;
    return true;
}
