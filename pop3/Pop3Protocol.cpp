#include "pop3/Pop3Protocol.h"

#include <algorithm>
#include <cstring>

namespace
{
// The index-th of the words that single spaces part in text (two spaces in
// a row make an empty word between them); empty past the last.
QByteArrayView Word(QByteArrayView text, int index)
{
    const auto space = [&text]
    {
        // A null text (an empty SASL line) has no bytes to search.
        const void* found =
            text.isEmpty() ? nullptr : std::memchr(text.data(), ' ', size_t(text.size()));
        return found ? static_cast<const char*>(found) - text.data() : qsizetype(-1);
    };
    for (int i = 0; i < index; ++i)
    {
        const qsizetype at = space();
        if (at < 0)
            return {};
        text = text.sliced(at + 1);
    }
    const qsizetype at = space();
    return at < 0 ? text : text.first(at);
}
} // namespace

qsizetype Pop3::AnswerLimit(QByteArrayView command)
{
    // Asked once per command, and Details sends thousands: no copies.
    const QByteArrayView verb = Word(command, 0);
    // The lengths first: most names are told apart without comparing.
    const auto is = [&verb](QByteArrayView name)
    { return verb.size() == name.size() && verb.compare(name, Qt::CaseInsensitive) == 0; };
    if (is("list") || is("uidl"))
        return kListAnswerLimit;
    if (is("capa"))
        return kCapaAnswerLimit;
    if (is("top"))
    {
        // "top MSG N": the number of lines, read without a conversion of
        // the whole text; what is no 32-bit number counts as none.
        uint64_t lines = 0;
        for (const char c : Word(command, 2))
        {
            lines = c >= '0' && c <= '9' ? lines * 10 + uint64_t(c - '0') : ~uint64_t(0);
            if (lines > UINT32_MAX)
            {
                lines = 0;
                break;
            }
        }
        const qsizetype asked = qsizetype(std::min<uint64_t>(lines, kListAnswerLimit));
        return std::min(kTopHeaderAllowance + asked * kTopLineAllowance, kListAnswerLimit);
    }
    return kLineAnswerLimit;
}
