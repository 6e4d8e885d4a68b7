// The bin at the inbox's commit: a copy of each marked message kept before
// the commit goes out, and the copies whose commit an earlier session
// never saw settled at the next listing.
#include "inbox/Inbox.h"

#include "inbox/MailSession.h"
#include "mailbox/MessageList.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <unordered_map>

void CInbox::ReadBinLimits()
{
    m_binLimits.keepDays = m_settings.BinKeepDays;
    m_binLimits.mostBytes = int64_t(m_settings.BinMostMB) * 1024 * 1024;
    m_binLimits.mostMessageBytes = int64_t(m_settings.BinMostMessageMB) * 1024 * 1024;
}

uint32_t CInbox::BinLinesOf(int64_t size) const
{
    // A larger message keeps its header and first lines.
    return size > m_binLimits.mostMessageBytes ? m_binLimits.partialLines : 0;
}

CBinCopy CInbox::NewBinCopy(const CDeletionMark& mark, const QByteArray& serverId,
                            const QByteArray& message, bool partial, int64_t nowMs) const
{
    CBinCopy copy;
    copy.accountId = m_settings.AccountId(m_settings.CurrentAccount());
    copy.accountName = m_settings.AccountName(m_settings.CurrentAccount());
    copy.serverId = serverId;
    copy.deletedMs = nowMs;
    copy.by = QCoreApplication::translate("CInbox", "you");
    if (mark.by == CDeletionMark::By::Rule)
        for (const CRule& rule : m_ruleBook.Rules())
            if (rule.id == mark.ruleId)
                copy.by = rule.Describe();
    // The header values from the copy itself: Details may not have read
    // them.
    CMessageHeaders headers;
    ParseHeaderBlock(message, headers);
    copy.from = headers.m_strFrom;
    copy.subject = headers.m_strSubject;
    copy.date = headers.m_strDate;
    copy.partial = partial;
    return copy;
}

bool CInbox::FlushMarkCopies(QString& why)
{
    return !std::exchange(m_bMarkCopiesUnflushed, false) || m_bin.EndBatch(why);
}

void CInbox::DropMarkCopies()
{
    for (const auto& [number, copy] : m_markCopies)
        m_bin.Remove(copy);
    m_markCopies.clear();
    if (QString why; !FlushMarkCopies(why))
        m_host.AppendLog(why.toUtf8() + "\r\n");
}

void CInbox::NoteTrashCopies(std::vector<CBinCopy>& kept)
{
    // The server keeps them: the bin notes each with what its header says,
    // to list it and to find it there again.
    const QString trash = m_pSession->TrashFolder();
    const std::vector<std::pair<uint32_t, CDeletionMark>> marks = m_ledger.Marks();
    std::vector<uint32_t> numbers;
    uint32_t highest = 0;
    for (const auto& mark : marks)
    {
        numbers.push_back(mark.first);
        highest = std::max(highest, mark.first);
    }
    std::unordered_map<uint32_t, int64_t> sizes;
    for (POSITION pos = m_messages.GetHeadPosition(); pos;)
    {
        const CMessageInfo& record = m_messages.GetNext(pos);
        sizes.emplace(uint32_t(record.m_nNumber), record.m_nSize);
    }
    std::vector<QByteArray> ids(highest);
    int malformed = 0;
    m_pSession->UniqueIds(ids, malformed);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QStringList failures;
    m_bin.BeginBatch();
    m_pSession->ReadHeaders(
        numbers,
        [&](int i, bool positive, const CHeaderBlock& block)
        {
            if (!positive)
                return;
            const auto& [number, mark] = marks[size_t(i)];
            CBinCopy copy = NewBinCopy(mark, number <= ids.size() ? ids[number - 1] : QByteArray(),
                                       block.Bytes(), false, now);
            copy.messageId = block.Field("Message-ID").trimmed();
            copy.trash = trash;
            copy.size = sizes.count(number) ? sizes[number] : 0;
            if (QString why; m_bin.KeepNote(copy, why))
                kept.push_back(copy);
            else
                failures << why;
        },
        [] { return true; });
    if (QString why; !m_bin.EndBatch(why))
        failures << why;
    // Not kept here, they are still kept there: the commit goes on.
    if (!failures.isEmpty())
        m_host.AppendLog(
            QCoreApplication::translate("CInbox", "The bin could not note the deletions: %1")
                .arg(failures.join("; "))
                .toUtf8() +
            "\r\n");
}

