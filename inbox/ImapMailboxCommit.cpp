// The IMAP mailbox's marks and its commit: marks kept here until the
// commit, which SELECTs, checks the UIDVALIDITY and moves the marked to
// Trash or expunges them by UID; the bin's copies and APPEND.
#include "inbox/ImapMailbox.h"

#include "imap/ImapSession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <algorithm>

// Marks are held as UIDs in m_marked, and no command goes out here; Commit sends them. The
// callback gets the index into numbers, not the message number: for numbers 7 and 3, message 3 is
// reported as index 1.
void CImapMailbox::Mark(const std::vector<uint32_t>& numbers,
                        const std::function<void(int, bool)>& marked,
                        const std::function<bool()>& goOn)
{
    // Marks of a mailbox that has since changed its UIDVALIDITY cannot be
    // joined by new ones: the commit would take neither.
    if (!m_marked.empty() && m_nMarkValidity != m_nUidValidity)
    {
        m_pSession->LogLine(Said(QT_TRANSLATE_NOOP(
            "CImapMailbox", "The mailbox changed since the messages marked before were listed; "
                            "Reset takes those marks back")));
        // Each message asked for is still answered, with false, so the caller can settle its
        // records by index. The marks held before stay as they are.
        for (size_t i = 0; i < numbers.size(); ++i)
            marked(int(i), false);
        return;
    }
    // Safe to overwrite here: either no marks are held, or they were made under this same
    // UIDVALIDITY.
    m_nMarkValidity = m_nUidValidity;
    int count = 0;
    // goOn is asked before each message. Once it says no, the marks made so far stand and the
    // remaining messages get no callback.
    for (size_t i = 0; i < numbers.size() && goOn(); ++i)
    {
        const uint32_t uid = UidOf(numbers[i]);
        if (uid == 0)
        {
            m_pSession->LogLine(Said(QT_TRANSLATE_NOOP("CImapMailbox", "There is no message %1"),
                                     {QByteArray::number(numbers[i])}));
            marked(int(i), false);
            continue;
        }
        m_marked.push_back(uid);
        ++count;
        marked(int(i), true);
    }
    // Kept sorted, once for all the marks of a selection in any order.
    std::sort(m_marked.begin(), m_marked.end());
    // unique drops only neighbours that are equal, so it depends on the sort just above. Marks 9,
    // 4, 9 become 4, 9, and a message marked twice appears once in the commit's UID set and in its
    // count.
    m_marked.erase(std::unique(m_marked.begin(), m_marked.end()), m_marked.end());
    if (numbers.size() == 1 && count == 1)
        m_pSession->LogLine(
            Said(QT_TRANSLATE_NOOP("CImapMailbox", "Message %1 (UID %2) is marked for deletion; "
                                                   "the server keeps it until the commit"),
                 {QByteArray::number(numbers[0]), QByteArray::number(UidOf(numbers[0]))}));
    else if (count > 0)
        m_pSession->LogLine(
            Said(QT_TRANSLATE_NOOP("CImapMailbox", "%1 messages are marked for deletion; the "
                                                   "server keeps them until the commit"),
                 {QByteArray::number(count)}));
}

// With the marks only in memory there is nothing for the server to refuse, so they are cleared in
// any case and the result tells only whether the session is still open. m_nMarkValidity may stay
// stale: Mark ignores it while m_marked is empty and then sets it anew.
bool CImapMailbox::UnmarkAll()
{
    m_marked.clear();
    m_pSession->LogLine(Said(QT_TRANSLATE_NOOP(
        "CImapMailbox", "Every mark for deletion is taken back; nothing was sent to the server")));
    return m_pSession->IsOpen();
}

// The folder must not be Trash itself: moving its messages into it would delete nothing, so there
// the commit expunges. While m_strTrash is empty the answer is false, which is why
// CommitKeepsCopies and TrashFolder call FindFolders first.
bool CImapMailbox::CanMoveToTrash() const
{
    return m_pSession->Offers("MOVE") && !m_strTrash.isEmpty() && m_strTrash != m_strMailboxName;
}

bool CImapMailbox::Append(const QByteArray& message, int64_t receivedMs, const QByteArray& flags)
{
    // RFC 9051's date-time, in English whatever the user's language.
    QByteArray date;
    // A time of 0 or less leaves the date empty. Otherwise it is written in UTC to match the fixed
    // +0000: 86400000 gives "02-Jan-1970 00:00:00 +0000".
    if (receivedMs > 0)
        date = QLocale::c()
                   .toString(QDateTime::fromMSecsSinceEpoch(receivedMs, Qt::UTC),
                             "dd-MMM-yyyy hh:mm:ss +0000")
                   .toLatin1();
    return m_pSession->Append(m_strMailbox, Imap::KeptFlags(flags), date, message);
}

