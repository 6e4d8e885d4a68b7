// The mail session on IMAP: the commands of a mailbox as IMAP spells them,
// every one by UID, none that sets \Seen.
#include "inbox/ImapMailbox.h"

#include "imap/ImapSession.h"
#include "mailbox/MessageInfo.h"
#include "mailbox/MessageList.h"
#include "platform/Said.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <limits>

namespace
{
// A FETCH answer's items by name ("UID", "RFC822.SIZE", "BODY[HEADER]"...).
const CImapValue* FetchItem(const CImapResponse& response, QByteArrayView name)
{
    if (response.values.size() < 3 || !response.values[1].IsAtom("FETCH") ||
        response.values[2].kind != CImapValue::Kind::List)
        return nullptr;
    const std::vector<CImapValue>& items = response.values[2].items;
    for (size_t i = 0; i + 1 < items.size(); i += 2)
    {
        const CImapValue& key = items[i];
        if (key.kind != CImapValue::Kind::Atom)
            return nullptr;
        // A section's name as sent back: BODY[HEADER.FIELDS (FROM ...)]
        // starts with what was asked.
        if (QByteArrayView(key.text)
                    .first(std::min(key.text.size(), name.size()))
                    .compare(name, Qt::CaseInsensitive) == 0 &&
            key.text.size() >= name.size())
            return &items[i + 1];
    }
    return nullptr;
}

uint32_t Number32(const CImapValue* value)
{
    uint64_t number = 0;
    if (!value || !value->Number(number) || number > std::numeric_limits<uint32_t>::max())
        return 0;
    return uint32_t(number);
}

// "* 12 EXISTS"
bool IsCount(const CImapResponse& response, QByteArrayView word, uint32_t& count)
{
    if (response.values.size() != 2 || !response.values[1].IsAtom(word))
        return false;
    count = Number32(&response.values[0]);
    return true;
}

// A code's number: "UIDVALIDITY 3857529045".
uint32_t CodeNumber(const CImapResponse& response, QByteArrayView name)
{
    const QByteArray code = Imap::Code(response);
    if (!code.startsWith(name.toByteArray() + ' '))
        return 0;
    bool ok = false;
    const qulonglong n = code.sliced(name.size() + 1).trimmed().toULongLong(&ok);
    return ok && n <= std::numeric_limits<uint32_t>::max() ? uint32_t(n) : 0;
}

// A listing's line, "* 12 FETCH (UID 57 RFC822.SIZE 2048)" or with the
// items the other way round, read without making values of it; false for
// any other shape (which is then read as any answer is).
bool ReadListingLine(QByteArrayView bytes, uint32_t& uid, uint64_t& size)
{
    qsizetype at = 2; // past "* "
    const auto number = [&](uint64_t& n)
    {
        const qsizetype start = at;
        n = 0;
        while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - start < 19)
            n = n * 10 + uint64_t(bytes[at++] - '0');
        return at > start && (at >= bytes.size() || bytes[at] < '0' || bytes[at] > '9');
    };
    const auto word = [&](QByteArrayView expected)
    {
        if (!bytes.sliced(at).startsWith(expected))
            return false;
        at += expected.size();
        return true;
    };
    uint64_t sequence = 0, id = 0;
    bool haveUid = false, haveSize = false;
    if (!number(sequence) || !word(" FETCH ("))
        return false;
    for (int item = 0; item < 2; ++item)
    {
        if (item == 1 && !word(" "))
            return false;
        if (word("UID "))
            haveUid = number(id);
        else if (word("RFC822.SIZE "))
            haveSize = number(size);
        else
            return false;
    }
    if (!haveUid || !haveSize || id > std::numeric_limits<uint32_t>::max() ||
        bytes.sliced(at) != QByteArrayView(")\r\n"))
        return false;
    uid = uint32_t(id);
    return true;
}

QByteArray Said(const char* text, std::initializer_list<QByteArrayView> args = {})
{
    return SaidIn("CImapMailbox", text, args);
}

