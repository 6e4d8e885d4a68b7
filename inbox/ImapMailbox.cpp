// The mail session on IMAP: the commands of a mailbox as IMAP spells them,
// every one by UID, none that sets \Seen.
#include "inbox/ImapMailbox.h"

#include "imap/ImapSession.h"
#include "mailbox/MessageInfo.h"
#include "mailbox/MessageList.h"
#include "platform/Said.h"

#include <QCoreApplication>
#include <algorithm>
#include <cctype>
#include <limits>

namespace
{
// The fields Details asks for, as HEADER.FIELDS names them.
QByteArray DetailsFields()
{
    // Built on the first call and kept. The names are joined by spaces, as the bracketed list in
    // ReadHeaders needs them; the capitals change nothing, since header field names are matched
    // without regard to case.
    static const QByteArray fields = []
    {
        QByteArrayList names = DetailsFieldNames();
        names.append("Message-ID");
        return names.join(' ').toUpper();
    }();
    return fields;
}
} // namespace

QByteArray CImapMailbox::Said(const char* text, std::initializer_list<QByteArrayView> args)
{
    // The context named here has to match the one in the QT_TRANSLATE_NOOP calls of this file, or
    // their texts would find no translation.
    return SaidIn("CImapMailbox", text, args);
}

// Takes ownership of session, which must not be null. An empty mailbox means INBOX. The name is
// kept in two forms: m_strMailboxName, encoded, is compared with the folders the server lists, and
// m_strMailbox goes into commands. The observer set at the end holds this, so the object must stay
// where it is while its session lives.
CImapMailbox::CImapMailbox(std::unique_ptr<CImapSession> session, const QByteArray& mailbox)
    : m_pSession(std::move(session)), m_strMailboxName(Imap::EncodedMailboxName(
                                          mailbox.isEmpty() ? "INBOX" : QString::fromUtf8(mailbox)))
{
    if (!Imap::MailboxName(m_strMailboxName, m_strMailbox))
    {
        // A line break in the name cannot go in a command.
        m_pSession->LogLine(
            Said(QT_TRANSLATE_NOOP("CImapMailbox", "The folder name %1 cannot be sent to the "
                                                   "server; INBOX is looked into instead"),
                 {mailbox}));
        m_strMailboxName = m_strMailbox = "INBOX";
    }
    // What the server tells of the mailbox, whatever the command.
    m_pSession->SetObserver([this](const CImapResponse& response) { Notice(response); });
}

// Defined where ImapSession.h is included: the unique_ptr needs the complete CImapSession to
// delete it.
CImapMailbox::~CImapMailbox() = default;

bool CImapMailbox::IsOpen() const
{
    return m_pSession->IsOpen();
}

const LoginOutcome& CImapMailbox::Outcome() const
{
    return m_pSession->Outcome();
}

QByteArray CImapMailbox::LastStatus() const
{
    // A commit's own failure, when there is one, hides the session's last answer, so the reason is
    // not lost behind a later command's status.
    return m_strCommitFailure.isEmpty() ? m_pSession->LastStatus() : m_strCommitFailure;
}

QByteArray CImapMailbox::TakeTranscript()
{
    return m_pSession->TakeTranscript();
}

// A number is a place in m_uids counted from 1: with the UIDs 12 and 15 listed, number 2 gives 15
// and number 3 gives 0. No message has the UID 0, so callers take it as "not listed".
uint32_t CImapMailbox::UidOf(uint32_t number) const
{
    return number >= 1 && number <= m_uids.size() ? m_uids[number - 1] : 0;
}

