// A session's exchanges: commands under tags of the session's own, one at
// a time or pipelined, their answers read within the budget and their
// limits; IDLE and APPEND.
#include "imap/ImapSession.h"

#include "platform/Said.h"
#include "platform/net/LineTransport.h"
#include "platform/net/Wait.h"

#include <deque>

QByteArray CImapSession::Said(const char* text, std::initializer_list<QByteArrayView> args)
{
    return SaidIn("CImapSession", text, args);
}

// The text also becomes LastStatus, so a note of failure logged after the last tagged answer is
// what a caller then finds as the reason.
void CImapSession::LogLine(const QByteArray& text)
{
    m_strLastStatus = text;
    m_strTranscript += text;
    m_strTranscript += kLineEnd;
}


// The reason is logged before the transport is closed. With m_bOpen false, Exchange, StartIdle and
// Append return false without sending anything.
void CImapSession::Fail(const QByteArray& why)
{
    LogLine(why);
    m_pTransport->Close();
    m_bOpen = false;
}

// Returns false so that a login step can log the reason, close the session and leave in one return
// statement.
bool CImapSession::GiveUp(const QByteArray& why)
{
    Fail(why);
    return false;
}

bool CImapSession::HasCapability(QByteArrayView capability) const
{
    for (const QByteArray& offered : m_capabilities)
        if (offered.compare(capability, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A server that lists only IMAP4rev2 gives true here for "MOVE" or "IDLE", though HasCapability
// gives false for both. An extension outside the table counts only when the server names it.
bool CImapSession::Offers(QByteArrayView extension) const
{
    // What RFC 9051 took into the base protocol from the extensions.
    static const QByteArrayView kRev2Base[] = {"MOVE",      "UIDPLUS",     "IDLE",     "SASL-IR",
                                               "NAMESPACE", "SPECIAL-USE", "UNSELECT", "ENABLE",
                                               "ESEARCH",   "LITERAL-",    "BINARY"};
    if (HasCapability(extension))
        return true;
    if (!HasCapability("IMAP4rev2"))
        return false;
    for (const QByteArrayView base : kRev2Base)
        if (base.compare(extension, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Exchange does not hand the list back: Observe stores it in m_capabilities while the answers are
// read. An OK with no list stored is therefore still a false.
bool CImapSession::AskCapabilities()
{
    return Exchange(Imap::Capability()) && !m_capabilities.isEmpty();
}

void CImapSession::Observe(const CImapResponse& response)
{
    // "* CAPABILITY ..." or a status with a [CAPABILITY ...] code.
    const QByteArray code = Imap::Code(response);
    if (code.startsWith("CAPABILITY ") || code.startsWith("capability "))
    {
        // 11 is the length of "CAPABILITY " with its space. "CAPABILITY IMAP4rev1 IDLE" becomes
        // the two entries IMAP4rev1 and IDLE; simplified() folds runs of spaces, so the split
        // gives no empty entries between them.
        m_capabilities = code.sliced(11).simplified().split(' ');
        return;
    }
    if (response.values.size() >= 1 && response.values[0].IsAtom("CAPABILITY"))
    {
        // A new list replaces the old one, since a server may offer other things after STARTTLS or
        // the login. Item 0 is the word CAPABILITY itself, so the copying starts at 1.
        m_capabilities.clear();
        for (size_t i = 1; i < response.values.size(); ++i)
            if (response.values[i].kind == CImapValue::Kind::Atom)
                m_capabilities.append(response.values[i].text);
    }
}

// Each round asks the reader first, then moves what the transport has buffered into it, and waits
// on the network only when both have nothing more to give.
bool CImapSession::ReadAnswer(CImapResponse& response, qsizetype limit,
                              const CImapResponseReader::Take& take)
{
    m_reader.SetLimit(limit);
    // One deadline covers the whole answer, not each receive, so a server that trickles single
    // bytes cannot stretch the wait.
    int64_t deadline = MonotonicMs() + m_nBudgetMs;
    for (;;)
    {
        // One receive can bring several answers. Those still in the reader must come out before
        // any waiting, or the session would wait for bytes it already holds.
        switch (m_reader.Next(response, take))
        {
        case CImapResponseReader::Result::Taken:
            // Each answer has the budget from the one before.
            deadline = MonotonicMs() + m_nBudgetMs;
            continue;
        case CImapResponseReader::Result::Response:
            // The answer's first line, for the log: a literal's bytes
            // are no reading for a person.
            if (!m_bQuiet || response.kind != CImapResponse::Kind::Untagged)
            {
                m_strTranscript += response.firstLine;
                m_strTranscript += kLineEnd;
            }
            return true;
        case CImapResponseReader::Result::Failed:
            // The reader reads nothing more after a failure, so the place where the next answer
            // starts is lost and the connection cannot be used further.
            Fail(m_reader.Problem().toUtf8() +
                 Said(QT_TRANSLATE_NOOP("CImapSession", "; the connection is closed")));
            return false;
        case CImapResponseReader::Result::NeedMore:
            break;
        }
        const QByteArrayView buffered = m_pTransport->Buffered();
        // The view does not own its bytes, so they are copied into the reader before Consume lets
        // the transport drop them.
        m_reader.Append(buffered);
        m_pTransport->Consume(buffered.size());
        if (!buffered.isEmpty())
            continue;
        switch (m_pTransport->ReceiveMore(deadline))
        {
        // This leaves only the switch. The next round finds the new bytes in the transport's
        // buffer and passes them to the reader.
        case CLineTransport::ReadResult::Line:
            break;
        case CLineTransport::ReadResult::TimedOut:
            m_outcome.NoteFailure(LoginOutcome::Failure::NoAnswer);
            Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "The server did not answer in time; "
                                                        "the connection is closed")));
            return false;
        case CLineTransport::ReadResult::Cancelled:
            m_outcome.NoteFailure(LoginOutcome::Failure::Stopped);
            Fail(Said(QT_TRANSLATE_NOOP("CImapSession",
                                        "Cancelled by the user; the connection is closed")));
            return false;
        case CLineTransport::ReadResult::Closed:
            m_outcome.NoteFailure(LoginOutcome::Failure::Closed);
            Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "The server closed the connection")));
            return false;
        default:
            m_outcome.NoteFailure(LoginOutcome::Failure::Closed);
            Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "Failed to receive data: %1"),
                      {m_pTransport->LastError().text}));
            return false;
        }
    }
}