// The fields Details asks for, as HEADER.FIELDS names them.
QByteArray DetailsFields()
{
    static const QByteArray fields = []
    {
        QByteArrayList names = DetailsFieldNames();
        names.append("Message-ID");
        return names.join(' ').toUpper();
    }();
    return fields;
}

// The preview's bytes for a number of lines: the header's room, then a
// line's room for each.
constexpr qsizetype kHeaderRoom = 16 * 1024;
constexpr qsizetype kLineRoom = 128;
} // namespace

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
    return m_strCommitFailure.isEmpty() ? m_pSession->LastStatus() : m_strCommitFailure;
}

QByteArray CImapMailbox::TakeTranscript()
{
    return m_pSession->TakeTranscript();
}

QByteArray CImapMailbox::UidSet(std::vector<uint32_t> uids)
{
    std::sort(uids.begin(), uids.end());
    QByteArray set;
    for (size_t i = 0; i < uids.size();)
    {
        size_t j = i;
        while (j + 1 < uids.size() && uids[j + 1] <= uids[j] + 1)
            ++j;
        if (!set.isEmpty())
            set += ',';
        set += QByteArray::number(uids[i]);
        if (uids[j] != uids[i])
            set += ':' + QByteArray::number(uids[j]);
        i = j + 1;
    }
    return set;
}

uint32_t CImapMailbox::UidOf(uint32_t number) const
{
    return number >= 1 && number <= m_uids.size() ? m_uids[number - 1] : 0;
}

void CImapMailbox::FindFolders()
{
    if (m_bFoldersFound || !m_pSession->IsOpen())
        return;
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
                             if (v.size() < 4 || !v[0].IsAtom("LIST") ||
                                 v[1].kind != CImapValue::Kind::List)
                                 return;
                             const QByteArray& name = v[3].text;
                             bool selectable = true;
                             for (const CImapValue& flag : v[1].items)
                             {
                                 if (flag.IsAtom("\\Trash") && m_strTrash.isEmpty())
                                     m_strTrash = name;
                                 else if (flag.IsAtom("\\Junk") && m_strJunk.isEmpty())
                                     m_strJunk = name;
                                 else if (flag.IsAtom("\\Noselect") || flag.IsAtom("\\NonExistent"))
                                     selectable = false;
                             }
                             if (selectable)
                                 m_folders.append(name);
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

bool CImapMailbox::Open(bool forCommit)
{
    const QByteArray verb = forCommit ? "SELECT " : "EXAMINE ";
    uint32_t validity = 0, exists = 0;
    const bool opened =
        m_pSession->Exchange({verb + m_strMailbox, verb + m_strMailbox},
                             [&](CImapResponse& response)
                             {
                                 if (const uint32_t v = CodeNumber(response, "UIDVALIDITY"))
                                     validity = v;
                                 IsCount(response, "EXISTS", exists);
                             });
    if (!opened)
        return false;
    // The tagged answer may carry it too.
    if (!validity)
        validity = CodeNumber(m_pSession->Tagged(), "UIDVALIDITY");
    if (!forCommit)
    {
        if (validity != m_nUidValidity)
        {
            // Another mailbox behind the same name: the numbers start anew.
            m_uids.clear();
            m_nHighestUid = 0;
        }
        m_nUidValidity = validity;
    }
    else if (validity != m_nMarkValidity)
    {
        m_pSession->LogLine(
            Said(QT_TRANSLATE_NOOP("CImapMailbox", "The mailbox is not the one listed (its "
                                                   "UIDVALIDITY went from %1 to %2): nothing is "
                                                   "deleted"),
                 {QByteArray::number(m_nMarkValidity), QByteArray::number(validity)}));
        return false;
    }
    m_nExists = exists;
    return true;
}

void CImapMailbox::Notice(const CImapResponse& response)
{
    uint32_t count = 0;
    if (IsCount(response, "EXISTS", count))
    {
        if (count > m_nExists)
            m_bArrived = true;
        m_nExists = count;
    }
    else if (IsCount(response, "EXPUNGE", count) && m_nExists > 0)
        --m_nExists;
}

bool CImapMailbox::IsMarked(uint32_t uid) const
{
    return m_nMarkValidity == m_nUidValidity &&
           std::binary_search(m_marked.begin(), m_marked.end(), uid);
}

bool CImapMailbox::List(CMessageList& messages)
{
    FindFolders();
    if (!Open(false))
        return false;
    // A message listed before keeps its number.
    m_numbers.clear();
    for (size_t i = 0; i < m_uids.size(); ++i)
        m_numbers.emplace(m_uids[i], uint32_t(i + 1));
    messages.Reserve(m_nExists);
    const int listed = m_nExists == 0 ? 0 : ListFrom(1, messages);
    m_numbers.clear();
    m_bArrived = false;
    if (listed >= 0)
        m_pSession->LogLine(Said(QT_TRANSLATE_NOOP("CImapMailbox", "%1 messages listed"),
                                 {QByteArray::number(listed)}));
    return listed >= 0;
}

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
        if (const auto known = m_numbers.find(uid); known != m_numbers.end())
            number = known->second;
        else
        {
            m_uids.push_back(uid);
            number = uint32_t(m_uids.size());
        }
        m_nHighestUid = std::max(m_nHighestUid, uid);
        // What is marked is listed no more, as a POP3 server lists no
        // message marked.
        if (IsMarked(uid))
            return;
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
            if (const CImapValue* value = FetchItem(response, "RFC822.SIZE"))
                value->Number(size);
            add(Number32(FetchItem(response, "UID")), size);
        },
        [&](QByteArrayView bytes)
        {
            uint32_t uid = 0;
            uint64_t size = 0;
            if (!ReadListingLine(bytes, uid, size))
                return false;
            add(uid, size);
            return true;
        });
    m_pSession->SetQuiet(false);
    return positive ? listed : -1;
}