void CImapMailbox::FindFolders()
{
    if (m_bFoldersFound || !m_pSession->IsOpen())
        return;
    // Set before the command goes out, so a listing that fails is not tried again by the next
    // List; the folder names then stay empty.
    m_bFoldersFound = true;
    // With SPECIAL-USE the server names its folders' uses when asked (RFC
    // 6154); some name them in any listing.
    const CImapCommand list =
        m_pSession->Offers("SPECIAL-USE")
            ? CImapCommand{"LIST \"\" \"*\" RETURN (SPECIAL-USE)",
                           "LIST \"\" \"*\" RETURN (SPECIAL-USE)", 1024 * 1024}
            : CImapCommand{"LIST \"\" \"*\"", "LIST \"\" \"*\"", 1024 * 1024};
    m_pSession->Exchange(list,
                         [this](CImapResponse& response)
                         {
                             // * LIST (\HasNoChildren \Trash) "/" Trash
                             const std::vector<CImapValue>& v = response.values;
                             // The keyword, the flags, the separator and the name make four
                             // values; an answer of another shape is passed over. In the example
                             // above v[1] holds the two flags and v[3] is Trash.
                             if (v.size() < 4 || !v[0].IsAtom("LIST") ||
                                 v[1].kind != CImapValue::Kind::List)
                                 return;
                             const QByteArray& name = v[3].text;
                             for (const CImapValue& flag : v[1].items)
                             {
                                 // When several folders claim the same use, the first one listed
                                 // is kept.
                                 if (flag.IsAtom("\\Trash") && m_strTrash.isEmpty())
                                     m_strTrash = name;
                                 else if (flag.IsAtom("\\Junk") && m_strJunk.isEmpty())
                                     m_strJunk = name;
                             }
                         });
    // Clearing junk is half the job: the folder is named where the user
    // looks.
    if (!m_strJunk.isEmpty() && m_strJunk.compare(m_strMailboxName, Qt::CaseInsensitive) != 0)
        m_pSession->LogLine(
            Said(QT_TRANSLATE_NOOP("CImapMailbox", "This server keeps what its filter caught in "
                                                   "the folder %1: choose it as the Folder in "
                                                   "Connect to clear it"),
                 {Imap::DecodedMailboxName(m_strJunk).toUtf8()}));
}

// For listing, the mailbox is opened by EXAMINE, which is read-only; a commit needs SELECT to be
// able to delete. Listing takes on whatever UIDVALIDITY the server gives, while a commit insists
// on the one its marks were made under and otherwise returns false.
bool CImapMailbox::Open(bool forCommit)
{
    const QByteArray verb = forCommit ? "SELECT " : "EXAMINE ";
    uint32_t validity = 0, exists = 0;
    const bool opened =
        m_pSession->Exchange({verb + m_strMailbox, verb + m_strMailbox},
                             [&](CImapResponse& response)
                             {
                                 if (const uint32_t v = Imap::CodeNumber(response, "UIDVALIDITY"))
                                     validity = v;
                                 Imap::IsCount(response, "EXISTS", exists);
                             });
    if (!opened)
        return false;
    // The tagged answer may carry it too.
    if (!validity)
        validity = Imap::CodeNumber(m_pSession->Tagged(), "UIDVALIDITY");
    if (!forCommit)
    {
        if (validity != m_nUidValidity)
        {
            // Another mailbox behind the same name: the numbers start anew.
            m_uids.clear();
            // The new mailbox's UIDs may be lower. With 900 left here and 12 as its highest,
            // ListNew would ask for 901:* and a new message 13 would be dropped.
            m_nHighestUid = 0;
        }
        m_nUidValidity = validity;
    }
    else if (validity != m_nMarkValidity)
    {
        // Under another UIDVALIDITY the same UID may belong to a different message, so deleting by
        // the marked UIDs could hit the wrong mail.
        m_pSession->LogLine(
            Said(QT_TRANSLATE_NOOP("CImapMailbox", "The mailbox is not the one listed (its "
                                                   "UIDVALIDITY went from %1 to %2): nothing is "
                                                   "deleted"),
                 {QByteArray::number(m_nMarkValidity), QByteArray::number(validity)}));
        return false;
    }
    // Replaces the running count Notice keeps with the one this opening gave, 0 if it gave none.
    // List reserves room by it and asks for no messages at 0.
    m_nExists = exists;
    return true;
}

