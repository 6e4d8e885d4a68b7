// The commands of a session on the mailbox and its messages, and its end.
// Each has the same shape: Begin, the exchange, its own effect, End.
#include "inbox/Inbox.h"

#include "inbox/MailSession.h"
#include "mailbox/MessageList.h"
#include "mailbox/MessagePreview.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>
#include <optional>

CInbox::CInbox(CSettings& settings, CMessageList& messages, IInboxHost& host)
    : m_settings(settings), m_messages(messages), m_host(host), m_signIn(settings.RefreshToken),
      m_nBudgetMs(kMailBudgetMs)
{
    ReloadRules();
}

CInbox::~CInbox() = default;

bool CInbox::ReadSavedSecrets(QByteArray* said)
{
    QByteArray notice = m_settings.LoadKeyringSecrets();
    // An automatic login never sends an empty password: a saved login
    // without one is as good as one that could not be read.
    if (notice.isEmpty() && m_settings.Auto != 0 && m_settings.Save != 0 &&
        !m_settings.Server.isEmpty() && AuthFromStored(m_settings.Auth) != Auth::OAuth2 &&
        m_settings.Pass.isEmpty())
        notice = QCoreApplication::translate("CInbox", "No password of %1 is saved")
                     .arg(QString::fromUtf8(m_settings.SUser + '@' + m_settings.Server))
                     .toUtf8();
    if (said)
        *said = notice;
    if (notice.isEmpty())
        return true;
    m_host.AppendLog(notice + "\r\n");
    return false;
}

bool CInbox::SwitchAccount(int index)
{
    if (index == m_settings.CurrentAccount())
        return true;
    if (m_bConnected && !Disconnect())
        return false;
    m_settings.SelectAccount(index);
    m_signIn.Forget();
    return true;
}

int CInbox::NewAccount()
{
    if (m_bConnected && !Disconnect())
        return -1;
    m_signIn.Forget();
    return m_settings.AddAccount({});
}

bool CInbox::Begin()
{
    if (!m_bConnected)
        return false;
    m_host.CommandStarted();
    ++m_nCommandDepth;
    return true;
}

void CInbox::End(bool flush)
{
    if (flush && m_pSession)
        Flush();
    // No longer under way when the host hears it ended (a check due may
    // start then).
    const bool outermost = --m_nCommandDepth == 0;
    m_host.CommandEnded();
    if (outermost && m_bKeepAliveDue)
    {
        m_bKeepAliveDue = false;
        KeepAlive();
    }
}

void CInbox::Flush()
{
    m_host.AppendLog(m_pSession->TakeTranscript());
    // A session that the connection's failure closed is of no more use:
    // back to the disconnected state, so that Connect works again.
    if (!m_pSession->IsOpen())
        Drop();
}

QByteArray CInbox::LastStatus() const
{
    return m_pSession ? m_pSession->LastStatus() : m_strLastStatus;
}

void CInbox::EndSession()
{
    if (m_pSession)
        m_strLastStatus = m_pSession->LastStatus();
    m_pSession.reset();
}

void CInbox::Drop()
{
    // What was not committed stays in the bin, noted so: the next listing
    // settles it.
    if (QString why; !FlushMarkCopies(why))
        m_host.AppendLog(why.toUtf8() + "\r\n");
    m_markCopies.clear();
    EndSession();
    m_bConnected = false;
    m_ledger.Clear();
    m_bKeepAliveDue = false;
    m_host.SessionEnded();
}

void CInbox::List()
{
    if (!Begin())
        return;
    m_host.RecordsEmptying();
    m_messages.RemoveAll(); // the window lets go of its rows first
    m_pSession->List(m_messages);
    // The ledger keeps its marks: what the server holds marked it lists no
    // more, and the commit still takes it.
    m_host.RecordsChanged();
    if (std::exchange(m_bBinToReconcile, false))
        ReconcileBin();
    End();
    ApplyRules();
}

void CInbox::Status()
{
    if (!Begin())
        return;
    m_pSession->Status();
    End();
}

void CInbox::MessageId(int number)
{
    if (!Begin())
        return;
    m_pSession->MessageId(uint32_t(number));
    End();
}