// Gives a1, a2, a3 and so on. A fresh tag for each command lets ReadTagged tell its answer from
// one meant for another command.
QByteArray CImapSession::NextTag()
{
    return 'a' + QByteArray::number(m_nNextTag++);
}

// Each write has a full budget of its own, apart from that of the answer. A failed write may have
// sent part of a command, so the session is closed instead of being used on.
bool CImapSession::SendRaw(const QByteArray& bytes)
{
    if (!m_pTransport->WriteText(bytes, MonotonicMs() + m_nBudgetMs))
    {
        Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "Failed to send data: %1"),
                  {m_pTransport->LastError().text}));
        return false;
    }
    return true;
}

// The transcript gets the shown form and the wire gets the text; they must not be swapped, as the
// text may hold a password. Logging comes first, so a note about a failed write follows its
// command.
bool CImapSession::Send(const QByteArray& tag, const CImapCommand& command)
{
    m_strTranscript += tag + ' ' + command.shown + kLineEnd;
    return SendRaw(tag + ' ' + command.text + kLineEnd);
}

// False has two meanings: the server answered something other than OK and the session is still
// usable, or the session was closed on the way. Callers that must tell them apart look at m_bOpen,
// as Pipeline does.
bool CImapSession::ReadTagged(const QByteArray& tag, qsizetype limit, const UntaggedSink& sink,
                              const CImapResponseReader::Take& take)
{
    CImapResponse response;
    while (ReadAnswer(response, limit, take))
    {
        switch (response.kind)
        {
        case CImapResponse::Kind::Tagged:
            if (response.tag != tag)
                continue;
            // The response is moved from here, so what follows works on m_tagged.
            m_tagged = std::move(response);
            Observe(m_tagged);
            // With tag a7, the line "a7 OK done" leaves "OK done".
            m_strLastStatus = m_tagged.firstLine.sliced(tag.size()).trimmed();
            return Imap::StatusWord(m_tagged) == "OK";
        case CImapResponse::Kind::Untagged:
            // The session and the observer look first, because the sink may move the values out of
            // the response.
            Observe(response);
            if (m_observer)
                m_observer(response);
            if (sink)
                sink(response);
            else
                m_untagged.push_back(std::move(response));
            break;
        case CImapResponse::Kind::Continuation:
            // No command of ours waits for one here: a server that asks
            // for more would wait for ever.
            Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "The server asked for more of a whole "
                                                        "command; the connection is closed")));
            return false;
        }
    }
    return false;
}

