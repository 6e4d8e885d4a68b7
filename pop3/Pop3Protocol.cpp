#include "pop3/Pop3Protocol.h"

#include <QList>
#include <algorithm>

qsizetype Pop3::AnswerLimit(const QByteArray& command)
{
    const QList<QByteArray> words = command.split(' ');
    const QByteArray verb = words.value(0).toLower();
    if (verb == "list" || verb == "uidl")
        return kListAnswerLimit;
    if (verb == "capa")
        return kCapaAnswerLimit;
    if (verb == "top")
    {
        const qsizetype lines = std::min<qsizetype>(words.value(2).toUInt(), kListAnswerLimit);
        return std::min(kTopHeaderAllowance + lines * kTopLineAllowance, kListAnswerLimit);
    }
    return kLineAnswerLimit;
}