// Keeps the message count current from what the server tells during other commands, and notes
// growth as an arrival for Arrived and ListNew.
void CImapMailbox::Notice(const CImapResponse& response)
{
    uint32_t count = 0;
    if (Imap::IsCount(response, "EXISTS", count))
    {
        // Removals have to be counted down for this to work: of 5 messages one is expunged, which
        // leaves 4, and a later EXISTS 5 then counts as an arrival. Without the countdown 5 would
        // equal 5 and the new message would go unseen.
        if (count > m_nExists)
            m_bArrived = true;
        m_nExists = count;
    }
    else if (Imap::IsCount(response, "EXPUNGE", count) && m_nExists > 0)
        --m_nExists;
}

bool CImapMailbox::IsMarked(uint32_t uid) const
{
    // The marks count only while the listing has the UIDVALIDITY they were made under. The search
    // needs m_marked in ascending order.
    return m_nMarkValidity == m_nUidValidity &&
           std::binary_search(m_marked.begin(), m_marked.end(), uid);
}

// Lists the whole mailbox again: the folders are looked for, the mailbox is opened read-only, then
// its messages are fetched from UID 1 on. Returns false when the opening or the fetch fails; an
// empty mailbox is a success with nothing added.
bool CImapMailbox::List(CMessageList& messages)
{
    FindFolders();
    if (!Open(false))
        return false;
    // A message listed before keeps its number.
    m_numbers.clear();
    // This comes after Open, which empties m_uids when the UIDVALIDITY changed: a map made earlier
    // would hand out numbers of the old mailbox.
    for (size_t i = 0; i < m_uids.size(); ++i)
        m_numbers.emplace(m_uids[i], uint32_t(i + 1));
    messages.Reserve(m_nExists);
    // An empty mailbox is not asked at all, and -1 from ListFrom stands for a failed command, as
    // distinct from 0 messages.
    const int listed = m_nExists == 0 ? 0 : ListFrom(1, messages);
    m_numbers.clear();
    // Opening the mailbox tells its message count, which Notice may have taken for an arrival.
    // Those messages are in this listing already.
    m_bArrived = false;
    if (listed >= 0)
        m_pSession->LogLine(Said(QT_TRANSLATE_NOOP("CImapMailbox", "%1 messages listed"),
                                 {QByteArray::number(listed)}));
    return listed >= 0;
}

// Adds the messages from firstUid up and returns how many, or -1 when the command failed; messages
// added before the failure stay in the list. List fills m_numbers beforehand so that known UIDs
// keep their numbers; for ListNew the map is empty and each UID taken gets the next number.
int CImapMailbox::ListFrom(uint32_t firstUid, CMessageList& messages)
{
    int listed = 0;
    const QByteArray command = "UID FETCH " + QByteArray::number(firstUid) + ":* (UID RFC822.SIZE)";
    const auto add = [&](uint32_t uid, uint64_t size)
    {
        // "n:*" names the highest UID even when that is below n.
        if (uid == 0 || uid < firstUid)
            return;
        uint32_t number;
        // Numbers are given out at the end of m_uids and stay in use for messages since gone, so
        // that a number the window holds does not come to mean another message. With 3 UIDs known,
        // a new one becomes number 4.
        if (const auto known = m_numbers.find(uid); known != m_numbers.end())
            number = known->second;
        else
        {
            m_uids.push_back(uid);
            number = uint32_t(m_uids.size());
        }
        // Raised before the test for a mark, so that a marked message counts as seen too and
        // ListNew does not ask for it again.
        m_nHighestUid = std::max(m_nHighestUid, uid);
        // What is marked is listed no more, as a POP3 server lists no
        // message marked.
        if (IsMarked(uid))
            return;
        // The size is held in 32 signed bits: one of 3 GiB is listed as 2147483647 instead of
        // turning negative.
        messages.AddTail(
            CMessageInfo(int32_t(number),
                         int32_t(std::min<uint64_t>(size, std::numeric_limits<int32_t>::max()))));
        ++listed;
    };
    m_pSession->SetQuiet(true);
    const bool positive = m_pSession->Exchange(
        {command, command},
        [&](CImapResponse& response)
        {
            uint64_t size = 0;
            if (const CImapValue* value = Imap::FetchItem(response, "RFC822.SIZE"))
                value->Number(size);
            add(Imap::Number32(Imap::FetchItem(response, "UID")), size);
        },
        [&](QByteArrayView bytes)
        {
            // Reads the plain form of a listing answer straight from its bytes. False means the
            // line was not of that form; both routes end in add, so the numbering is the same
            // either way.
            uint32_t uid = 0;
            uint64_t size = 0;
            if (!Imap::ReadListingLine(bytes, uid, size))
                return false;
            add(uid, size);
            return true;
        });
    m_pSession->SetQuiet(false);
    return positive ? listed : -1;
}

