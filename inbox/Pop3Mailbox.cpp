// The mail session on POP3: the commands of a mailbox as POP3 spells them.
#include "inbox/Pop3Mailbox.h"

#include "mailbox/MessageList.h"
#include "mailbox/MessagePreview.h"

#include <algorithm>

namespace
{
// RFC 1939 7: a unique id is 1 to 70 characters from 0x21 to 0x7E.
constexpr qsizetype kMostUniqueIdBytes = 70;

// Space (0x20) falls outside the range, so an id cannot run on into a second word. A byte above
// 0x7F is refused whether char is signed (it is then negative) or unsigned.
bool IsUniqueId(QByteArrayView id)
{
    return !id.isEmpty() && id.size() <= kMostUniqueIdBytes &&
           std::all_of(id.begin(), id.end(), [](char c) { return c >= 0x21 && c <= 0x7e; });
}

// The lines of an exchange, without their CR LF.
QList<QByteArrayView> LinesOf(QByteArrayView exchange)
{
    QList<QByteArrayView> lines;
    // Text after the last CR LF is left out: "a\r\nb\r\nc" gives "a" and "b". The views point into
    // exchange and live no longer than its bytes.
    for (qsizetype start = 0, end; (end = exchange.indexOf("\r\n", start)) >= 0; start = end + 2)
        lines.append(exchange.sliced(start, end - start));
    return lines;
}
} // namespace

CPop3Mailbox::CPop3Mailbox(std::unique_ptr<CPop3Session> session) : m_pSession(std::move(session))
{
}

QByteArray CPop3Mailbox::LastExchange() const
{
    // fromRawData wraps the session's bytes without owning them, so whoever keeps them past the
    // next command or DropExchanges needs a deep copy, as Top makes.
    const QByteArrayView exchange = m_pSession->LastExchange();
    return QByteArray::fromRawData(exchange.data(), exchange.size());
}

void CPop3Mailbox::DropExchanges()
{
    if (m_pSession->IsOpen())
        m_pSession->ClearTranscript();
}

bool CPop3Mailbox::List(CMessageList& messages)
{
    // The exchange is parsed whether or not the answer was positive; the result alone tells the
    // caller which it was.
    const bool positive = m_pSession->Exchange(Pop3::List());
    ParseList(LastExchange(), messages);
    return positive;
}

bool CPop3Mailbox::Status()
{
    if (!m_pSession->Exchange(Pop3::Stat()))
        return false;
    // "+OK 4 723": the count and the size.
    const QList<QByteArray> words = m_pSession->LastStatus().trimmed().split(' ');
    // value() gives an empty array for a missing word, and toLongLong then sets its flag to false.
    // A short or odd answer thus logs nothing, yet the command still counts as done.
    bool count = false, size = false;
    const qint64 messages = words.value(1).toLongLong(&count);
    const qint64 bytes = words.value(2).toLongLong(&size);
    if (count && size && messages >= 0 && bytes >= 0)
        m_pSession->LogLine(StatusInWords(messages, bytes));
    return true;
}

bool CPop3Mailbox::MessageId(uint32_t number)
{
    if (!m_pSession->Exchange(Pop3::Uidl(int(number))))
        return false;
    // "+OK 4 id"
    const QList<QByteArray> words = m_pSession->LastStatus().trimmed().split(' ');
    // The split makes the id the third word, words[2]. An answer without a well-formed id is not
    // put into words, but the result stays true because the server accepted the command.
    if (words.size() >= 3 && IsUniqueId(words[2]))
        m_pSession->LogLine(UniqueIdInWords(number, words[2]));
    return true;
}

bool CPop3Mailbox::UniqueIds(std::vector<QByteArray>& ids, int& malformed)
{
    // The caller sizes ids to the number of messages beforehand. Entries that no valid line names
    // keep the value they came with.
    malformed = 0;
    if (!m_pSession->Exchange(Pop3::UidlAll()))
        return false;
    // After the command and the status line, "n id" a line, as RFC 1939
    // writes it: a message number, one space, the id. Anything else gives
    // no id, and its message counts as new.
    const QList<QByteArrayView> lines = LinesOf(m_pSession->LastExchange());
    for (qsizetype i = 2; i < lines.size(); ++i)
    {
        const QByteArrayView line = lines[i];
        if (line == ".")
            break;
        const qsizetype space = line.indexOf(' ');
        // Without a space indexOf gives -1, which first() must not get as a length; the 0 leaves
        // digits empty and the line counts as malformed.
        const QByteArrayView digits = line.first(std::max<qsizetype>(space, 0));
        // The digits are checked one by one because toLongLong would also take a sign, as in "+4".
        // It clears number itself when the value overflows.
        bool number = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(),
                                                       [](char c) { return c >= '0' && c <= '9'; });
        const qsizetype n = number ? digits.toLongLong(&number) : 0;
        const QByteArrayView id = space > 0 ? line.sliced(space + 1) : QByteArrayView();
        // With four entries in ids, "5 abc" is malformed, as is "0 abc": the range check keeps the
        // index below inside the vector.
        if (!number || n < 1 || n > qsizetype(ids.size()) || !IsUniqueId(id))
        {
            ++malformed;
            continue;
        }
        // Message numbers start at 1, so message 1 goes to ids[0]. The id is copied because the
        // view points into the transcript; a number given twice keeps the later id.
        ids[size_t(n - 1)] = id.toByteArray();
    }
    return true;
}

