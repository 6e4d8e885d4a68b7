// A session's connection and exchanges: the socket, TLS, the greeting,
// then commands under tags of the session's own, one at a time or
// pipelined, their answers read within the budget and their limits.
#include "imap/ImapSession.h"

#include "platform/Said.h"
#include "platform/net/LineTransport.h"
#include "platform/net/Wait.h"

#include <deque>

namespace
{
constexpr char kLineEnd[] = "\r\n";
// The greeting is a line or so; so is a CAPABILITY answer.
constexpr qsizetype kGreetingLimit = 64 * 1024;

bool IsAtomChar(char c)
{
    // RFC 9051 ATOM-CHAR, without the list and quoted specials.
    return c > 0x20 && c < 0x7f && c != '(' && c != ')' && c != '{' && c != '%' && c != '*' &&
           c != '"' && c != '\\' && c != ']';
}
} // namespace

bool Imap::Quoted(const QByteArray& text, QByteArray& quoted)
{
    if (text.contains('\r') || text.contains('\n') || text.contains('\0'))
        return false;
    quoted = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return true;
}

bool Imap::Login(const QByteArray& user, const QByteArray& password, CImapCommand& command)
{
    QByteArray quotedUser, quotedPassword;
    if (!Quoted(user, quotedUser) || !Quoted(password, quotedPassword))
        return false;
    command = {"LOGIN " + quotedUser + ' ' + quotedPassword, "LOGIN " + quotedUser + " ******"};
    return true;
}

bool Imap::MailboxName(const QByteArray& name, QByteArray& argument)
{
    if (!name.isEmpty() && std::all_of(name.begin(), name.end(), IsAtomChar))
    {
        argument = name;
        return true;
    }
    return !name.isEmpty() && Quoted(name, argument);
}

QByteArray Imap::EncodedMailboxName(const QString& name)
{
    QByteArray encoded;
    QByteArray run; // UTF-16BE of the characters that are no printable ASCII
    const auto flush = [&]
    {
        if (run.isEmpty())
            return;
        QByteArray base64 = run.toBase64(QByteArray::OmitTrailingEquals);
        base64.replace('/', ',');
        encoded += '&' + base64 + '-';
        run.clear();
    };
    for (const QChar c : name)
    {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u <= 0x7e)
        {
            flush();
            encoded += u == '&' ? QByteArray("&-") : QByteArray(1, char(u));
            continue;
        }
        run += char(u >> 8);
        run += char(u & 0xff);
    }
    flush();
    return encoded;
}

QString Imap::DecodedMailboxName(const QByteArray& name)
{
    QString decoded;
    for (qsizetype i = 0; i < name.size(); ++i)
    {
        const char c = name[i];
        if (uchar(c) >= 0x80)
            return QString::fromUtf8(name); // not modified UTF-7 at all
        if (c != '&')
        {
            decoded += QLatin1Char(c);
            continue;
        }
        const qsizetype end = name.indexOf('-', i + 1);
        if (end < 0)
            return QString::fromUtf8(name);
        if (end == i + 1)
            decoded += '&';
        else
        {
            QByteArray base64 = name.sliced(i + 1, end - i - 1);
            base64.replace(',', '/');
            const auto result =
                QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            const QByteArray& bytes = result.decoded;
            if (!result || bytes.size() % 2 != 0)
                return QString::fromUtf8(name);
            for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
                decoded += QChar(char16_t((uchar(bytes[k]) << 8) | uchar(bytes[k + 1])));
        }
        i = end;
    }
    return decoded;
}

QByteArray Imap::StatusWord(const CImapResponse& response)
{
    if (response.values.empty() || response.values.front().kind != CImapValue::Kind::Atom)
        return {};
    const QByteArray word = response.values.front().text.toUpper();
    return word == "OK" || word == "NO" || word == "BAD" || word == "BYE" || word == "PREAUTH"
               ? word
               : QByteArray();
}