// Asks for the mailbox's message count, with its size in bytes where the server can tell it, and
// logs the two in words. Returns whether the server agreed, even if no count could be read.
bool CImapMailbox::Status()
{
    const QByteArray items =
        m_pSession->HasCapability("IMAP4rev2") || m_pSession->HasCapability("STATUS=SIZE")
            ? "(MESSAGES UIDNEXT UIDVALIDITY SIZE)"
            : "(MESSAGES UIDNEXT UIDVALIDITY)";
    const QByteArray command = "STATUS " + m_strMailbox + ' ' + items;
    // Minus one means "not told", which 0 could not, since an empty mailbox has 0 messages and 0
    // bytes. On a server without SIZE, bytes stays -1.
    qint64 messages = -1, bytes = -1;
    const bool positive = m_pSession->Exchange(
        {command, command},
        [&](CImapResponse& response)
        {
            // "* STATUS INBOX (MESSAGES 4 SIZE 723 ...)"
            if (response.values.size() < 3 || !response.values[0].IsAtom("STATUS") ||
                response.values.back().kind != CImapValue::Kind::List)
                return;
            const std::vector<CImapValue>& items = response.values.back().items;
            // The list alternates names and values, so it is walked in pairs, and a last name
            // without a value is left out. In the example above the first pair sets messages to 4
            // and the second sets bytes to 723.
            for (size_t i = 0; i + 1 < items.size(); i += 2)
            {
                bool number = false;
                const qint64 value = items[i + 1].text.toLongLong(&number);
                if (number && items[i].IsAtom("MESSAGES"))
                    messages = value;
                else if (number && items[i].IsAtom("SIZE"))
                    bytes = value;
            }
        });
    if (positive && messages >= 0)
        m_pSession->LogLine(StatusInWords(messages, bytes));
    return positive;
}

bool CImapMailbox::MessageId(uint32_t number)
{
    const uint32_t uid = UidOf(number);
    if (uid == 0)
    {
        m_pSession->LogLine(Said(QT_TRANSLATE_NOOP("CImapMailbox", "There is no message %1"),
                                 {QByteArray::number(number)}));
        return false;
    }
    const QByteArray command =
        "UID FETCH " + QByteArray::number(uid) + " (UID BODY.PEEK[HEADER.FIELDS (MESSAGE-ID)])";
    QByteArray messageId;
    const bool positive = m_pSession->Exchange(
        {command, command},
        [&](CImapResponse& response)
        {
            // A server may send FETCH data for other messages at any time, such as a change of
            // flags, so an answer counts only with the UID asked for.
            if (Imap::Number32(Imap::FetchItem(response, "UID")) != uid)
                return;
            // The item's name is given up to the point where the answer goes on with its list of
            // fields. The block is then read as a header, so a folded field is left to
            // CHeaderBlock.
            if (const CImapValue* block = Imap::FetchItem(response, "BODY[HEADER.FIELDS"))
                messageId = CHeaderBlock(block->text).Field("Message-ID").trimmed();
        });
    if (positive)
        m_pSession->LogLine(
            Said(QT_TRANSLATE_NOOP("CImapMailbox", "Message %1: UID %2, UIDVALIDITY %3, "
                                                   "Message-ID %4"),
                 {QByteArray::number(number), QByteArray::number(uid),
                  QByteArray::number(m_nUidValidity), messageId.isEmpty() ? "-" : messageId}));
    return positive;
}