bool CInbox::Delete(std::vector<CMessageInfo*> records)
{
    // One goes out as it is, so that the server's word on a message marked
    // already reaches the log; of several, only the unmarked ones.
    if (records.size() > 1)
        std::erase_if(records, [](const CMessageInfo* record) { return record->m_bDeleted; });
    std::vector<CDeletion> deletions;
    deletions.reserve(records.size());
    for (CMessageInfo* record : records)
        deletions.push_back({record->m_nNumber, record, {}});
    return SendDeletions(deletions) >= 0;
}

int CInbox::SendDeletions(const std::vector<CDeletion>& deletions)
{
    if (deletions.empty() || !Begin())
        return -1;
    int marked = 0;
    // Where the server holds the marks, each message's copy for the bin is
    // read as its mark goes out, in the same pipeline: the commit then
    // waits for nothing but its flush. What could not be copied now is
    // copied again before the commit.
    const bool copying = m_pSession->MarksOnServer();
    std::vector<std::optional<CBinCopy>> copies(copying ? deletions.size() : 0);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto mark = [&](int i, bool positive)
    {
        const CDeletion& deletion = deletions[size_t(i)];
        std::optional<CBinCopy> copy;
        if (copying)
            copy.swap(copies[size_t(i)]);
        if (!positive)
        {
            if (copy)
                m_bin.Remove(*copy);
            return;
        }
        if (deletion.record)
            deletion.record->MarkDeleted();
        m_ledger.Mark(deletion.number, deletion.mark);
        if (copy)
            m_markCopies[deletion.number] = std::move(*copy);
        ++marked;
    };
    const auto copied = [&](int i, bool positive, const QByteArray& id, const QByteArray& message,
                            const QByteArray&)
    {
        if (!positive)
            return;
        const CDeletion& deletion = deletions[size_t(i)];
        CBinCopy copy =
            NewBinCopy(deletion.mark, id, message,
                       deletion.record && BinLinesOf(deletion.record->m_nSize) != 0, now);
        if (deletion.record)
            copy.size = deletion.record->m_nSize;
        if (!std::exchange(m_bMarkCopiesUnflushed, true))
            m_bin.BeginBatch();
        if (QString why; m_bin.Keep(copy, message, why))
            copies[size_t(i)] = std::move(copy);
    };
    if (copying)
        ReadBinLimits();
    std::vector<uint32_t> numbers, lines;
    numbers.reserve(deletions.size());
    for (const CDeletion& deletion : deletions)
    {
        numbers.push_back(deletion.number);
        lines.push_back(deletion.record ? BinLinesOf(deletion.record->m_nSize) : 0);
    }
    const auto send =
        [&](const std::function<void(int, bool)>& marked, const std::function<bool()>& goOn)
    {
        if (copying)
            m_pSession->MarkWithCopies(numbers, lines, 2 * m_binLimits.mostMessageBytes, copied,
                                       marked, goOn);
        else
            m_pSession->Mark(numbers, marked, goOn);
    };
    const int count = static_cast<int>(deletions.size());
    if (count == 1)
        send(mark, [] { return true; });
    else
    {
        const std::unique_ptr<IBatchProgress> progress =
            m_host.ShowProgress(QCoreApplication::translate("CInbox", "Delete"), count);
        send(
            [&](int i, bool positive)
            {
                mark(i, positive);
                progress->Step();
            },
            [&] { return !progress->Stopping(); });
    }
    // A copy read whose mark never went out is of no use.
    for (const std::optional<CBinCopy>& copy : copies)
        if (copy)
            m_bin.Remove(*copy);
    // A refused one alone leaves the records as they were; after several,
    // the window's title, which showed the progress, gets its total back.
    if (marked > 0 || count > 1)
        m_host.MarksChanged();
    End();
    return marked;
}

void CInbox::Reset()
{
    if (!Begin())
        return;
    if (m_pSession->UnmarkAll())
    {
        DropMarkCopies();
        m_ledger.Clear(m_ledger.AccountId());
        for (POSITION pos = m_messages.GetHeadPosition(); pos;)
            m_messages.GetNext(pos).ClearDeleted();
        m_host.MarksChanged();
    }
    End();
}

bool CInbox::ReadForViewer(const CMessageInfo& record, uint32_t lines, QByteArray& exchange,
                           CMessagePreview& preview)
{
    preview = FetchPreview(record);
    if (!m_pSession->IsOpen())
        return false;
    m_pSession->Top(record.m_nNumber, lines, exchange);
    return true;
}