void CPop3Mailbox::Mark(const std::vector<uint32_t>& numbers,
                        const std::function<void(int, bool)>& marked,
                        const std::function<bool()>& goOn)
{
    // marked gets the position in numbers, not the message number. A single message goes out as a
    // plain exchange without asking goOn; more are pipelined where the server allows it.
    const int count = int(numbers.size());
    const auto dele = [&](int i) { return Pop3::Dele(int(numbers[size_t(i)])); };
    if (count == 1)
        marked(0, m_pSession->Exchange(dele(0)));
    else if (m_pSession->CanPipeline())
        m_pSession->Pipeline(
            count, false, Pop3::kLineAnswerLimit,
            [&](int i, QByteArray& to) { to += dele(i).text; }, marked, goOn);
    else
    {
        // Without pipelining, goOn is asked before each command, and a closed session ends the
        // loop, leaving the remaining messages without a call to marked.
        for (int i = 0; i < count && m_pSession->IsOpen() && goOn(); ++i)
            marked(i, m_pSession->Exchange(dele(i)));
    }
}

void CPop3Mailbox::MarkWithCopies(
    const std::vector<uint32_t>& numbers, const std::vector<uint32_t>& lines, qsizetype answerLimit,
    const std::function<void(int, bool, const QByteArray&, const QByteArray&, const QByteArray&)>&
        copied,
    const std::function<void(int, bool)>& marked, const std::function<bool()>& goOn)
{
    // Three commands a message: UIDL n, RETR n (or TOP n L), DELE n. The
    // copy's exchange reaches the log as its command and status line.
    using Shape = CPop3Session::CAnswerShape;
    // k counts commands across all messages: k / 3 is the position in numbers and k % 3 the step.
    // k = 7 is thus the copy (step 1) of the third message (position 2).
    const auto command = [&](int k) -> CPop3Command
    {
        const size_t i = size_t(k / 3);
        const int number = int(numbers[i]);
        switch (k % 3)
        {
        case 0:
            return Pop3::Uidl(number);
        case 1:
        {
            CPop3Command c =
                lines[i] == 0 ? Pop3::Retr(number, answerLimit) : Pop3::Top(number, lines[i]);
            c.answerLimit = std::min(c.answerLimit, answerLimit);
            return c;
        }
        default:
            return Pop3::Dele(number);
        }
    };
    // Carries the id from a message's UIDL answer to the copy's answer that follows it, which
    // relies on answers arriving in command order. A refused or malformed UIDL empties it, so the
    // previous message's id is not passed on.
    QByteArray id;
    const auto answered = [&](int k, bool positive)
    {
        const int i = k / 3;
        switch (k % 3)
        {
        case 0:
        {
            // "+OK n id"
            const QList<QByteArray> words = m_pSession->LastStatus().trimmed().split(' ');
            id = positive && words.size() >= 3 && IsUniqueId(words[2]) ? words[2] : QByteArray();
            break;
        }
        case 1:
            // A refusal is passed on in the server's words only while the session is open; after a
            // lost connection the last argument stays empty.
            if (positive)
                copied(i, true, id, MessageOfTopAnswer(LastExchange()), {});
            else
                copied(i, false, id, {},
                       m_pSession->IsOpen() ? m_pSession->LastStatus() : QByteArray());
            // Comes after copied, because the message was taken from the transcript's own bytes,
            // which this call cuts down.
            m_pSession->ShortenLastExchange();
            break;
        default:
            marked(i, positive);
        }
    };
    const int count = int(numbers.size()) * 3;
    // Counts the commands appended so far. At 0, 3 or 6 a message is complete and goOn is asked;
    // at 4 or 5 its remaining commands follow without asking.
    int sent = 0;
    if (m_pSession->CanPipeline())
        m_pSession->Pipeline(
            count,
            [&](int k)
            {
                // The answers differ in shape from step to step, so each command states its own
                // instead of one shape for the whole batch.
                const CPop3Command c = command(k);
                return Shape{c.multiLine, c.answerLimit};
            },
            [&](int k, QByteArray& to)
            {
                to += command(k).text;
                sent = k + 1;
            },
            answered,
            // A message's three go out together or not at all.
            [&] { return sent % 3 != 0 || goOn(); });
    else
        for (int k = 0; k < count && m_pSession->IsOpen() && (k % 3 != 0 || goOn()); ++k)
            answered(k, m_pSession->Exchange(command(k)));
}

bool CPop3Mailbox::UnmarkAll()
{
    // RSET takes back every deletion mark of this session; it works only before Commit.
    return m_pSession->Exchange(Pop3::Rset());
}