bool CImapMailbox::UniqueIds(std::vector<QByteArray>& ids, int& malformed)
{
    // A UID is unique for as long as the UIDVALIDITY stays (RFC 9051
    // 2.3.1.1): the two together name a message for good.
    malformed = 0;
    // Under UIDVALIDITY 7 the message with UID 42 gets the id 7.42. A change in how this is put
    // together would make ids kept from earlier sessions match nothing.
    const QByteArray validity = QByteArray::number(m_nUidValidity) + '.';
    // ids is sized by the caller, with the message's number less one as the place. Places beyond
    // the messages listed are left as they were.
    for (size_t n = 0; n < ids.size() && n < m_uids.size(); ++n)
        ids[n] = validity + QByteArray::number(m_uids[n]);
    return m_pSession->IsOpen();
}

// Asks for a short text that changes when mail arrives, without opening the mailbox. stamp and
// messages are set only on success.
bool CImapMailbox::MailboxStamp(QByteArray& stamp, int& messages)
{
    const QByteArray command = "STATUS " + m_strMailbox + " (MESSAGES UIDNEXT UIDVALIDITY)";
    uint64_t validity = 0, next = 0, count = 0;
    const bool positive = m_pSession->Exchange(
        {command, command},
        [&](CImapResponse& response)
        {
            // * STATUS INBOX (MESSAGES 3 UIDNEXT 5 UIDVALIDITY 7)
            const std::vector<CImapValue>& v = response.values;
            if (v.size() < 3 || !v[0].IsAtom("STATUS") || v[2].kind != CImapValue::Kind::List)
                return;
            const std::vector<CImapValue>& items = v[2].items;
            for (size_t i = 0; i + 1 < items.size(); i += 2)
            {
                // The order of the items is the server's choice, so each value is placed by its
                // name; unknown names are skipped.
                uint64_t* into = items[i].IsAtom("MESSAGES")      ? &count
                                 : items[i].IsAtom("UIDNEXT")     ? &next
                                 : items[i].IsAtom("UIDVALIDITY") ? &validity
                                                                  : nullptr;
                if (into)
                    items[i + 1].Number(*into);
            }
        });
    // Neither number can be 0 in IMAP, so a 0 means the server did not tell it, and a stamp made
    // with it would compare wrongly.
    if (!positive || validity == 0 || next == 0)
        return false;
    // The example above gives the stamp "7 5" and 3 messages. A deletion leaves the stamp as it
    // is, since UIDNEXT does not go back; the count is what shows it.
    stamp = QByteArray::number(validity) + ' ' + QByteArray::number(next);
    messages = int(std::min<uint64_t>(count, std::numeric_limits<int>::max()));
    return true;
}

void CImapMailbox::DropExchanges()
{
    // Takes the transcript and throws it away. Once the connection is broken it is left in place,
    // so that what led to the break can still be read by TakeTranscript.
    if (m_pSession->IsOpen())
        m_pSession->TakeTranscript();
}