bool CInbox::KeepCopies(std::vector<CBinCopy>& kept)
{
    ReadBinLimits();
    if (m_pSession->CommitKeepsCopies())
    {
        NoteTrashCopies(kept);
        return true;
    }
    const std::vector<std::pair<uint32_t, CDeletionMark>> marks = m_ledger.Marks();
    std::unordered_map<uint32_t, CMessageInfo*> records;
    for (POSITION pos = m_messages.GetHeadPosition(); pos;)
    {
        CMessageInfo& record = m_messages.GetNext(pos);
        records.emplace(uint32_t(record.m_nNumber), &record);
    }
    QStringList failures;
    // The copies kept as the marks went out need only their flush; the
    // others are read now.
    std::vector<std::pair<uint32_t, CDeletionMark>> whole, partial;
    for (const auto& mark : marks)
    {
        if (const auto copy = m_markCopies.find(mark.first); copy != m_markCopies.end())
        {
            kept.push_back(copy->second);
            continue;
        }
        const auto record = records.find(mark.first);
        const int64_t size = record == records.end() ? 0 : record->second->m_nSize;
        (BinLinesOf(size) != 0 ? partial : whole).push_back(mark);
    }
    if (QString why; !FlushMarkCopies(why))
    {
        failures << why;
        kept.clear();
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!whole.empty() || !partial.empty())
        CopyAtCommit(marks, whole, partial, records, now, kept, failures);
    m_host.AppendLog(m_pSession->TakeTranscript());
    if (!m_pSession->IsOpen())
        failures << QCoreApplication::translate("CInbox", "the connection was lost");
    if (!failures.isEmpty() &&
        !m_host.AskDeleteWithoutCopy(
            QCoreApplication::translate("CInbox", "No copy could be kept in the bin of: %1.")
                .arg(failures.join("; "))))
    {
        // The copies that were kept stay, noted as not committed.
        return false;
    }
    return true;
}