QByteArray Imap::Code(const CImapResponse& response)
{
    if (StatusWord(response).isEmpty() || response.values.size() < 2)
        return {};
    const CImapValue& code = response.values[1];
    if (code.kind != CImapValue::Kind::Atom || !code.text.startsWith('[') ||
        !code.text.endsWith(']'))
        return {};
    return code.text.sliced(1, code.text.size() - 2);
}

QByteArray CImapSession::Said(const char* text, std::initializer_list<QByteArrayView> args)
{
    return SaidIn("CImapSession", text, args);
}

CImapSession::CImapSession(const QByteArray& server, uint32_t port, int budgetMs)
    : m_pTransport(std::make_unique<CLineTransport>()), m_nBudgetMs(budgetMs)
{
    if (Connect(server, port) && ReadAnswer(m_greeting, kGreetingLimit))
        Observe(m_greeting);
}

CImapSession::CImapSession(const QByteArray& server, uint32_t port, const QByteArray& user,
                           const QByteArray& password, int budgetMs, const CSecurity& security)
    : m_pTransport(std::make_unique<CLineTransport>()), m_nBudgetMs(budgetMs)
{
    if (!Connect(server, port))
        return;
    // With TLS chosen, nothing is read as the server's before the handshake
    // has succeeded and the certificate has been accepted.
    if (security.mode == Security::Tls && !Secure(server, port, security.trusted))
        return;
    if (!ReadAnswer(m_greeting, kGreetingLimit))
        return;
    Observe(m_greeting);
    const QByteArray greeting = Imap::StatusWord(m_greeting);
    if (greeting != "OK" && greeting != "PREAUTH")
    {
        Fail(Said(QT_TRANSLATE_NOOP("CImapSession",
                                    "The server did not greet with OK; the connection is closed")));
        return;
    }
    if (security.mode == Security::Stls)
    {
        if (m_capabilities.isEmpty() && !AskCapabilities())
            return;
        // A server that does not offer STARTTLS, or refuses it, gets no
        // login unless the user says so.
        if (!HasCapability("STARTTLS") || !StartTls(server, port, security.trusted))
        {
            if (!m_bOpen)
                return;
            m_outcome.kind = LoginOutcome::Kind::StlsRefused;
            Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "The server does not offer STARTTLS; "
                                                        "nothing more is sent and the connection "
                                                        "is closed")));
            return;
        }
        // What the server said of itself in the clear no longer counts.
        m_capabilities.clear();
    }
    if (greeting == "PREAUTH")
    {
        m_outcome.kind = LoginOutcome::Kind::LoggedIn;
        return;
    }
    if (LogIn(user, password, security) && m_bOpen)
        m_outcome.kind = LoginOutcome::Kind::LoggedIn;
}

CImapSession::~CImapSession() = default;

bool CImapSession::Connect(const QByteArray& server, uint32_t port)
{
    const int64_t deadline = MonotonicMs() + m_nBudgetMs;
    if (m_pTransport->Connect(server, port, deadline) != CLineTransport::ConnectResult::Connected)
    {
        const CNetError& error = m_pTransport->LastError();
        if (error.kind == CNetError::Kind::Cancelled)
            LogLine(Said(QT_TRANSLATE_NOOP("CImapSession", "Cancelled by the user")));
        else
            LogLine(Said(QT_TRANSLATE_NOOP("CImapSession", "Failed to connect to %1:%2: %3"),
                         {server, QByteArray::number(port), error.text}));
        return false;
    }
    m_bOpen = true;
    return true;
}

void CImapSession::LogLine(const QByteArray& text)
{
    m_strLastStatus = text;
    m_strTranscript += text;
    m_strTranscript += kLineEnd;
}

void CImapSession::Fail(const QByteArray& why)
{
    LogLine(why);
    m_pTransport->Close();
    m_bOpen = false;
}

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
        m_capabilities = code.sliced(11).simplified().split(' ');
        return;
    }
    if (response.values.size() >= 1 && response.values[0].IsAtom("CAPABILITY"))
    {
        m_capabilities.clear();
        for (size_t i = 1; i < response.values.size(); ++i)
            if (response.values[i].kind == CImapValue::Kind::Atom)
                m_capabilities.append(response.values[i].text);
    }
}