void CImapMailbox::AlsoReadFields(const QByteArrayList& names)
{
    // The names replace those of an earlier call. Each is added with a space before it, so that
    // ReadHeaders can put the whole straight after its own fields: List-Id becomes " LIST-ID".
    m_strAlsoFields.clear();
    // As atoms: a name of other characters would need quoting, and no
    // field in use has them.
    for (const QByteArray& name : names)
    {
        // The names go into a command as they are, so this also keeps out a space, a bracket or a
        // line break that would change the command. The cast is needed because isalnum is
        // undefined for a negative char.
        if (!name.isEmpty() &&
            std::all_of(name.begin(), name.end(),
                        [](char c)
                        { return std::isalnum(uchar(c)) || c == '-' || c == '_' || c == '.'; }))
            m_strAlsoFields += ' ' + name.toUpper();
    }
}

// Reads the headers of the messages in numbers, batch by batch. read gets a place in numbers, not
// a message number, with true and the header or false and an empty one. Calls come in the order of
// the server's answers, so the caller must go by the place. The numbers are expected to be
// distinct.
void CImapMailbox::ReadHeaders(const std::vector<uint32_t>& numbers,
                               const std::function<void(int, bool, const CHeaderBlock&)>& read,
                               const std::function<bool()>& goOn)
{
    const int count = int(numbers.size());
    // Rounded up, so that a last, partly filled batch counts: 250 numbers in batches of 100 would
    // make 3.
    const int batches = (count + kHeaderBatch - 1) / kHeaderBatch;
    const QByteArray items =
        " (UID BODY.PEEK[HEADER.FIELDS (" + DetailsFields() + m_strAlsoFields + ")])";
    // The batch whose answers come now (the server answers in order), its
    // UIDs with their places in numbers, and which of those came.
    int reading = -1;
    std::vector<std::pair<uint32_t, int>> current;
    std::vector<bool> came;
    const auto begin = [&](int batch)
    {
        reading = batch;
        current.clear();
        const int first = batch * kHeaderBatch;
        const int end = std::min(count, first + kHeaderBatch);
        for (int i = first; i < end; ++i)
            current.emplace_back(UidOf(numbers[size_t(i)]), i);
        // Sorted by UID for the search below, with the place in numbers carried along. Messages
        // that were never listed have UID 0 and come first; no answer matches them, so they end up
        // reported as missing.
        std::sort(current.begin(), current.end());
        came.assign(current.size(), false);
    };
    DropExchanges();
    m_pSession->SetQuiet(true);
    begin(0);
    m_pSession->Pipeline(
        batches,
        [&](int batch)
        {
            // Worked out anew from numbers instead of from current, which belongs to the batch
            // being answered: a command may be made while an earlier batch's answers are still
            // coming.
            std::vector<uint32_t> uids;
            const int first = batch * kHeaderBatch;
            for (int i = first; i < std::min(count, first + kHeaderBatch); ++i)
                if (const uint32_t uid = UidOf(numbers[size_t(i)]))
                    uids.push_back(uid);
            // A batch of messages this session never listed asks for none.
            const QByteArray set = uids.empty() ? QByteArray("0") : Imap::UidSet(std::move(uids));
            return CImapCommand{"UID FETCH " + set + items, "UID FETCH " + set + " (...)",
                                kHeaderAnswerLimit};
        },
        [&](CImapResponse& response)
        {
            const uint32_t uid = Imap::Number32(Imap::FetchItem(response, "UID"));
            const CImapValue* block = Imap::FetchItem(response, "BODY[HEADER.FIELDS");
            // Places start at 0, so the pair of this UID and 0 sorts no later than the entry
            // looked for. A UID outside the batch finds the end or another UID and is passed over.
            const auto at =
                std::lower_bound(current.begin(), current.end(), std::make_pair(uid, 0));
            if (uid == 0 || !block || at == current.end() || at->first != uid)
                return;
            const size_t place = size_t(at - current.begin());
            if (came[place])
                return;
            // Noted before read is called, so that a second answer for the same UID is dropped and
            // the batch's end does not report the message as missing.
            came[place] = true;
            read(at->second, true, CHeaderBlock(block->text));
        },
        [&](int batch, bool)
        {
            // What did not come is not on the server any more (or the
            // connection broke).
            if (batch != reading)
                begin(batch);
            // Completes the batch, so that each of its places has been reported once. If UIDs 12,
            // 15 and 19 were asked for and 15 did not come, its place gets false here.
            for (size_t place = 0; place < current.size(); ++place)
                if (!came[place])
                    read(current[place].second, false, CHeaderBlock());
            // The next batch's table must stand before its answers come. After the last batch,
            // first is at or past count, so the table is simply empty.
            begin(batch + 1);
        },
        goOn);
    m_pSession->SetQuiet(false);
    DropExchanges();
}

