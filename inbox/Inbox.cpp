// The commands of a session on the mailbox and its messages, and its end.
// Each has the same shape: Begin, the exchange, its own effect, End.
#include "inbox/Inbox.h"

#include "mailbox/MessageList.h"
#include "mailbox/MessagePreview.h"
#include "pop3/Pop3Session.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <algorithm>

CInbox::CInbox(CSettings& settings, CMessageList& messages, IInboxHost& host)
    : m_settings(settings), m_messages(messages), m_host(host), m_signIn(settings.RefreshToken),
      m_nBudgetMs(CPop3Session::kDefaultBudgetMs)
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
    m_host.CommandEnded();
    if (--m_nCommandDepth == 0 && m_bKeepAliveDue)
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
    m_pSession->Exchange(Pop3::List());
    ParseList(m_pSession->GetTranscript(), m_messages);
    // The ledger keeps its marks: what the server holds marked it lists no
    // more, and the commit still takes it.
    m_host.RecordsChanged();
    End();
    ApplyRules();
}

void CInbox::Status()
{
    if (!Begin())
        return;
    m_pSession->Exchange(Pop3::Stat());
    End();
}

void CInbox::MessageId(int number)
{
    if (!Begin())
        return;
    m_pSession->Exchange(Pop3::Uidl(number));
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
    if (!m_bConnected || deletions.empty() || !Begin())
        return -1;
    int marked = 0;
    const auto dele = [&](int i) { return Pop3::Dele(deletions[size_t(i)].number); };
    const auto mark = [&](int i, bool positive)
    {
        if (!positive)
            return;
        const CDeletion& deletion = deletions[size_t(i)];
        if (deletion.record)
            deletion.record->MarkDeleted();
        m_ledger.Mark(deletion.number, deletion.mark);
        ++marked;
    };
    const int count = static_cast<int>(deletions.size());
    if (count == 1)
        mark(0, m_pSession->Exchange(dele(0)));
    else
    {
        const std::unique_ptr<IBatchProgress> progress =
            m_host.ShowProgress(QCoreApplication::translate("CInbox", "Delete"), count);
        const auto step = [&](int i, bool positive)
        {
            mark(i, positive);
            progress->Step();
        };
        if (m_pSession->CanPipeline())
            m_pSession->Pipeline(
                count, false, Pop3::kLineAnswerLimit,
                [&](int i, QByteArray& to) { to += dele(i).text; }, step,
                [&] { return !progress->Stopping(); });
        else
        {
            for (int i = 0; i < count && m_pSession->IsOpen() && !progress->Stopping(); ++i)
                step(i, m_pSession->Exchange(dele(i)));
        }
    }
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
    if (m_pSession->Exchange(Pop3::Rset()))
    {
        m_ledger.Clear(m_ledger.AccountId());
        for (POSITION pos = m_messages.GetHeadPosition(); pos;)
            m_messages.GetNext(pos).ClearDeleted();
        m_host.MarksChanged();
    }
    End();
}

