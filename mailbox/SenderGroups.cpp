/*
 * Sums up a message list by sender in one pass, then finishes and sorts the groups. Each record
 * that has header values and is not filtered out is added to the group of its address, which a
 * hash finds by index. Along the way the group's newest message gives its display name and the
 * newest unsubscribe offer is remembered. Those offers are parsed after the pass, and the groups
 * are then ordered by total bytes.
 */
#include "mailbox/SenderGroups.h"

#include "mailbox/HeaderText.h"
#include "mailbox/MailDate.h"
#include "mailbox/MessageList.h"

#include <QHash>
#include <algorithm>

std::vector<CSenderGroup> GroupBySender(const CMessageList& messages,
                                        const std::vector<bool>* shown)
{
    std::vector<CSenderGroup> groups;
    // Each group's newest message that offers to unsubscribe, while
    // grouping: its Sent and its header values.
    struct COffer
    {
        int64_t sentMs = INT64_MIN;
        const CMessageHeaders* headers = nullptr;
    };
    // Runs parallel to groups: entry i belongs to group i, so both grow together and the sort must
    // wait until the offers are used.
    std::vector<COffer> offers;
    // Holds indexes and not pointers, since groups moves its elements when it grows.
    QHash<QByteArray, int> byAddress;
    int index = 0;
    // The index advances for skipped records too, so it stays the position in the list.
    for (POSITION pos = messages.GetHeadPosition(); pos; ++index)
    {
        const CMessageInfo& record = messages.GetNext(pos);
        // A record past the end of shown counts as left out.
        if (!messages.HasHeaders(record) ||
            (shown && (size_t(index) >= shown->size() || !(*shown)[size_t(index)])))
            continue;
        const CMessageHeaders& headers = messages.Headers(record);
        // The address as sent, never what decoding makes of a name.
        const QByteArray address = SenderAddress(headers.m_strFrom);
        auto found = byAddress.find(address);
        if (found == byAddress.end())
        {
            // The size before the push is the index the new group will get.
            found = byAddress.insert(address, int(groups.size()));
            CSenderGroup group;
            group.address = address;
            group.from = headers.m_strFrom;
            groups.push_back(std::move(group));
            offers.emplace_back();
        }
        CSenderGroup& group = groups[size_t(*found)];
        COffer& offer = offers[size_t(*found)];
        ++group.count;
        group.bytes += record.m_nSize;
        if (!headers.m_strJunk.isEmpty())
            ++group.junk;
        const int64_t sent = MailDateTime(headers.m_strDate);
        // A message without a readable date changes neither the name nor the newest time; if no
        // message has one, the name stays that of the first.
        if (sent != INT64_MIN && (group.newestMs == INT64_MIN || sent >= group.newestMs))
        {
            group.newestMs = sent;
            group.from = headers.m_strFrom;
        }
        group.records.push_back(index);
        // The newest offer holds (of the same Sent, the later in the
        // list); what it offers is read once a group, below.
        if (!headers.m_strListUnsubscribe.isEmpty() && (!offer.headers || sent >= offer.sentMs))
        {
            // An offer with an unreadable date counts as the oldest and gives way to any dated
            // one.
            group.unsubscribeRecord = index;
            offer = {sent, &headers};
        }
    }
    for (size_t i = 0; i < groups.size(); ++i)
        if (const CMessageHeaders* offering = offers[i].headers)
        {
            groups[i].unsubscribe =
                UnsubscribeOf(offering->m_strListUnsubscribe, offering->m_bOneClick).kind;
            // The field held no URI of a usable scheme, so the index goes back to -1 to agree with
            // the kind.
            if (groups[i].unsubscribe == CUnsubscribe::Kind::None)
                groups[i].unsubscribeRecord = -1;
        }
    // Stable, so senders of equal size keep the order in which they first appear in the list.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const CSenderGroup& a, const CSenderGroup& b)
                     { return a.bytes > b.bytes; });
    return groups;
}