void CInbox::Top(const CMessageInfo& record, uint32_t lines,
                 const std::function<void(const QByteArray&, const CMessagePreview&)>& show)
{
    if (!Begin())
        return;
    QByteArray exchange;
    CMessagePreview preview;
    if (ReadForViewer(record, lines, exchange, preview))
    {
        // While the answer is shown no exchange is under way: keep-alive ticks
        // run at once, and their flush takes the Top exchange into the log.
        const int depth = std::exchange(m_nCommandDepth, 0);
        show(exchange, preview);
        m_nCommandDepth = depth;
    }
    End();
}

bool CInbox::Read(const CMessageInfo& record, uint32_t lines, QByteArray& exchange,
                  CMessagePreview& preview)
{
    if (!Begin())
        return false;
    const bool read = ReadForViewer(record, lines, exchange, preview) && m_pSession->IsOpen();
    End();
    return read && m_bConnected;
}

namespace
{
// Lines asked for first of a message larger than the budget: a letter's
// text usually comes first and is shorter.
constexpr uint32_t kPreviewFirstLines = 200;
// Each further ask is at most this many times the last.
constexpr uint32_t kPreviewGrowth = 8;
// The preview never asks for more than its budget: an answer of twice that
// is not what was asked for, whatever LIST said of the message's size, and
// ends the session as any answer past its limit does. The slack is for
// the lines of an honest answer that cross the budget.
constexpr qsizetype kPreviewAnswerLimit = 2 * CInbox::kPreviewBudget;
// What the page quotes of a refusal.
constexpr qsizetype kMostRefusalBytes = 512;
} // namespace

CMessagePreview CInbox::FetchPreview(const CMessageInfo& record)
{
    // A message of the budget or less has fewer lines than half its bytes
    // (each ends with CR LF): one ask fetches it whole.
    uint32_t lines =
        record.m_nSize <= kPreviewBudget ? uint32_t(kPreviewBudget / 2) : kPreviewFirstLines;
    CMessagePreview preview;
    while (m_pSession->IsOpen())
    {
        QByteArray message, refusal;
        bool whole = false;
        if (!m_pSession->Fetch(record.m_nNumber, lines, kPreviewAnswerLimit, message, whole,
                               refusal))
        {
            preview.refusal = refusal.trimmed().left(kMostRefusalBytes);
            break;
        }
        const qsizetype bodyLines = std::max<qsizetype>(1, BodyLineCount(message));
        preview = ReadMessagePreview(message, whole);
        EstimateCutAttachment(preview, message.size(), record.m_nSize);
        if (preview.whole || preview.textComplete || message.size() >= kPreviewBudget)
            break;
        // As many more lines as the budget has room for at the size of the
        // lines so far; when that is hardly more, the budget is spent.
        const qsizetype head = message.indexOf("\r\n\r\n") + 4;
        const qsizetype perLine = std::max<qsizetype>(1, (message.size() - head) / bodyLines);
        const qsizetype room = (kPreviewBudget - head) / perLine;
        if (room <= qsizetype(lines) + qsizetype(lines) / 4)
            break;
        const uint32_t next =
            uint32_t(std::min<qsizetype>(room, qsizetype(lines) * kPreviewGrowth));
        lines = next;
    }
    return preview;
}

void CInbox::Details()
{
    std::vector<CMessageInfo*> records;
    records.reserve(m_messages.GetCount());
    for (POSITION pos = m_messages.GetHeadPosition(); pos;)
        records.push_back(&m_messages.GetNext(pos));
    ReadHeaders(std::move(records));
    ApplyRules();
}

