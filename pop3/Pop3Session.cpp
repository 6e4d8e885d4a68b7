// A session's exchanges: commands out, answers read within their budget
// and their size limit into the transcript, pipelined when the server can.
#include "pop3/Pop3Session.h"

#include "platform/Said.h"

#include "platform/net/LineTransport.h"

#include <QCoreApplication>
#include <QList>
#include <deque>

namespace
{
// Room at the end of a buffer that grows by doubling for count more bytes
// and the '\0' after them; where they go. Without the general insertion
// QByteArray's append goes through: an answer is written line by line.
char* Extend(QByteArray& to, qsizetype count)
{
    QByteArray::DataPointer& d = to.data_ptr();
    if (d.needsDetach() || d.freeSpaceAtEnd() < count)
        to.reserve(std::max(2 * to.size(), to.size() + count));
    char* const end = d.data() + d.size;
    end[count] = '\0';
    d.size += count;
    return end;
}

// Appends a line and its CR LF.
void AppendLine(QByteArray& to, QByteArrayView line)
{
    char* const end = Extend(to, line.size() + 2);
    if (!line.isEmpty()) // an empty line may have no bytes at all
        std::memcpy(end, line.data(), size_t(line.size()));
    end[line.size()] = '\r';
    end[line.size() + 1] = '\n';
}

void AppendBytes(QByteArray& to, QByteArrayView bytes)
{
    char* const end = Extend(to, bytes.size());
    if (!bytes.isEmpty())
        std::memcpy(end, bytes.data(), size_t(bytes.size()));
}

// The whole lines at the start of received bytes of a list that stand in
// the transcript as they came: each ended by CR LF, without a dot at its
// start (the end of the list, or one to take off), and together no more
// than room bytes.
QByteArrayView PlainLines(QByteArrayView received, qsizetype room)
{
    const char* const start = received.data();
    const char* const end = start + std::min(received.size(), std::max<qsizetype>(room, 0));
    const char* at = start;
    while (at < end && *at != '.')
    {
        const auto* lf = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        if (!lf || lf == at || lf[-1] != '\r')
            break;
        at = lf + 1;
    }
    return QByteArrayView(start, at - start);
}
} // namespace

namespace
{
const QByteArray kLineEnd = "\r\n";
constexpr char kClosedByServer[] =
    QT_TRANSLATE_NOOP("CPop3Session", "The server closed the connection");
constexpr char kCancelled[] =
    QT_TRANSLATE_NOOP("CPop3Session", "Cancelled by the user; the connection is closed");
constexpr char kOutOfStep[] =
    QT_TRANSLATE_NOOP("CPop3Session", "The server sent data that no command asked for; "
                                      "the session is out of step and the connection is "
                                      "closed");

// Of an answer too large to keep, the start that the log shows.
constexpr qsizetype kShownOfOversized = 4096;

QByteArray SizeText(qsizetype bytes)
{
    return bytes % (1024 * 1024) == 0 ? QByteArray::number(bytes / (1024 * 1024)) + " MB"
                                      : QByteArray::number(bytes / 1024) + " KB";
}

QByteArray DurationText(int ms)
{
    return ms % 1000 == 0 ? CPop3Session::Said(QT_TRANSLATE_NOOP("CPop3Session", "%1 seconds"),
                                               {QByteArray::number(ms / 1000)})
                          : QByteArray::number(ms) + " ms";
}

bool IsPositive(QByteArrayView statusLine)
{
    return !statusLine.isEmpty() && statusLine.front() == '+';
}

} // namespace

QByteArray CPop3Session::StatusLineFrom(qsizetype from) const
{
    // From the start of the answer (after the command's line) to its CR LF.
    const qsizetype end = m_strTranscript.indexOf(kLineEnd, from);
    return m_strTranscript.mid(from, end < 0 ? -1 : end - from);
}

std::optional<QList<QByteArray>> CPop3Session::Capabilities()
{
    const qsizetype start = m_strTranscript.size();
    SendCommand(Pop3::Capa());
    if (!ReadResponse(true, false))
        return std::nullopt;
    // The capability lines come after the command and status lines, and
    // before the end line.
    QList<QByteArray> lines = m_strTranscript.mid(start).split('\n');
    lines = lines.mid(2);
    while (!lines.isEmpty() && (lines.back().trimmed().isEmpty() || lines.back().trimmed() == "."))
        lines.removeLast();
    for (QByteArray& line : lines)
    {
        line = line.trimmed();
        // What the server can do before the login it can do after it (RFC
        // 2449): a pipeline later need not ask again.
        if (line.split(' ').value(0).toUpper() == "PIPELINING")
            m_bPipelining = true;
    }
    return lines;
}

void CPop3Session::Shut()
{
    m_bOpen = false;
    if (m_pTransport)
        m_pTransport->Close();
}

bool CPop3Session::InStep()
{
    if (!m_bOpen)
        return false;
    if (!m_pTransport->ReceivedUnasked())
        return true;
    LogLine(Said(kOutOfStep));
    Shut();
    return false;
}