bool CImapMailbox::CommitKeepsCopies()
{
    FindFolders();
    return CanMoveToTrash();
}

// One UID FETCH per number goes through the pipeline, and got hears of each by its index. PEEK
// keeps the server from setting \Seen. For 100 lines the section asks for 16384 + 100 * 128 =
// 29184 bytes from the start.
void CImapMailbox::Retrieve(const std::vector<uint32_t>& numbers, uint32_t lines,
                            qsizetype answerLimit, const RetrievedFn& got)
{
    // The whole message, or as many bytes as the lines take.
    const QByteArray section =
        lines == 0 ? QByteArray("BODY.PEEK[]")
                   : "BODY.PEEK[]<0." +
                         QByteArray::number(kHeaderRoom + qsizetype(lines) * kLineRoom) + '>';
    // The index of the command whose answer is awaited. The response callback is given no index,
    // so this one moves on as each command completes and relies on completions coming in the order
    // sent.
    int current = 0;
    QByteArray message, flags;
    bool came = false;
    DropExchanges();
    m_pSession->SetQuiet(true);
    m_pSession->Pipeline(
        int(numbers.size()),
        [&](int i)
        {
            const uint32_t uid = UidOf(numbers[size_t(i)]);
            // An unknown number still needs a command to keep its place in the pipeline, so it
            // asks for UID 1. Whatever comes back for that is ignored, since UID 1 does not equal
            // the 0 of UidOf.
            const QByteArray command =
                "UID FETCH " + QByteArray::number(uid ? uid : 1) + " (UID FLAGS " + section + ')';
            return CImapCommand{command, command, answerLimit};
        },
        [&](CImapResponse& response)
        {
            // A server may send FETCH answers nobody asked for, such as flag changes of other
            // messages; those must not mix with this message.
            if (Imap::Number32(Imap::FetchItem(response, "UID")) != UidOf(numbers[size_t(current)]))
                return;
            if (const CImapValue* body = Imap::FetchItem(response, "BODY[]"))
            {
                message = body->text; // shared, not copied
                came = true;
            }
            if (const CImapValue* list = Imap::FetchItem(response, "FLAGS"))
                flags = Imap::KeptFlags(*list);
        },
        [&](int i, bool positive)
        {
            // An OK alone is not enough: a UID FETCH of a message that is gone is answered OK with
            // no data, so the body must have come too.
            if (positive && came && UidOf(numbers[size_t(i)]) != 0)
                got(i, true, message, {}, flags);
            else
                got(i, false, {},
                    positive ? Said(QT_TRANSLATE_NOOP("CImapMailbox",
                                                      "The message is no longer on the server"))
                             : m_pSession->LastStatus(),
                    {});
            // Cleared for the next message; otherwise one without a body would be handed the bytes
            // and flags of the one before.
            message.clear();
            flags.clear();
            came = false;
            current = i + 1;
        },
        [] { return true; });
    m_pSession->SetQuiet(false);
    DropExchanges();
}

QString CImapMailbox::TrashFolder()
{
    FindFolders();
    return CanMoveToTrash() ? Imap::DecodedMailboxName(m_strTrash) : QString();
}

// On success Trash is left as the open folder, and callers rely on it: the UID returned means
// something only there. 0 can stand for none because IMAP UIDs start at 1.
uint32_t CImapMailbox::FindInTrash(const QByteArray& messageId, bool select)
{
    FindFolders();
    QByteArray trash, id;
    if (m_strTrash.isEmpty() || !Imap::MailboxName(m_strTrash, trash))
    {
        m_strCommitFailure = Said(QT_TRANSLATE_NOOP("CImapMailbox", "The server names no Trash"));
        return 0;
    }
    if (messageId.isEmpty() || !Imap::Quoted(messageId, id))
    {
        m_strCommitFailure =
            Said(QT_TRANSLATE_NOOP("CImapMailbox", "The message has no Message-ID to find it by"));
        return 0;
    }
    // Reading needs only EXAMINE; moving a message out changes Trash, so that needs SELECT.
    const QByteArray verb = select ? "SELECT " : "EXAMINE ";
    if (!m_pSession->Exchange({verb + trash, verb + trash}))
        return 0;
    // "* SEARCH 4 9": the newest is the one a deletion put there last.
    uint32_t newest = 0;
    const QByteArray search = "UID SEARCH HEADER Message-ID " + id;
    const bool searched = m_pSession->Exchange(
        {search, search},
        [&](CImapResponse& response)
        {
            if (response.values.empty() || !response.values.front().IsAtom("SEARCH"))
                return;
            // Starts at 1, past the word SEARCH. "* SEARCH 4 9" gives 9, and a bare "* SEARCH"
            // leaves 0. The largest is the newest because UIDs grow as messages are added.
            for (size_t i = 1; i < response.values.size(); ++i)
                newest = std::max(newest, Imap::Number32(&response.values[i]));
        });
    // Only a search that succeeded and found nothing means the message is gone; a failed one
    // proves nothing.
    if (searched && newest == 0)
        m_strCommitFailure = Said(QT_TRANSLATE_NOOP("CImapMailbox", "It is no longer in %1"),
                                  {Imap::DecodedMailboxName(m_strTrash).toUtf8()});
    return newest;
}