void CInbox::ReadHeaders(std::vector<CMessageInfo*> records)
{
    if (!Begin())
        return;

    const std::unique_ptr<IBatchProgress> progress = m_host.ShowProgress(
        QCoreApplication::translate("CInbox", "Details"), static_cast<int>(records.size()));
    std::vector<uint32_t> numbers;
    numbers.reserve(records.size());
    for (const CMessageInfo* record : records)
        numbers.push_back(record->m_nNumber);
    // The fields rules look at by name are kept with each record's values.
    const QByteArrayList named = RuleHeaderNames(m_ruleBook.Rules());
    m_messages.KeepFields(named);
    m_pSession->AlsoReadFields(named);
    m_pSession->ReadHeaders(
        numbers,
        [&](int i, bool positive, const CHeaderBlock& block)
        {
            if (positive)
                m_messages.SetHeaders(*records[size_t(i)], block);
            progress->Step();
        },
        [&] { return !progress->Stopping(); });
    m_host.RecordsChanged();
    // The exchanges never reach the log; but when the connection failed,
    // the failure is told there and the session ends.
    End(!m_pSession->IsOpen());
}

bool CInbox::UniqueIds(std::vector<QByteArray>& ids, int& malformed)
{
    malformed = 0;
    if (!Begin())
        return false;
    ids.assign(size_t(m_messages.GetCount()), {});
    const bool positive = m_pSession->UniqueIds(ids, malformed);
    End();
    return positive;
}

bool CInbox::MailboxStamp(QByteArray& stamp, int& messages)
{
    if (!Begin())
        return false;
    const bool stamped = m_pSession->MailboxStamp(stamp, messages);
    End();
    return stamped;
}

void CInbox::KeepAlive()
{
    if (m_nCommandDepth > 0)
    {
        // Never in the middle of an exchange: after the command.
        m_bKeepAliveDue = true;
        return;
    }
    if (!Begin())
        return;
    m_pSession->KeepAlive();
    ListArrivals();
    End();
}

void CInbox::Idle()
{
    if (!m_bConnected || m_nCommandDepth > 0 || !m_pSession)
        return;
    if (m_pSession->NewsWaiting())
    {
        if (!Begin())
            return;
        ListArrivals();
        End();
    }
    if (!m_bConnected || !m_pSession || m_nCommandDepth > 0)
        return;
    m_pSession->WaitForNews();
    // Only a failure has words for the log.
    Flush();
}

void CInbox::ListArrivals()
{
    const qsizetype before = m_messages.GetCount();
    // Details read before: the new ones' headers too.
    const bool detailed =
        before > 0 && m_messages.HasHeaders(m_messages.GetAt(m_messages.GetHeadPosition()));
    if (!m_pSession->Arrived())
        return;
    // Appended, the records keep their places: the window's rows stay
    // good until it hears of the new ones.
    const int arrived = m_pSession->ListNew(m_messages);
    m_host.RecordsChanged();
    // The listing's words before the headers', which are not for the log.
    m_host.AppendLog(m_pSession->TakeTranscript());
    if (arrived <= 0)
        return;
    if (detailed)
    {
        std::vector<CMessageInfo*> records;
        for (POSITION pos = m_messages.FindIndex(before); pos;)
            records.push_back(&m_messages.GetNext(pos));
        ReadHeaders(std::move(records));
    }
    ApplyRules();
    m_host.MessagesArrived(arrived);
}

bool CInbox::Disconnect()
{
    if (m_bConnected && m_ledger.Pending() > 0 &&
        !m_host.AskCommitDeletions(m_ledger.Pending(), m_pSession->CommitCaution()))
        return false;
    m_bCommitted = false;
    if (!Begin())
        return true;
    const int pending = m_ledger.Pending();
    std::vector<CBinCopy> kept;
    if (pending > 0 && !KeepCopies(kept))
    {
        End();
        return false;
    }
    m_bCommitted = m_pSession->Commit();
    Flush();
    // The session is over whatever the answer said.
    if (m_pSession)
        Drop();
    End();
    if (m_bCommitted && !kept.empty())
    {
        if (QString why; !m_bin.MarkCommitted(kept, why))
            m_host.AppendLog(QCoreApplication::translate("CInbox", "The bin could not note the "
                                                                   "commit: %1")
                                 .arg(why)
                                 .toUtf8() +
                             "\r\n");
        // The oldest go once the commit is out, past the limits.
        m_bin.Prune(m_binLimits, QDateTime::currentMSecsSinceEpoch());
    }
    if (pending > 0 && !m_bCommitted)
        m_host.ShowProblem(QCoreApplication::translate(
                               "CInbox", "The messages marked for deletion were not deleted: %1")
                               .arg(QString::fromUtf8(LastStatus().trimmed())));
    return true;
}