// Runs a fetch of a message's bytes and tells two things apart: the return value is the server's
// verdict on the command, and came is whether the body was in the answer. A UID that no longer
// exists is answered with OK and no data, so both have to be looked at.
bool CImapMailbox::FetchBody(const QByteArray& command, uint32_t uid, qsizetype answerLimit,
                             QByteArray& message, bool& came)
{
    came = false;
    m_pSession->SetQuiet(true);
    const bool positive =
        m_pSession->Exchange({command, command, answerLimit},
                             [&](CImapResponse& response)
                             {
                                 if (Imap::Number32(Imap::FetchItem(response, "UID")) != uid)
                                     return;
                                 if (const CImapValue* body = Imap::FetchItem(response, "BODY[]"))
                                 {
                                     message = body->text;
                                     came = true;
                                 }
                             });
    m_pSession->SetQuiet(false);
    return positive;
}

// Reads the beginning of a message, enough for its header and about the lines asked for, and says
// by whole whether that was all of it. On failure refusal gets the reason, except when the
// connection broke: then it is left as it was.
bool CImapMailbox::Fetch(uint32_t number, uint32_t lines, qsizetype answerLimit,
                         QByteArray& message, bool& whole, QByteArray& refusal)
{
    const uint32_t uid = UidOf(number);
    if (uid == 0)
    {
        refusal = Said(QT_TRANSLATE_NOOP("CImapMailbox", "There is no message %1"),
                       {QByteArray::number(number)});
        return false;
    }
    // IMAP counts bytes, not lines: room for the header and as many lines
    // as asked, within the limit.
    const qsizetype bytes =
        std::min<qsizetype>(answerLimit / 2, kHeaderRoom + qsizetype(lines) * kLineRoom);
    const QByteArray command = "UID FETCH " + QByteArray::number(uid) + " (UID BODY.PEEK[]<0." +
                               QByteArray::number(bytes) + ">)";
    bool came = false;
    DropExchanges();
    const bool positive = FetchBody(command, uid, answerLimit, message, came);
    if (positive && came)
    {
        // Fewer bytes than asked for means the message ended there: 5000 asked and 3200 received
        // is whole. One of exactly 5000 bytes counts as cut, since nothing shows that it ended. If
        // a cut piece holds no line break at all, the truncation leaves it empty.
        whole = message.size() < bytes;
        // A line cut at the end is no line of the message.
        if (!whole)
            message.truncate(message.lastIndexOf('\n') + 1);
    }
    else if (positive)
        refusal = Said(QT_TRANSLATE_NOOP("CImapMailbox", "The message is no longer on the server"));
    else if (m_pSession->IsOpen())
        refusal = m_pSession->LastStatus();
    DropExchanges();
    return positive && came;
}