bool CImapSession::ReadAnswer(CImapResponse& response, qsizetype limit,
                              const CImapResponseReader::Take& take)
{
    m_reader.SetLimit(limit);
    int64_t deadline = MonotonicMs() + m_nBudgetMs;
    for (;;)
    {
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
            Fail(m_reader.Problem().toUtf8() +
                 Said(QT_TRANSLATE_NOOP("CImapSession", "; the connection is closed")));
            return false;
        case CImapResponseReader::Result::NeedMore:
            break;
        }
        const QByteArrayView buffered = m_pTransport->Buffered();
        m_reader.Append(buffered);
        m_pTransport->Consume(buffered.size());
        if (!buffered.isEmpty())
            continue;
        switch (m_pTransport->ReceiveMore(deadline))
        {
        case CLineTransport::ReadResult::Line:
            break;
        case CLineTransport::ReadResult::TimedOut:
            Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "The server did not answer in time; "
                                                        "the connection is closed")));
            return false;
        case CLineTransport::ReadResult::Cancelled:
            Fail(Said(QT_TRANSLATE_NOOP("CImapSession",
                                        "Cancelled by the user; the connection is closed")));
            return false;
        case CLineTransport::ReadResult::Closed:
            Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "The server closed the connection")));
            return false;
        default:
            Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "Failed to receive data: %1"),
                      {m_pTransport->LastError().text}));
            return false;
        }
    }
}

QByteArray CImapSession::NextTag()
{
    return 'a' + QByteArray::number(m_nNextTag++);
}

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

bool CImapSession::Send(const QByteArray& tag, const CImapCommand& command)
{
    m_strTranscript += tag + ' ' + command.shown + kLineEnd;
    return SendRaw(tag + ' ' + command.text + kLineEnd);
}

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
            m_tagged = std::move(response);
            Observe(m_tagged);
            m_strLastStatus = m_tagged.firstLine.sliced(tag.size()).trimmed();
            return Imap::StatusWord(m_tagged) == "OK";
        case CImapResponse::Kind::Untagged:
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
    m_untagged.clear();
    if (!m_bOpen || (IsIdling() && !EndIdle()))
        return false;
    const QByteArray tag = NextTag();
    return Send(tag, command) && ReadTagged(tag, command.answerLimit, sink, take);
}

void CImapSession::Pipeline(int count, const std::function<CImapCommand(int)>& command,
                            const UntaggedSink& sink,
                            const std::function<void(int, bool)>& answered,
                            const std::function<bool()>& more)
{
    m_untagged.clear();
    if (IsIdling() && !EndIdle())
        return;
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
        while (!stopped && next < count && (waiting.empty() || unanswered < kPipelineWindowBytes))
        {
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
        if (waiting.empty())
            break;
        const Waiting oldest = waiting.front();
        const bool ok = ReadTagged(oldest.tag, oldest.limit, sink);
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

bool CImapSession::StartTls(const QByteArray& host, uint32_t port, const QByteArray& trusted)
{
    if (!Exchange({"STARTTLS", "STARTTLS"}))
        return false;
    // Nothing may come between the go-ahead and the handshake: whatever did
    // would pass for the protected server's words after it.
    if (m_reader.Buffered() > 0 || !m_pTransport->Buffered().isEmpty() ||
        m_pTransport->ReceivedUnasked())
    {
        Fail(Said(QT_TRANSLATE_NOOP("CImapSession",
                                    "The server sent more after its go-ahead for TLS and before "
                                    "the handshake; that is refused, and the connection is "
                                    "closed")));
        return false;
    }
    return Secure(host, port, trusted);
}

bool CImapSession::Secure(const QByteArray& server, uint32_t port, const QByteArray& trusted)
{
    if (!m_pTransport->StartTls(server, MonotonicMs() + m_nBudgetMs))
    {
        Fail(m_pTransport->LastError().kind == CNetError::Kind::Cancelled
                 ? Said(QT_TRANSLATE_NOOP("CImapSession", "Cancelled by the user"))
                 : Said(QT_TRANSLATE_NOOP("CImapSession", "The TLS handshake failed: %1"),
                        {m_pTransport->LastError().text}));
        return false;
    }
    const CPeerCertificate& peer = m_pTransport->PeerCertificate();
    const QByteArray where = server + ':' + QByteArray::number(port);
    const QByteArray summary = m_pTransport->TlsSummary();
    if (peer.problem.isEmpty())
    {
        LogLine(
            Said(QT_TRANSLATE_NOOP("CImapSession", "Secured with %1; certificate checked for %2"),
                 {summary, server}));
        return true;
    }
    if (!trusted.isEmpty() && peer.fingerprint == trusted)
    {
        LogLine(Said(QT_TRANSLATE_NOOP("CImapSession",
                                       "Secured with %1; certificate trusted by you for %2 (%3)"),
                     {summary, where, peer.problem}));
        return true;
    }
    m_outcome = {LoginOutcome::Kind::CertificateRefused, peer, !trusted.isEmpty()};
    if (m_outcome.trustedCertificateChanged)
        Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "Refused the certificate of %1: it is not "
                                                    "the one you trusted for this server (%2)"),
                  {where, peer.problem}));
    else
        Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "Refused the certificate of %1: %2"),
                  {where, peer.problem}));
    return false;
}

