#include "pop3/Pop3Protocol.h"

#include <algorithm>

namespace
{
// The index-th of the words that single spaces part in text (two spaces in
// a row make an empty word between them); empty past the last.
QByteArrayView Word(QByteArrayView text, int index)
{
    for (int i = 0; i < index; ++i)
    {
        const qsizetype space = text.indexOf(' ');
        if (space < 0)
            return {};
        text = text.sliced(space + 1);
    }
    const qsizetype space = text.indexOf(' ');
    return space < 0 ? text : text.first(space);
}
} // namespace

qsizetype Pop3::AnswerLimit(const QByteArray& command)
{
    // Asked once per command, and Details sends thousands: no copies.
    const QByteArrayView verb = Word(command, 0);
    const auto is = [&verb](const char* name)
    { return verb.compare(name, Qt::CaseInsensitive) == 0; };
    if (is("list") || is("uidl"))
        return kListAnswerLimit;
    if (is("capa"))
        return kCapaAnswerLimit;
    if (is("top"))
    {
        const qsizetype lines = std::min<qsizetype>(Word(command, 2).toUInt(), kListAnswerLimit);
        return std::min(kTopHeaderAllowance + lines * kTopLineAllowance, kListAnswerLimit);
    }
    return kLineAnswerLimit;
}