bool CImapSession::Exchange(const CImapCommand& command)
{
    return Exchange(command, {});
}

bool CImapSession::Exchange(const CImapCommand& command, const UntaggedSink& sink,
                            const CImapResponseReader::Take& take)
{
    // Cleared even when the command is not sent, so Untagged() does not show an earlier command's
    // answers as this one's.
    m_untagged.clear();
    if (!m_bOpen || (IsIdling() && !EndIdle()))
        return false;
    const QByteArray tag = NextTag();
    return Send(tag, command) && ReadTagged(tag, command.answerLimit, sink, take);
}

// Works as a sliding window: fill it with commands, send them in one write, read the oldest one's
// tagged answer, then refill the room it leaves.
void CImapSession::Pipeline(int count, const std::function<CImapCommand(int)>& command,
                            const UntaggedSink& sink,
                            const std::function<void(int, bool)>& answered,
                            const std::function<bool()>& more)
{
    m_untagged.clear();
    if (IsIdling() && !EndIdle())
        return;
    // A command sent and not yet answered. Its size is kept to give the room back later, and its
    // limit because command(i) is asked only once.
    struct Waiting
    {
        QByteArray tag;
        int index;
        qsizetype bytes;
        qsizetype limit;
    };
    std::deque<Waiting> waiting;
    qsizetype unanswered = 0;
    int next = 0;
    bool stopped = false;
    while (m_bOpen && (next < count || !waiting.empty()))
    {
        // As many commands as the window holds, in one write.
        QByteArray out;
        // The sum is tested before a command is added: with 16000 bytes unanswered a 600-byte
        // command still joins, making 16600, and the next one waits.
        while (!stopped && next < count && (waiting.empty() || unanswered < kPipelineWindowBytes))
        {
            // A no stops new commands only. Those already taken are still sent and their answers
            // read; the ones never asked for get no call of answered.
            if (!more())
            {
                stopped = true;
                break;
            }
            const CImapCommand c = command(next);
            const QByteArray tag = NextTag();
            const QByteArray line = tag + ' ' + c.text + kLineEnd;
            m_strTranscript += tag + ' ' + c.shown + kLineEnd;
            out += line;
            unanswered += line.size();
            waiting.push_back({tag, next++, line.size(), c.answerLimit});
        }
        if (!out.isEmpty() && !SendRaw(out))
            break;
        // Needed when more() says no with nothing outstanding: next is still below count, so the
        // loop would otherwise never end.
        if (waiting.empty())
            break;
        // A copy, because its size and index are used after pop_front has removed the entry.
        const Waiting oldest = waiting.front();
        const bool ok = ReadTagged(oldest.tag, oldest.limit, sink);
        // The oldest entry is still in the queue here, so it is reported as failed with the rest.
        // When the session is open, a refusal counts for its own command alone and the pipeline
        // goes on.
        if (!m_bOpen)
        {
            // The answers still awaited will not come.
            for (const Waiting& w : waiting)
                answered(w.index, false);
            return;
        }
        waiting.pop_front();
        unanswered -= oldest.bytes;
        answered(oldest.index, ok);
    }
}