bool CImapMailbox::Status()
{
    const QByteArray items =
        m_pSession->HasCapability("IMAP4rev2") || m_pSession->HasCapability("STATUS=SIZE")
            ? "(MESSAGES UIDNEXT UIDVALIDITY SIZE)"
            : "(MESSAGES UIDNEXT UIDVALIDITY)";
    const QByteArray command = "STATUS " + m_strMailbox + ' ' + items;
    return m_pSession->Exchange({command, command});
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
            if (Number32(FetchItem(response, "UID")) != uid)
                return;
            if (const CImapValue* block = FetchItem(response, "BODY[HEADER.FIELDS"))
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
    const QByteArray validity = QByteArray::number(m_nUidValidity) + '.';
    for (size_t n = 0; n < ids.size() && n < m_uids.size(); ++n)
        ids[n] = validity + QByteArray::number(m_uids[n]);
    return m_pSession->IsOpen();
}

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
                uint64_t* into = items[i].IsAtom("MESSAGES")      ? &count
                                 : items[i].IsAtom("UIDNEXT")     ? &next
                                 : items[i].IsAtom("UIDVALIDITY") ? &validity
                                                                  : nullptr;
                if (into)
                    items[i + 1].Number(*into);
            }
        });
    if (!positive || validity == 0 || next == 0)
        return false;
    stamp = QByteArray::number(validity) + ' ' + QByteArray::number(next);
    messages = int(std::min<uint64_t>(count, std::numeric_limits<int>::max()));
    return true;
}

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
        for (size_t i = 0; i < numbers.size(); ++i)
            marked(int(i), false);
        return;
    }
    m_nMarkValidity = m_nUidValidity;
    int count = 0;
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

bool CImapMailbox::UnmarkAll()
{
    m_marked.clear();
    m_pSession->LogLine(Said(QT_TRANSLATE_NOOP(
        "CImapMailbox", "Every mark for deletion is taken back; nothing was sent to the server")));
    return m_pSession->IsOpen();
}

void CImapMailbox::DropExchanges()
{
    if (m_pSession->IsOpen())
        m_pSession->TakeTranscript();
}