void CInbox::Top(const CMessageInfo& record, uint32_t lines,
                 const std::function<void(const QByteArray&, const CMessagePreview&)>& show)
{
    if (!Begin())
        return;
    const CMessagePreview preview = FetchPreview(record);
    if (m_pSession->IsOpen())
    {
        m_pSession->Exchange(Pop3::Top(int(record.m_nNumber), lines));
        // While the answer is shown no exchange is under way: keep-alive ticks
        // run at once, and their flush takes the Top exchange into the log.
        const int depth = std::exchange(m_nCommandDepth, 0);
        show(m_pSession->GetTranscript(), preview);
        m_nCommandDepth = depth;
    }
    End();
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
    const int number = int(record.m_nNumber);
    // A message of the budget or less has fewer lines than half its bytes
    // (each ends with CR LF): one ask fetches it whole.
    uint32_t lines =
        record.m_nSize <= kPreviewBudget ? uint32_t(kPreviewBudget / 2) : kPreviewFirstLines;
    CMessagePreview preview;
    while (m_pSession->IsOpen())
    {
        CPop3Command top = Pop3::Top(number, lines);
        top.answerLimit = std::min(top.answerLimit, kPreviewAnswerLimit);
        if (!m_pSession->Exchange(top))
        {
            if (m_pSession->IsOpen())
            {
                // Its status line, after the command's.
                const QList<QByteArray> lines = m_pSession->GetTranscript().split('\n');
                preview.refusal = lines.value(1).trimmed().left(kMostRefusalBytes);
                m_pSession->ClearTranscript();
            }
            break;
        }
        const QByteArray message = MessageOfTopAnswer(m_pSession->GetTranscript());
        m_pSession->ClearTranscript();
        const qsizetype bodyLines = BodyLineCount(message);
        preview = ReadMessagePreview(message, bodyLines < qsizetype(lines));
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
    // One answer in the transcript: its headers go into the record, then
    // the exchange is dropped, unless the connection failed.
    const auto fill = [&](int i, bool positive)
    {
        if (positive)
            m_messages.ParseHeaders(*records[i], m_pSession->GetTranscript());
        if (m_pSession->IsOpen())
            m_pSession->ClearTranscript();
        progress->Step();
    };
    const bool pipelined = m_pSession->CanPipeline();
    if (m_pSession->IsOpen())
        m_pSession->ClearTranscript();
    if (pipelined)
    {
        m_pSession->Pipeline(
            static_cast<int>(records.size()), true, Pop3::TopAnswerLimit(1),
            [&](int i, QByteArray& to) { Pop3::AppendTop(to, records[i]->m_nNumber, 1); }, fill,
            [&] { return !progress->Stopping(); });
    }
    else
    {
        for (int i = 0; i < int(records.size()) && m_pSession->IsOpen() && !progress->Stopping();
             ++i)
            fill(i, m_pSession->Exchange(Pop3::Top(records[i]->m_nNumber, 1)));
    }
    m_host.RecordsChanged();
    // The exchanges never reach the log; but when the connection failed,
    // the failure is told there and the session ends.
    End(!m_pSession->IsOpen());
}

namespace
{
// RFC 1939 7: a unique id is 1 to 70 characters from 0x21 to 0x7E.
constexpr qsizetype kMostUniqueIdBytes = 70;

bool IsUniqueId(QByteArrayView id)
{
    return !id.isEmpty() && id.size() <= kMostUniqueIdBytes &&
           std::all_of(id.begin(), id.end(), [](char c) { return c >= 0x21 && c <= 0x7e; });
}
} // namespace

bool CInbox::UniqueIds(std::vector<QByteArray>& ids, int& malformed)
{
    malformed = 0;
    if (!Begin())
        return false;
    const bool positive = m_pSession->Exchange(Pop3::UidlAll());
    ids.assign(size_t(m_messages.GetCount()), {});
    if (positive)
    {
        // After the command and the status line, "n id" a line, as RFC
        // 1939 writes it: a message number, one space, the id. Anything
        // else gives no id, and its message counts as new.
        const QByteArray& transcript = m_pSession->GetTranscript();
        QList<QByteArrayView> lines;
        for (qsizetype start = 0, end; (end = transcript.indexOf("\r\n", start)) >= 0;
             start = end + 2)
            lines.append(QByteArrayView(transcript).sliced(start, end - start));
        // The answer follows the command and its status line.
        const qsizetype command = lines.lastIndexOf(QByteArrayView(Pop3::UidlAll().shown));
        for (qsizetype i = command + 2; command >= 0 && i < lines.size(); ++i)
        {
            const QByteArrayView line = lines[i];
            if (line == ".")
                break;
            const qsizetype space = line.indexOf(' ');
            const QByteArrayView digits = line.first(std::max<qsizetype>(space, 0));
            bool number =
                !digits.isEmpty() && std::all_of(digits.begin(), digits.end(),
                                                 [](char c) { return c >= '0' && c <= '9'; });
            const qsizetype n = number ? digits.toLongLong(&number) : 0;
            const QByteArrayView id = space > 0 ? line.sliced(space + 1) : QByteArrayView();
            if (!number || n < 1 || n > qsizetype(ids.size()) || !IsUniqueId(id))
            {
                ++malformed;
                continue;
            }
            ids[size_t(n - 1)] = id.toByteArray();
        }
    }
    End();
    return positive;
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
    m_pSession->Exchange(Pop3::Noop());
    End();
}

bool CInbox::Disconnect()
{
    if (m_bConnected && m_ledger.Pending() > 0 && !m_host.AskCommitDeletions(m_ledger.Pending()))
        return false;
    if (!Begin())
        return true;
    m_pSession->Exchange(Pop3::Quit());
    Flush();
    // The session is over whatever the answer said.
    if (m_pSession)
        Drop();
    End();
    return true;
}