bool CPop3Session::Exchange(const CPop3Command& command)
{
    SendCommand(command);
    return ReadResponse(command.multiLine);
}

void CPop3Session::SendCommand(const QByteArray& command)
{
    SendCommand(Pop3::FromText(command));
}

void CPop3Session::SendCommand(const CPop3Command& command)
{
    // Whatever came since the last answer would be read as this command's.
    if (!InStep())
        return;
    m_nExchangeStart = m_strTranscript.size();
    m_strTranscript += command.shown;
    m_strTranscript += kLineEnd;
    m_nAnswerLimit = command.answerLimit;

    const int64_t deadline = MonotonicMs() + m_nBudgetMs;
    if (!m_pTransport->WriteText(command.text + kLineEnd, deadline))
    {
        LogFailure(QT_TRANSLATE_NOOP("CPop3Session", "Failed to send data"),
                   m_pTransport->LastError());
        Shut();
    }
}

bool CPop3Session::ReadResponse(bool multiLine)
{
    return ReadResponse(multiLine, true);
}

bool CPop3Session::ReadResponse(bool multiLine, bool drainBuffered)
{
    bool result = false;
    if (!m_bOpen)
        return result;

    const int64_t start = MonotonicMs();
    const int64_t deadline = start + m_nBudgetMs;
    const qsizetype responseStart = m_strTranscript.size();
    bool complete = !multiLine;
    bool statusLine = true;
    // The response is built in place at the end of the transcript, each
    // line with its CR LF, so that a large answer is held once.
    //
    // A response that cannot be read to its end leaves the conversation out
    // of step: what came of it goes into the transcript, then one line says
    // why, and the session closes. An unfinished line counts as the last
    // line read, and ends with its CR LF as any other; only a connection
    // that ended before a word of the answer (gone) leaves no empty line
    // behind.
    const auto stop = [&](const QByteArray& why, bool gone)
    {
        const QByteArrayView unfinished = m_pTransport->UnfinishedLine();
        if (!unfinished.isEmpty())
            AppendLine(m_strTranscript, unfinished);
        else if (statusLine && !gone)
            m_strTranscript += kLineEnd;
        LogLine(why);
        Shut();
        return false;
    };
    do
    {
        QByteArrayView line;
        qsizetype room = m_nAnswerLimit - (m_strTranscript.size() - responseStart);
        if (multiLine && !statusLine && !complete)
        {
            // Within a list: the lines received already that stand in the
            // transcript as they came (ended by CR LF, no dot to take off)
            // go in as one piece.
            const QByteArrayView plain = PlainLines(m_pTransport->Buffered(), room);
            if (!plain.isEmpty())
            {
                AppendBytes(m_strTranscript, plain);
                m_pTransport->Consume(plain.size());
                room -= plain.size();
            }
        }
        // The clock is read only when a line has to be waited for: reading
        // a line already received takes none of the server's time.
        CLineTransport::ReadResult read = CLineTransport::ReadResult::Line;
        if (room < 0 || !m_pTransport->ReadBufferedLine(line))
        {
            const bool overdue = !m_pTransport->HasLine() && MonotonicMs() - start > m_nBudgetMs;
            read = overdue    ? CLineTransport::ReadResult::TimedOut
                   : room < 0 ? CLineTransport::ReadResult::TooLong
                              : m_pTransport->ReadLine(line, deadline, room);
        }
        switch (read)
        {
        case CLineTransport::ReadResult::TooLong:
            // The log keeps the start of it: enough to see what it was.
            if (m_strTranscript.size() - responseStart > kShownOfOversized)
            {
                m_strTranscript.truncate(responseStart + kShownOfOversized);
                m_strTranscript += kLineEnd;
            }
            LogLine(Said(QT_TRANSLATE_NOOP("CPop3Session",
                                           "The server's answer went past %1, more than any "
                                           "answer to this command; the connection is closed"),
                         {SizeText(m_nAnswerLimit)}));
            Shut();
            return false;
        case CLineTransport::ReadResult::TimedOut:
            m_outcome.NoteFailure(LoginOutcome::Failure::NoAnswer);
            return stop(
                Said(QT_TRANSLATE_NOOP("CPop3Session", "The server did not answer within %1; the "
                                                       "connection is closed"),
                     {DurationText(m_nBudgetMs)}),
                false);
        case CLineTransport::ReadResult::Cancelled:
            m_outcome.NoteFailure(LoginOutcome::Failure::Stopped);
            return stop(Said(kCancelled), false);
        case CLineTransport::ReadResult::Closed:
            m_outcome.NoteFailure(LoginOutcome::Failure::Closed);
            return stop(Said(kClosedByServer), true);
        case CLineTransport::ReadResult::Failed:
            m_outcome.NoteFailure(LoginOutcome::Failure::Closed);
            return stop(FailureText(QT_TRANSLATE_NOOP("CPop3Session", "Failed to receive data"),
                                    m_pTransport->LastError()),
                        true);
        case CLineTransport::ReadResult::SendFailed:
            // A wait also sends queued commands; their failure ends it too.
            m_outcome.NoteFailure(LoginOutcome::Failure::Closed);
            return stop(FailureText(QT_TRANSLATE_NOOP("CPop3Session", "Failed to send data"),
                                    m_pTransport->LastError()),
                        true);
        case CLineTransport::ReadResult::Line:
            break;
        }

        if (statusLine)
        {
            m_strLastStatus = line.toByteArray();
            result = IsPositive(line);
            if (multiLine && !result)
                complete = true;
            statusLine = false;
        }
        else
        {
            if (line == ".")
                complete = true;
            else if (!line.isEmpty() && line.front() == '.')
                line = line.sliced(1);
            else if (!line.isEmpty())
                complete = false;
        }
        AppendLine(m_strTranscript, line);
    } while ((drainBuffered && m_pTransport->HasBufferedInput()) || !complete);
    return result;
}