void CImapMailbox::ReadHeaders(const std::vector<uint32_t>& numbers,
                               const std::function<void(int, bool, const CHeaderBlock&)>& read,
                               const std::function<bool()>& goOn)
{
    const int count = int(numbers.size());
    const int batches = (count + kHeaderBatch - 1) / kHeaderBatch;
    const QByteArray items = " (UID BODY.PEEK[HEADER.FIELDS (" + DetailsFields() + ")])";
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
            std::vector<uint32_t> uids;
            const int first = batch * kHeaderBatch;
            for (int i = first; i < std::min(count, first + kHeaderBatch); ++i)
                if (const uint32_t uid = UidOf(numbers[size_t(i)]))
                    uids.push_back(uid);
            // A batch of messages this session never listed asks for none.
            const QByteArray set = uids.empty() ? QByteArray("0") : UidSet(std::move(uids));
            return CImapCommand{"UID FETCH " + set + items, "UID FETCH " + set + " (...)",
                                kHeaderAnswerLimit};
        },
        [&](CImapResponse& response)
        {
            const uint32_t uid = Number32(FetchItem(response, "UID"));
            const CImapValue* block = FetchItem(response, "BODY[HEADER.FIELDS");
            const auto at =
                std::lower_bound(current.begin(), current.end(), std::make_pair(uid, 0));
            if (uid == 0 || !block || at == current.end() || at->first != uid)
                return;
            const size_t place = size_t(at - current.begin());
            if (came[place])
                return;
            came[place] = true;
            read(at->second, true, CHeaderBlock(block->text));
        },
        [&](int batch, bool)
        {
            // What did not come is not on the server any more (or the
            // connection broke).
            if (batch != reading)
                begin(batch);
            for (size_t place = 0; place < current.size(); ++place)
                if (!came[place])
                    read(current[place].second, false, CHeaderBlock());
            begin(batch + 1);
        },
        goOn);
    m_pSession->SetQuiet(false);
    DropExchanges();
}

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
    m_pSession->SetQuiet(true);
    const bool positive =
        m_pSession->Exchange({command, command, answerLimit},
                             [&](CImapResponse& response)
                             {
                                 if (Number32(FetchItem(response, "UID")) != uid)
                                     return;
                                 if (const CImapValue* body = FetchItem(response, "BODY[]"))
                                 {
                                     message = body->text;
                                     came = true;
                                 }
                             });
    m_pSession->SetQuiet(false);
    if (positive && came)
    {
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
    const bool positive =
        m_pSession->Exchange({command, command, kHeaderAnswerLimit},
                             [&](CImapResponse& response)
                             {
                                 if (Number32(FetchItem(response, "UID")) != uid)
                                     return;
                                 answerLine = response.firstLine;
                                 if (const CImapValue* value = FetchItem(response, "BODY[HEADER]"))
                                     header = value->text;
                                 if (const CImapValue* value = FetchItem(response, "BODY[TEXT]"))
                                     text = value->text;
                             });
    // As many lines as asked.
    qsizetype end = 0;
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
    if (!exchange.endsWith('\n'))
        exchange += "\r\n";
    exchange += m_pSession->Tagged().firstLine + "\r\n";
    if (positive)
        m_pSession->LogLine(header + text);
    return positive;
}

bool CImapMailbox::KeepAlive()
{
    return m_pSession->Exchange(Imap::Noop());
}

bool CImapMailbox::WaitForNews()
{
    if (m_bIdleRefused || !m_pSession->IsOpen())
        return false;
    if (m_pSession->StartIdle())
        return true;
    m_bIdleRefused = true;
    return false;
}

bool CImapMailbox::NewsWaiting()
{
    return m_bArrived || m_pSession->NewsWaiting();
}

bool CImapMailbox::Arrived()
{
    // The news that came while idling, read as IDLE ends.
    if (m_pSession->IsIdling())
        m_pSession->EndIdle();
    return m_bArrived && m_pSession->IsOpen();
}

