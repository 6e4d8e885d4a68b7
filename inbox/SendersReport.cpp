/*
 * Reads a mailbox without a window and turns its senders into text. ReadMailboxUnattended
 * connects, lists and reads the headers into a CMessageList; sender groups made from that list
 * then go to SendersText for the table, or through FindSender to SenderOffer, which looks the
 * group's record up in the same list again.
 */
#include "inbox/SendersReport.h"

#include "inbox/Inbox.h"
#include "inbox/UnattendedHost.h"
#include "mailbox/HeaderText.h"
#include "mailbox/MessageList.h"
#include "settings/Settings.h"

#include <QDateTime>

bool ReadMailboxUnattended(CSettings& settings, CMessageList& messages, int budgetMs,
                           QString& problem)
{
    // false has the host answer No should a commit of deletions be asked for.
    CUnattendedHost host(false);
    CInbox inbox(settings, messages, host);
    inbox.SetBudget(budgetMs);
    if (!ConnectUnattended(inbox, settings, host, true, problem))
        return false;
    inbox.List();
    std::vector<CMessageInfo*> records;
    for (POSITION pos = messages.GetHeadPosition(); pos;)
        records.push_back(&messages.GetNext(pos));
    // The headers alone: no rule runs, nothing is marked.
    if (inbox.IsConnected())
        inbox.ReadHeaders(std::move(records));
    // Catches a connection lost during the listing as well as during the headers, so a partial
    // list is not reported as success.
    if (!inbox.IsConnected())
    {
        problem = UnattendedProblem(
            host, inbox, QCoreApplication::translate("MailCheck", "the connection was lost"));
        return false;
    }
    inbox.Disconnect();
    return true;
}

QString SenderName(const QByteArray& from)
{
    QString name = DecodeHeaderText(from).trimmed();
    // The last '<' starts the address, so one inside the display name stays part of the name.
    const qsizetype angle = name.lastIndexOf('<');
    if (angle < 0)
        return {};
    name = name.left(angle).trimmed();
    // The size check keeps a lone quote, which both starts and ends the text, from being stripped
    // as a pair.
    if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
        name = name.mid(1, name.size() - 2);
    return name;
}

QByteArray SendersText(const std::vector<CSenderGroup>& groups)
{
    // One line each, whatever a name holds.
    const auto field = [](QString value)
    { return value.replace('\t', ' ').replace('\n', ' ').replace('\r', ' ').toUtf8(); };
    QByteArray text;
    for (const CSenderGroup& group : groups)
        text +=
            field(QString::fromUtf8(group.address)) + '\t' + field(SenderName(group.from)) + '\t' +
            QByteArray::number(group.count) + '\t' + QByteArray::number(group.bytes) + '\t' +
            (group.newestMs == INT64_MIN
                 ? QByteArray("-")
                 : QDateTime::fromMSecsSinceEpoch(group.newestMs).toString(Qt::ISODate).toUtf8()) +
            '\t' + UnsubscribeWord(group.unsubscribe) + '\n';
    return text;
}

const CSenderGroup* FindSender(const std::vector<CSenderGroup>& groups, const QByteArray& address)
{
    // Only the address asked for is lowered; the match relies on group.address being lower case
    // already. The result points into groups and lives as long as its elements.
    const QByteArray lower = address.trimmed().toLower();
    for (const CSenderGroup& group : groups)
        if (group.address == lower)
            return &group;
    return nullptr;
}

CUnsubscribe SenderOffer(const CSenderGroup& group, const CMessageList& messages)
{
    if (group.unsubscribeRecord < 0)
        return {};
    // The record is a position in the list, so messages must still be in the order the groups were
    // made from.
    const POSITION pos = messages.FindIndex(group.unsubscribeRecord);
    if (!pos)
        return {};
    const CMessageHeaders& headers = messages.Headers(messages.GetAt(pos));
    return UnsubscribeOf(headers.m_strListUnsubscribe, headers.m_bOneClick);
}