bool CPop3Session::CanPipeline()
{
    // Capabilities notes PIPELINING where the server lists it, in the
    // login's CAPA too; a server that did not list it then is asked now.
    if (!m_bPipelining && m_bOpen)
    {
        Capabilities();
        if (m_bOpen && !m_bPipelining)
            m_bPipelining = false;
    }
    return m_bPipelining.value_or(false);
}

void CPop3Session::Pipeline(int count, bool multiLine, qsizetype answerLimit,
                            const std::function<void(int, QByteArray&)>& command,
                            const std::function<void(int, bool)>& answered,
                            const std::function<bool()>& more)
{
    const CAnswerShape same{multiLine, answerLimit};
    Pipeline(
        count, [&](int) { return same; }, command, answered, more);
}

void CPop3Session::ShortenLastExchange()
{
    qsizetype end = m_strTranscript.indexOf('\n', m_nExchangeStart);
    if (end >= 0)
        end = m_strTranscript.indexOf('\n', end + 1);
    if (end >= 0)
        m_strTranscript.truncate(end + 1);
}

void CPop3Session::Pipeline(int count, const std::function<CAnswerShape(int)>& shape,
                            const std::function<void(int, QByteArray&)>& command,
                            const std::function<void(int, bool)>& answered,
                            const std::function<bool()>& more)
{
    // The commands not answered yet, one after another, each with its CR
    // LF, from unansweredStart on; where each one's text ends.
    QByteArray unanswered;
    qsizetype unansweredStart = 0;
    std::deque<qsizetype> ends;
    std::deque<CAnswerShape> shapes;
    int next = 0;
    int done = 0;
    if (!InStep())
        return;
    while (m_bOpen)
    {
        // The window is topped up once half of it has been answered: one
        // send for many commands rather than one for each answer.
        const qsizetype unansweredBytes = unanswered.size() - unansweredStart;
        if (unansweredBytes <= kPipelineWindowBytes / 2 && next < count)
        {
            // Room first: what has been answered goes.
            unanswered.remove(0, unansweredStart);
            for (qsizetype& end : ends)
                end -= unansweredStart;
            unansweredStart = 0;
            const qsizetype queued = unanswered.size();
            while (next < count && unanswered.size() < kPipelineWindowBytes && more())
            {
                shapes.push_back(shape(next));
                command(next++, unanswered);
                ends.push_back(unanswered.size());
                AppendBytes(unanswered, kLineEnd);
            }
            m_pTransport->Queue(QByteArrayView(unanswered).sliced(queued));
        }
        if (ends.empty())
            break;
        if (!m_pTransport->SendQueued())
        {
            LogFailure(QT_TRANSLATE_NOOP("CPop3Session", "Failed to send data"),
                       m_pTransport->LastError());
            Shut();
            break;
        }
        const QByteArrayView oldest =
            QByteArrayView(unanswered).sliced(unansweredStart, ends.front() - unansweredStart);
        m_nExchangeStart = m_strTranscript.size();
        AppendLine(m_strTranscript, oldest);
        m_nAnswerLimit = shapes.front().answerLimit;
        // Only this answer: the next ones may be in the buffer already.
        const bool positive = ReadResponse(shapes.front().multiLine, false);
        unansweredStart = ends.front() + kLineEnd.size();
        ends.pop_front();
        shapes.pop_front();
        answered(done++, positive);
    }
}

void CPop3Session::LogLine(const QByteArray& text)
{
    m_strLastStatus = text;
    m_strTranscript += text;
    m_strTranscript += kLineEnd;
}

QByteArray CPop3Session::FailureText(const char* text, const CNetError& error)
{
    if (error.kind == CNetError::Kind::Cancelled)
        return Said(kCancelled);
    QByteArray line = Said(text);
    line += ": " + QByteArray::number(static_cast<qulonglong>(error.code));
    if (!error.text.isEmpty())
        line += " : (" + error.text + ")";
    return line;
}

QByteArray CPop3Session::Said(const char* text, std::initializer_list<QByteArrayView> args)
{
    return SaidIn("CPop3Session", text, args);
}

void CPop3Session::LogFailure(const char* text, const CNetError& error)
{
    LogLine(FailureText(text, error));
}