int CImapMailbox::ListNew(CMessageList& messages)
{
    if (!Arrived())
        return 0;
    m_bArrived = false;
    const int listed = ListFrom(m_nHighestUid + 1, messages);
    if (listed > 0)
        m_pSession->LogLine(Said(QT_TRANSLATE_NOOP("CImapMailbox", "%1 new messages listed"),
                                 {QByteArray::number(listed)}));
    return std::max(listed, 0);
}

bool CImapMailbox::CanMoveToTrash() const
{
    return m_pSession->Offers("MOVE") && !m_strTrash.isEmpty() && m_strTrash != m_strMailboxName;
}

bool CImapMailbox::Append(const QByteArray& message, int64_t receivedMs)
{
    // RFC 9051's date-time, in English whatever the user's language.
    QByteArray date;
    if (receivedMs > 0)
        date = QLocale::c()
                   .toString(QDateTime::fromMSecsSinceEpoch(receivedMs, Qt::UTC),
                             "dd-MMM-yyyy hh:mm:ss +0000")
                   .toLatin1();
    return m_pSession->Append(m_strMailbox, date, message);
}

bool CImapMailbox::CommitKeepsCopies()
{
    FindFolders();
    return CanMoveToTrash();
}

void CImapMailbox::Retrieve(
    const std::vector<uint32_t>& numbers, uint32_t lines, qsizetype answerLimit,
    const std::function<void(int, bool, const QByteArray&, const QByteArray&)>& got)
{
    // The whole message, or as many bytes as the lines take.
    const QByteArray section =
        lines == 0 ? QByteArray("BODY.PEEK[]")
                   : "BODY.PEEK[]<0." +
                         QByteArray::number(kHeaderRoom + qsizetype(lines) * kLineRoom) + '>';
    int current = 0;
    QByteArray message;
    bool came = false;
    DropExchanges();
    m_pSession->SetQuiet(true);
    m_pSession->Pipeline(
        int(numbers.size()),
        [&](int i)
        {
            const uint32_t uid = UidOf(numbers[size_t(i)]);
            const QByteArray command =
                "UID FETCH " + QByteArray::number(uid ? uid : 1) + " (UID " + section + ')';
            return CImapCommand{command, command, answerLimit};
        },
        [&](CImapResponse& response)
        {
            if (Number32(FetchItem(response, "UID")) != UidOf(numbers[size_t(current)]))
                return;
            if (CImapValue* body = const_cast<CImapValue*>(FetchItem(response, "BODY[]")))
            {
                message = std::move(body->text);
                came = true;
            }
        },
        [&](int i, bool positive)
        {
            if (positive && came && UidOf(numbers[size_t(i)]) != 0)
                got(i, true, message, {});
            else
                got(i, false, {},
                    positive ? Said(QT_TRANSLATE_NOOP("CImapMailbox",
                                                      "The message is no longer on the server"))
                             : m_pSession->LastStatus());
            message.clear();
            came = false;
            current = i + 1;
        },
        [] { return true; });
    m_pSession->SetQuiet(false);
    DropExchanges();
}

QString CImapMailbox::CommitCaution()
{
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
        committed = Open(true);
        const QByteArray set = UidSet(m_marked);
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
            const QByteArray store = "UID STORE " + set + " +FLAGS.SILENT (\\Deleted)";
            committed = m_pSession->Exchange({store, store});
            // UID EXPUNGE removes exactly these (RFC 4315); EXPUNGE alone
            // every message marked deleted, which the question told.
            const QByteArray expunge =
                m_pSession->Offers("UIDPLUS") ? "UID EXPUNGE " + set : "EXPUNGE";
            committed = committed && m_pSession->Exchange({expunge, expunge});
            if (committed)
                m_pSession->LogLine(Said(QT_TRANSLATE_NOOP("CImapMailbox", "%1 messages deleted"),
                                         {QByteArray::number(qsizetype(m_marked.size()))}));
        }
        if (committed)
            m_marked.clear();
        else
            m_strCommitFailure = m_pSession->LastStatus();
    }
    const bool loggedOut = m_pSession->Exchange(Imap::Logout());
    return committed && loggedOut;
}
