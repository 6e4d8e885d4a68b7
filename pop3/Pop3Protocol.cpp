#include "pop3/Pop3Protocol.h"

#include <algorithm>
#include <charconv>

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
        // "top MSG N": the number of lines; what is no 32-bit number
        // counts as none.
        const QByteArrayView count = Word(command, 2);
        uint32_t lines = 0;
        const auto [end, error] = std::from_chars(count.begin(), count.end(), lines);
        if (error != std::errc() || end != count.end())
            lines = 0;
        return TopAnswerLimit(lines);
    }
    return kLineAnswerLimit;
}

CPop3Command Pop3::FromText(const QByteArray& text, bool multiLine)
{
    const QByteArray shown = text.toLower().startsWith("pass") ? QByteArray(kMaskedPass) : text;
    return {text, shown, multiLine, AnswerLimit(text)};
}