bool CImapSession::StartIdle()
{
    if (!m_bOpen || !Offers("IDLE"))
        return false;
    if (IsIdling())
        return true;
    const QByteArray tag = NextTag();
    // Marks where the transcript stood. SendRaw logs no command, and on success the go-ahead's
    // line is cut off again; after a refusal or failure the lines stay.
    const qsizetype logged = m_strTranscript.size();
    if (!SendRaw(tag + " IDLE\r\n"))
        return false;
    // Untagged news may come before the go-ahead.
    const bool quiet = std::exchange(m_bQuiet, true);
    CImapResponse response;
    bool idling = false;
    while (ReadAnswer(response, kLineAnswerLimit))
    {
        if (response.kind == CImapResponse::Kind::Continuation)
        {
            idling = true;
            break;
        }
        if (response.kind == CImapResponse::Kind::Tagged && response.tag == tag)
            break; // refused
        Observe(response);
        if (m_observer)
            m_observer(response);
    }
    m_bQuiet = quiet;
    if (idling)
    {
        m_strTranscript.truncate(logged);
        // Stored only after the go-ahead, since a non-empty tag is what makes IsIdling() true. The
        // tagged answer to IDLE comes after DONE, so EndIdle needs this tag to recognise it.
        m_strIdleTag = tag;
    }
    return idling;
}

bool CImapSession::NewsWaiting()
{
    // News can arrive in the same receive as the go-ahead and then already lies in the reader,
    // where asking the transport alone would miss it.
    return IsIdling() && (m_reader.Buffered() > 0 || m_pTransport->ReceivedUnasked());
}

bool CImapSession::EndIdle()
{
    if (!IsIdling())
        return m_bOpen;
    // The tag is cleared before DONE goes out, so the idling counts as over even if this fails,
    // and no second DONE is sent.
    const QByteArray tag = std::exchange(m_strIdleTag, QByteArray());
    const qsizetype logged = m_strTranscript.size();
    const bool quiet = std::exchange(m_bQuiet, true);
    // News still unread reaches the observer through ReadTagged. The empty sink then drops it,
    // which keeps it out of the next command's Untagged().
    const bool ended =
        SendRaw("DONE\r\n") && ReadTagged(tag, kLineAnswerLimit, [](CImapResponse&) {});
    m_bQuiet = quiet;
    if (ended)
        m_strTranscript.truncate(logged);
    return ended;
}

bool CImapSession::Append(const QByteArray& mailbox, const QByteArray& flags,
                          const QByteArray& date, const QByteArray& message)
{
    m_untagged.clear();
    if (!m_bOpen || (IsIdling() && !EndIdle()))
        return false;
    const bool nonSynchronizing = HasCapability("LITERAL+") || HasCapability("LITERAL-");
    const QByteArray tag = NextTag();
    // A message of 310 bytes gives {310+} when it may follow at once and {310} when the go-ahead
    // must come first. The count is in bytes and must match what is sent.
    const QByteArray literal =
        '{' + QByteArray::number(message.size()) + (nonSynchronizing ? "+}" : "}");
    // A full line reads: APPEND INBOX (\Seen) "04-Jan-2027 06:30:00 +0000" {310}. The mailbox goes
    // in as given, so any quoting is the caller's part. The transcript gets this line, not the
    // message.
    const QByteArray line = "APPEND " + mailbox +
                            (flags.isEmpty() ? QByteArray() : " (" + flags + ')') +
                            (date.isEmpty() ? QByteArray() : " \"" + date + '"') + ' ' + literal;
    m_strTranscript += tag + ' ' + line + kLineEnd;
    if (!SendRaw(tag + ' ' + line + kLineEnd))
        return false;
    if (!nonSynchronizing)
    {
        // The server's go-ahead for the literal, or its refusal.
        CImapResponse response;
        for (;;)
        {
            if (!ReadAnswer(response, kLineAnswerLimit))
                return false;
            if (response.kind == CImapResponse::Kind::Continuation)
                break;
            // After a refusal the message must not be sent: the server no longer expects a literal
            // and would read its lines as commands.
            if (response.kind == CImapResponse::Kind::Tagged && response.tag == tag)
            {
                m_tagged = response;
                m_strLastStatus = response.firstLine.sliced(tag.size()).trimmed();
                return false;
            }
        }
    }
    // The line end closes the command and is not counted in the literal. With no sink given,
    // untagged answers stay in Untagged().
    return SendRaw(message + kLineEnd) && ReadTagged(tag, kLineAnswerLimit, {});
}
