#include "app/FoldedText.h"

#include <QChar>
#include <cstring>

namespace
{
// Eight bytes at a time: the filter and the decoding ask of every record's
// texts, so the common case of plain ASCII runs word by word.
constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x80 * kEveryByte;

uint64_t LoadWord(const char* from)
{
    uint64_t word;
    std::memcpy(&word, from, sizeof word);
    return word;
}

// Eight ASCII bytes with A to Z made a to z.
uint64_t FoldAsciiWord(uint64_t word)
{
    const uint64_t atLeastA = word + (0x80 - 'A') * kEveryByte;
    const uint64_t aboveZ = word + (0x80 - 'Z' - 1) * kEveryByte;
    const uint64_t upper = (atLeastA ^ aboveZ) & kHighBits;
    return word | (upper >> 2);
}

// A letter without its accents, as people type when they look for it
// ("muller" finds "Müller", "sao" finds "São"): the base of its canonical
// decomposition; 0 for a combining mark, which folds away.
char32_t WithoutAccent(char32_t c)
{
    if (QChar::category(c) == QChar::Mark_NonSpacing)
        return 0;
    while (QChar::decompositionTag(c) == QChar::Canonical)
    {
        const QString parts = QChar::decomposition(c);
        if (parts.isEmpty())
            break;
        const char32_t base = parts.at(0).isHighSurrogate() && parts.size() > 1
                                  ? QChar::surrogateToUcs4(parts.at(0), parts.at(1))
                                  : parts.at(0).unicode();
        if (base == c)
            break;
        c = base;
    }
    return c;
}
} // namespace

void AppendFilterText(QStringView text, std::string& out)
{
    const char16_t* const data = text.utf16();
    const qsizetype size = text.size();
    // At most three bytes a UTF-16 unit (four for a pair of two).
    const size_t start = out.size();
    out.resize(start + size_t(size) * 3);
    char* to = out.data() + start;
    for (qsizetype i = 0; i < size; ++i)
    {
        // Four units at a time while they are ASCII.
        while (i + 4 <= size)
        {
            uint64_t units;
            std::memcpy(&units, data + i, sizeof units);
            if (units & 0xFF80FF80FF80FF80ull)
                break;
            // The low byte of each unit, packed into four bytes.
            const uint64_t packed = (units & 0xFF) | ((units >> 8) & 0xFF00) |
                                    ((units >> 16) & 0xFF0000) | ((units >> 24) & 0xFF000000);
            const uint32_t folded = uint32_t(FoldAsciiWord(packed));
            std::memcpy(to, &folded, sizeof folded);
            to += 4;
            i += 4;
        }
        if (i >= size)
            break;
        char32_t c = data[i];
        if (c < 0x80)
        {
            *to++ = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(data[i + 1]))
            c = QChar::surrogateToUcs4(char16_t(c), data[++i]);
        c = WithoutAccent(QChar::toCaseFolded(c));
        // An accent written as a mark of its own folds away too.
        if (c == 0)
            continue;
        if (c < 0x80)
            *to++ = char(c);
        else if (c < 0x800)
        {
            *to++ = char(0xC0 | (c >> 6));
            *to++ = char(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            *to++ = char(0xE0 | (c >> 12));
            *to++ = char(0x80 | ((c >> 6) & 0x3F));
            *to++ = char(0x80 | (c & 0x3F));
        }
        else
        {
            *to++ = char(0xF0 | (c >> 18));
            *to++ = char(0x80 | ((c >> 12) & 0x3F));
            *to++ = char(0x80 | ((c >> 6) & 0x3F));
            *to++ = char(0x80 | (c & 0x3F));
        }
    }
    out.resize(size_t(to - out.data()));
}

void AppendAsciiFilterText(const QByteArray& ascii, std::string& out)
{
    const char* const data = ascii.constData();
    const size_t size = size_t(ascii.size());
    const size_t start = out.size();
    out.resize(start + size);
    char* const to = out.data() + start;
    size_t i = 0;
    for (; i + 8 <= size; i += 8)
    {
        const uint64_t folded = FoldAsciiWord(LoadWord(data + i));
        std::memcpy(to + i, &folded, sizeof folded);
    }
    for (; i < size; ++i)
        to[i] = data[i] >= 'A' && data[i] <= 'Z' ? char(data[i] + ('a' - 'A')) : data[i];
}

bool NeedsDecoding(const QByteArray& raw)
{
    // An encoded word's "=?", or any byte beyond ASCII; a value without an
    // "=" is looked at once.
    const char* const data = raw.constData();
    const size_t size = size_t(raw.size());
    constexpr uint64_t kEquals = '=' * kEveryByte;
    uint64_t high = 0;
    uint64_t equals = 0;
    const auto take = [&](uint64_t word)
    {
        const uint64_t x = word ^ kEquals; // a zero byte where an "=" is
        high |= word;
        equals |= (x - kEveryByte) & ~x;
    };
    if (size >= 8)
    {
        for (size_t i = 0; i + 8 <= size; i += 8)
            take(LoadWord(data + i));
        take(LoadWord(data + size - 8)); // the last bytes, overlapping
    }
    else
    {
        for (size_t i = 0; i < size; ++i)
            take(uchar(data[i]));
    }
    return (high & kHighBits) != 0 || ((equals & kHighBits) != 0 && raw.contains("=?"));
}