void CPop3Mailbox::ReadHeaders(const std::vector<uint32_t>& numbers,
                               const std::function<void(int, bool, const CHeaderBlock&)>& read,
                               const std::function<bool()>& goOn)
{
    // One answer in the transcript at a time: its header block (what
    // follows the command and the status line) goes to read, then the
    // exchange is dropped, unless the connection failed.
    const auto fill = [&](int i, bool positive)
    {
        QByteArrayView block;
        if (positive)
        {
            const QByteArrayView exchange = m_pSession->LastExchange();
            qsizetype start = 0;
            // Steps past two line feeds. In "TOP 1 1\r\n+OK\r\nFrom:" they are at 8 and 13, so the
            // block starts at 14. If one is missing, start becomes -1 and the block stays empty.
            for (int line = 0; line < 2 && start >= 0; ++line)
                if ((start = exchange.indexOf('\n', start)) >= 0)
                    ++start;
            if (start >= 0)
                block = exchange.sliced(start);
        }
        // The block wraps the transcript's bytes, so read has to run before DropExchanges clears
        // them.
        read(i, positive, CHeaderBlock(QByteArray::fromRawData(block.data(), block.size())));
        DropExchanges();
    };
    const bool pipelined = m_pSession->CanPipeline();
    DropExchanges();
    const int count = int(numbers.size());
    if (pipelined)
    {
        m_pSession->Pipeline(
            count, true, Pop3::TopAnswerLimit(1),
            [&](int i, QByteArray& to) { Pop3::AppendTop(to, int(numbers[size_t(i)]), 1); }, fill,
            goOn);
    }
    else
    {
        for (int i = 0; i < count && m_pSession->IsOpen() && goOn(); ++i)
            fill(i, m_pSession->Exchange(Pop3::Top(int(numbers[size_t(i)]), 1)));
    }
}

bool CPop3Mailbox::Fetch(uint32_t number, uint32_t lines, qsizetype answerLimit,
                         QByteArray& message, bool& whole, QByteArray& refusal)
{
    // message and whole are set only on a positive answer, and refusal only when the server
    // refused with the session still open; otherwise they keep the caller's values.
    CPop3Command top = Pop3::Top(int(number), lines);
    top.answerLimit = std::min(top.answerLimit, answerLimit);
    const bool positive = m_pSession->Exchange(top);
    if (positive)
    {
        message = MessageOfTopAnswer(LastExchange());
        // Fewer lines than asked for: the message ended.
        whole = BodyLineCount(message) < qsizetype(lines);
    }
    else if (m_pSession->IsOpen())
        refusal = m_pSession->LastStatus();
    // A fetch is not for the log; a failure that closed the session is.
    DropExchanges();
    return positive;
}

bool CPop3Mailbox::Top(uint32_t number, uint32_t lines, QByteArray& exchange)
{
    const bool positive = m_pSession->Exchange(Pop3::Top(int(number), lines));
    // Copied, since the session's view does not outlast the next command. It is filled after a
    // refusal too, and the exchange stays in the transcript.
    exchange = m_pSession->LastExchange().toByteArray();
    return positive;
}

void CPop3Mailbox::Retrieve(const std::vector<uint32_t>& numbers, uint32_t lines,
                            qsizetype answerLimit, const RetrievedFn& got)
{
    const auto command = [&](int i)
    {
        const int number = int(numbers[size_t(i)]);
        // lines == 0 asks for the whole message with RETR; any other value asks for the header and
        // that many body lines with TOP.
        CPop3Command c = lines == 0 ? Pop3::Retr(number, answerLimit) : Pop3::Top(number, lines);
        c.answerLimit = std::min(c.answerLimit, answerLimit);
        return c;
    };
    // One answer in memory at a time: each goes to got, then is dropped.
    const auto answered = [&](int i, bool positive)
    {
        if (positive)
            got(i, true, MessageOfTopAnswer(LastExchange()), {}, {});
        else
            got(i, false, {}, m_pSession->IsOpen() ? m_pSession->LastStatus() : QByteArray(), {});
        DropExchanges();
    };
    DropExchanges();
    // All commands of the batch share the same lines, so one answer limit fits them all. Nothing
    // asks whether to go on: only a closed session ends the run early.
    const int count = int(numbers.size());
    if (m_pSession->CanPipeline())
        m_pSession->Pipeline(
            count, true,
            lines == 0 ? answerLimit : std::min(Pop3::TopAnswerLimit(lines), answerLimit),
            [&](int i, QByteArray& to) { to += command(i).text; }, answered, [] { return true; });
    else
        for (int i = 0; i < count && m_pSession->IsOpen(); ++i)
            answered(i, m_pSession->Exchange(command(i)));
}

bool CPop3Mailbox::KeepAlive()
{
    return m_pSession->Exchange(Pop3::Noop());
}

bool CPop3Mailbox::Commit()
{
    // DELE only marks; the server removes the marked messages when it handles QUIT, so a session
    // that ends without this deletes nothing.
    return m_pSession->Exchange(Pop3::Quit());
}