bool CImapSession::StartIdle()
{
    if (!m_bOpen || !Offers("IDLE"))
        return false;
    if (IsIdling())
        return true;
    const QByteArray tag = NextTag();
    const qsizetype logged = m_strTranscript.size();
    if (!SendRaw(tag + " IDLE\r\n"))
        return false;
    // Untagged news may come before the go-ahead.
    const bool quiet = std::exchange(m_bQuiet, true);
    CImapResponse response;
    bool idling = false;
    while (ReadAnswer(response, kGreetingLimit))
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
        m_strIdleTag = tag;
    }
    return idling;
}

bool CImapSession::NewsWaiting()
{
    return IsIdling() && (m_reader.Buffered() > 0 || m_pTransport->ReceivedUnasked());
}

bool CImapSession::EndIdle()
{
    if (!IsIdling())
        return m_bOpen;
    const QByteArray tag = std::exchange(m_strIdleTag, QByteArray());
    const qsizetype logged = m_strTranscript.size();
    const bool quiet = std::exchange(m_bQuiet, true);
    const bool ended =
        SendRaw("DONE\r\n") && ReadTagged(tag, kGreetingLimit, [](CImapResponse&) {});
    m_bQuiet = quiet;
    if (ended)
        m_strTranscript.truncate(logged);
    return ended;
}

bool CImapSession::Append(const QByteArray& mailbox, const QByteArray& date,
                          const QByteArray& message)
{
    m_untagged.clear();
    if (!m_bOpen || (IsIdling() && !EndIdle()))
        return false;
    const bool nonSynchronizing = HasCapability("LITERAL+") || HasCapability("LITERAL-");
    const QByteArray tag = NextTag();
    const QByteArray literal =
        '{' + QByteArray::number(message.size()) + (nonSynchronizing ? "+}" : "}");
    const QByteArray line =
        "APPEND " + mailbox + (date.isEmpty() ? QByteArray() : " \"" + date + '"') + ' ' + literal;
    m_strTranscript += tag + ' ' + line + kLineEnd;
    if (!SendRaw(tag + ' ' + line + kLineEnd))
        return false;
    if (!nonSynchronizing)
    {
        // The server's go-ahead for the literal, or its refusal.
        CImapResponse response;
        for (;;)
        {
            if (!ReadAnswer(response, kGreetingLimit))
                return false;
            if (response.kind == CImapResponse::Kind::Continuation)
                break;
            if (response.kind == CImapResponse::Kind::Tagged && response.tag == tag)
            {
                m_tagged = response;
                m_strLastStatus = response.firstLine.sliced(tag.size()).trimmed();
                return false;
            }
        }
    }
    return SendRaw(message + kLineEnd) && ReadTagged(tag, kGreetingLimit, {});
}