bool CImapMailbox::Top(uint32_t number, uint32_t lines, QByteArray& exchange)
{
    const uint32_t uid = UidOf(number);
    if (uid == 0)
    {
        m_pSession->LogLine(Said(QT_TRANSLATE_NOOP("CImapMailbox", "There is no message %1"),
                                 {QByteArray::number(number)}));
        exchange = m_pSession->LastStatus() + "\r\n";
        return false;
    }
    // The header and the first lines of the text, as the server sent them.
    const qsizetype bytes = 1024 + qsizetype(lines) * kLineRoom;
    const QByteArray command = "UID FETCH " + QByteArray::number(uid) +
                               " (UID BODY.PEEK[HEADER] BODY.PEEK[TEXT]<0." +
                               QByteArray::number(bytes) + ">)";
    QByteArray header, text, answerLine;
    const bool positive = m_pSession->Exchange(
        {command, command, kHeaderAnswerLimit},
        [&](CImapResponse& response)
        {
            if (Imap::Number32(Imap::FetchItem(response, "UID")) != uid)
                return;
            answerLine = response.firstLine;
            if (const CImapValue* value = Imap::FetchItem(response, "BODY[HEADER]"))
                header = value->text;
            if (const CImapValue* value = Imap::FetchItem(response, "BODY[TEXT]"))
                text = value->text;
        });
    // As many lines as asked.
    qsizetype end = 0;
    // Moves end past one line break a turn. For two lines of "a\r\nb\r\nc" it goes to 3 and then
    // 6, which keeps "a\r\nb\r\n". Text with fewer lines is kept whole, a last line without a
    // break included.
    for (uint32_t line = 0; line < lines && end >= 0 && end < text.size(); ++line)
    {
        end = text.indexOf('\n', end);
        end = end < 0 ? text.size() : end + 1;
    }
    text.truncate(lines == 0 ? 0 : end);
    // As a POP3 exchange reads: the command, the answer's first line, the
    // message's lines, then the end.
    exchange = command + "\r\n" + (answerLine.isEmpty() ? m_pSession->LastStatus() : answerLine) +
               "\r\n" + header + text;
    // The closing answer has to begin on a line of its own, also when the text was cut in the
    // middle of a line.
    if (!exchange.endsWith('\n'))
        exchange += "\r\n";
    exchange += m_pSession->Tagged().firstLine + "\r\n";
    if (positive)
        m_pSession->LogLine(header + text);
    return positive;
}

bool CImapMailbox::KeepAlive()
{
    // NOOP also gives the server the occasion to tell of new mail, which reaches Notice through
    // the observer.
    return m_pSession->Exchange(Imap::Noop());
}

// Starts IDLE and returns whether the session now idles. On false the caller has to ask the server
// from time to time instead, for example by KeepAlive.
bool CImapMailbox::WaitForNews()
{
    if (m_bIdleRefused || !m_pSession->IsOpen())
        return false;
    if (m_pSession->StartIdle())
        return true;
    // Remembered, so that a server which does not take IDLE is not asked again at each wait.
    m_bIdleRefused = true;
    return false;
}

bool CImapMailbox::NewsWaiting()
{
    // True also for an arrival already noted during another command, for which nothing more may
    // come over the connection.
    return m_bArrived || m_pSession->NewsWaiting();
}

// Ends any idling, so a caller that wants to go on waiting has to call WaitForNews again. Ending
// it is also what lets the next command be sent.
bool CImapMailbox::Arrived()
{
    // The news that came while idling, read as IDLE ends.
    if (m_pSession->IsIdling())
        m_pSession->EndIdle();
    return m_bArrived && m_pSession->IsOpen();
}

// Adds the messages that arrived since the last listing and returns how many. It relies on List
// having set the highest UID, and on Arrived having ended IDLE before the fetch.
int CImapMailbox::ListNew(CMessageList& messages)
{
    if (!Arrived())
        return 0;
    // Cleared before the fetch, so that mail announced while it runs sets the flag again and is
    // picked up by the next call.
    m_bArrived = false;
    // With 42 as the highest UID seen this asks for 43:*. If nothing new is there the server
    // answers with 42 itself, which ListFrom drops.
    const int listed = ListFrom(m_nHighestUid + 1, messages);
    if (listed > 0)
        m_pSession->LogLine(Said(QT_TRANSLATE_NOOP("CImapMailbox", "%1 new messages listed"),
                                 {QByteArray::number(listed)}));
    // A failed fetch gives 0, the same as no new mail, so the caller cannot tell the two apart by
    // this number.
    return std::max(listed, 0);
}