bool CImapMailbox::ReadFromTrash(const QByteArray& messageId, QByteArray& message)
{
    const uint32_t uid = FindInTrash(messageId, false);
    if (uid == 0)
        return false;
    bool came = false;
    const QByteArray fetch = "UID FETCH " + QByteArray::number(uid) + " (UID BODY.PEEK[])";
    const bool fetched = FetchBody(fetch, uid, kMostTrashMessage, message, came);
    return fetched && came;
}

bool CImapMailbox::RestoreFromTrash(const QByteArray& messageId)
{
    const uint32_t uid = FindInTrash(messageId, true);
    if (uid == 0)
        return false;
    // Back in the mailbox the message gets a new UID, so its number from the earlier listing does
    // not lead to it.
    const QByteArray move = "UID MOVE " + QByteArray::number(uid) + ' ' + m_strMailbox;
    return m_pSession->Exchange({move, move});
}

QString CImapMailbox::CommitCaution()
{
    // No caution is needed when nothing is marked, when the messages are moved, or when UIDPLUS
    // lets the expunge name its UIDs.
    if (m_marked.empty() || CanMoveToTrash() || m_pSession->Offers("UIDPLUS"))
        return {};
    return QCoreApplication::translate(
        "CImapMailbox", "This server can only remove every message marked deleted at once "
                        "(EXPUNGE): messages other programs marked deleted in this folder would "
                        "be removed too.");
}

bool CImapMailbox::Commit()
{
    bool committed = true;
    if (!m_marked.empty())
    {
        // The folder is reopened for writing, as the move, the STORE and the expunge all change
        // it. If that is refused, both branches below are skipped and the marks stay.
        committed = Open(true);
        const QByteArray set = Imap::UidSet(m_marked);
        QByteArray trash;
        if (committed && CanMoveToTrash() && Imap::MailboxName(m_strTrash, trash))
        {
            // Moved, they can still be taken back on the server.
            const QByteArray move = "UID MOVE " + set + ' ' + trash;
            committed = m_pSession->Exchange({move, move});
            if (committed)
                m_pSession->LogLine(
                    Said(QT_TRANSLATE_NOOP("CImapMailbox", "%1 messages moved to %2"),
                         {QByteArray::number(qsizetype(m_marked.size())),
                          Imap::DecodedMailboxName(m_strTrash).toUtf8()}));
        }
        else if (committed)
        {
            // SILENT spares the untagged FETCH answer for each message whose flags change.
            const QByteArray store = "UID STORE " + set + " +FLAGS.SILENT (\\Deleted)";
            committed = m_pSession->Exchange({store, store});
            // UID EXPUNGE removes exactly these (RFC 4315); EXPUNGE alone
            // every message marked deleted, which the question told.
            const QByteArray expunge =
                m_pSession->Offers("UIDPLUS") ? "UID EXPUNGE " + set : "EXPUNGE";
            // Expunging waits on the STORE: if that was refused, no expunge is sent.
            committed = committed && m_pSession->Exchange({expunge, expunge});
            if (committed)
                m_pSession->LogLine(Said(QT_TRANSLATE_NOOP("CImapMailbox", "%1 messages deleted"),
                                         {QByteArray::number(qsizetype(m_marked.size()))}));
        }
        // After a failure the marks are kept and the reason is copied.
        if (committed)
            m_marked.clear();
        else
            m_strCommitFailure = m_pSession->LastStatus();
    }
    // LOGOUT goes out even after a failed commit. With no marks, its answer alone decides the
    // result.
    const bool loggedOut = m_pSession->Exchange(Imap::Logout());
    return committed && loggedOut;
}