void CInbox::CopyAtCommit(const std::vector<std::pair<uint32_t, CDeletionMark>>& marks,
                          const std::vector<std::pair<uint32_t, CDeletionMark>>& whole,
                          const std::vector<std::pair<uint32_t, CDeletionMark>>& partial,
                          const std::unordered_map<uint32_t, CMessageInfo*>& records, int64_t now,
                          std::vector<CBinCopy>& kept, QStringList& failures)
{
    // A server that holds the marks gives a marked message no more: they
    // are taken back for the copies and sent again after them.
    const bool onServer = m_pSession->MarksOnServer();
    if (onServer && !m_pSession->UnmarkAll())
        failures << QCoreApplication::translate("CInbox",
                                                "the server would not take the marks back");
    // The server's ids, by number, for the notes (a marked message has
    // none on a server that holds the marks).
    uint32_t highest = 0;
    for (const auto& mark : marks)
        highest = std::max(highest, mark.first);
    std::vector<QByteArray> ids(highest);
    int malformed = 0;
    m_pSession->UniqueIds(ids, malformed);
    // Each copy by its message's number, for the marks refused after.
    std::unordered_map<uint32_t, CBinCopy> copiedAs = m_markCopies;
    const auto keep =
        [&](const std::vector<std::pair<uint32_t, CDeletionMark>>& group, uint32_t lines)
    {
        if (group.empty() || !m_pSession->IsOpen())
            return;
        std::vector<uint32_t> numbers;
        for (const auto& mark : group)
            numbers.push_back(mark.first);
        m_pSession->Retrieve(
            numbers, lines, 2 * m_binLimits.mostMessageBytes,
            [&](int i, bool positive, const QByteArray& message, const QByteArray& refusal,
                const QByteArray& flags)
            {
                const auto& [number, mark] = group[size_t(i)];
                if (!positive)
                {
                    failures << QCoreApplication::translate("CInbox", "message %1: %2")
                                    .arg(number)
                                    .arg(QString::fromUtf8(refusal.trimmed()));
                    return;
                }
                CBinCopy copy =
                    NewBinCopy(mark, number <= ids.size() ? ids[number - 1] : QByteArray(), message,
                               lines != 0, now);
                if (const auto record = records.find(number); record != records.end())
                    copy.size = record->second->m_nSize;
                copy.flags = flags;
                QString why;
                if (m_bin.Keep(copy, message, why))
                {
                    kept.push_back(copy);
                    copiedAs.emplace(number, copy);
                }
                else
                    failures << QCoreApplication::translate("CInbox", "message %1: %2")
                                    .arg(number)
                                    .arg(why);
            });
    };
    m_bin.BeginBatch();
    keep(whole, 0);
    keep(partial, m_binLimits.partialLines);
    // Nothing is committed before every copy is on disk.
    if (QString why; !m_bin.EndBatch(why))
    {
        failures << why;
        kept.clear();
    }
    if (!onServer || !m_pSession->IsOpen())
        return;
    QSet<QByteArray> dropped;
    std::vector<uint32_t> numbers;
    for (const auto& mark : marks)
        numbers.push_back(mark.first);
    m_pSession->Mark(
        numbers,
        [&](int i, bool accepted)
        {
            // Refused now, it is not deleted: the ledger forgets it, and
            // the bin its copy.
            if (accepted)
                return;
            const uint32_t number = numbers[size_t(i)];
            m_ledger.Unmark(number);
            if (const auto record = records.find(number); record != records.end())
                record->second->ClearDeleted();
            if (const auto copy = copiedAs.find(number); copy != copiedAs.end())
            {
                m_bin.Remove(copy->second);
                dropped.insert(copy->second.name);
            }
            m_markCopies.erase(number);
        },
        [] { return true; });
    std::erase_if(kept, [&](const CBinCopy& copy) { return dropped.contains(copy.name); });
    m_host.MarksChanged();
}

void CInbox::ReconcileBin()
{
    // Copies whose commit did not go out as far as the bin knows (the
    // program ended between the copies and the commit's answer).
    const QByteArray account = m_settings.AccountId(m_settings.CurrentAccount());
    std::vector<CBinCopy> open;
    for (const CBinCopy& copy : m_bin.List())
        if (copy.accountId == account && !copy.committed && !copy.serverId.isEmpty())
            open.push_back(copy);
    if (open.empty())
        return;
    std::vector<QByteArray> ids(size_t(m_messages.GetCount()));
    int malformed = 0;
    if (!m_pSession->UniqueIds(ids, malformed))
        return;
    const QSet<QByteArray> onServer(ids.begin(), ids.end());
    std::vector<CBinCopy> committed;
    int still = 0;
    for (const CBinCopy& copy : open)
    {
        // Gone from the server: its commit went out. Still there: nothing
        // was deleted, and the copy of it is of no more use.
        if (!onServer.contains(copy.serverId))
            committed.push_back(copy);
        else if (m_bin.Remove(copy))
            ++still;
    }
    QString why;
    if (!committed.empty() && !m_bin.MarkCommitted(committed, why))
        m_host.AppendLog(why.toUtf8() + "\r\n");
    m_host.AppendLog(QCoreApplication::translate("CInbox",
                                                 "The bin held copies of an earlier session whose "
                                                 "commit it had not seen: %1 were deleted, %2 are "
                                                 "still on the server")
                         .arg(committed.size())
                         .arg(still)
                         .toUtf8() +
                     "\r\n");
}
