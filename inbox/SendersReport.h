#pragma once

// mailvane --senders without a window: the account's messages listed and
// their headers read with its saved login (nothing marked, nothing
// deleted), then the senders as text.
#include "mailbox/SenderGroups.h"

#include <QByteArray>
#include <QString>

class CMessageList;
class CSettings;

// Lists the account the settings have current into messages and reads
// every message's header; false with why in problem.
bool ReadMailboxUnattended(CSettings& settings, CMessageList& messages, int budgetMs,
                           QString& problem);

// A line per sender, tab-separated: the address, the name it goes by
// (decoded), the count, the bytes, the newest Sent (ISO 8601, local time;
// "-" when none could be read) and how it can be unsubscribed from
// ("one-click", "link", "mailto" or "-").
QByteArray SendersText(const std::vector<CSenderGroup>& groups);

// The name a raw From goes by, decoded, without its address; empty when it
// names none.
QString SenderName(const QByteArray& from);

// The sender of that address (any case); null when none is.
const CSenderGroup* FindSender(const std::vector<CSenderGroup>& groups, const QByteArray& address);

// How the sender's newest message that offers a way can be unsubscribed
// from.
CUnsubscribe SenderOffer(const CSenderGroup& group, const CMessageList& messages);
