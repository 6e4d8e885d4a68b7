#include "pop3/Pop3Session.h"

#include "platform/Crypto.h"
#include "platform/SaslClient.h"
#include "platform/net/LineTransport.h"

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
const QByteArray kMaskedPass = "pass ******";
const QByteArray kClosedByServer = "The server closed the connection";
const QByteArray kCancelled = "Cancelled by the user; the connection is closed";
const QByteArray kOutOfStep = "The server sent data that no command asked for; the session is out "
                              "of step and the connection is closed";

// Of an answer too large to keep, the start that the log shows.
constexpr qsizetype kShownOfOversized = 4096;

QByteArray SizeText(qsizetype bytes)
{
    return bytes % (1024 * 1024) == 0 ? QByteArray::number(bytes / (1024 * 1024)) + " MB"
                                      : QByteArray::number(bytes / 1024) + " KB";
}

QByteArray DurationText(int ms)
{
    return ms % 1000 == 0 ? QByteArray::number(ms / 1000) + " seconds"
                          : QByteArray::number(ms) + " ms";
}

bool IsPositive(QByteArrayView statusLine)
{
    return !statusLine.isEmpty() && statusLine.front() == '+';
}

// A CR, LF or NUL in a credential would end the command early and let the
// rest reach the server as a command of its own.
bool IsSafeArgument(const QByteArray& text)
{
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}
} // namespace

CPop3Session::CPop3Session(const QByteArray& server, uint32_t port, const QByteArray& user,
                           const QByteArray& password, int budgetMs, const CSecurity& security)
    : m_nBudgetMs(budgetMs)
{
    Open(server, port, user, password, security);
}

CPop3Session::CPop3Session(std::unique_ptr<CLineTransport> connected, int budgetMs)
    : m_bOpen(true), m_bLoggedIn(true), m_pTransport(std::move(connected)), m_nBudgetMs(budgetMs)
{
}

CPop3Session::~CPop3Session() = default;

void CPop3Session::Open(const QByteArray& server, uint32_t port, const QByteArray& user,
                        const QByteArray& password, const CSecurity& security)
{
    m_bOpen = false;
    m_bLoggedIn = false;
    if (!IsSafeArgument(user) || !IsSafeArgument(password))
    {
        m_strTranscript +=
            "Refused to log in: the user name or password contains a line break or NUL character";
        m_strTranscript += kLineEnd;
        return;
    }

    auto transport = std::make_unique<CLineTransport>();
    const int64_t deadline = MonotonicMs() + m_nBudgetMs;
    switch (transport->Connect(server, port, deadline))
    {
    case CLineTransport::ConnectResult::CreateFailed:
        LogFailure("Failed to create socket", transport->LastError());
        return;
    case CLineTransport::ConnectResult::ConnectFailed:
        LogFailure("Failed to connect socket", transport->LastError());
        return;
    case CLineTransport::ConnectResult::Connected:
        break;
    }
    m_pTransport = std::move(transport);
    m_bOpen = true;

    // With TLS chosen, nothing of the login goes out before the handshake
    // has succeeded and the certificate has been accepted.
    if (security.mode == Security::Tls && !Secure(server, port, security.trusted))
        return;
    const qsizetype greetingStart = m_strTranscript.size();
    const bool greeted = ReadResponse(false);
    const QByteArray greeting = StatusLineFrom(greetingStart);
    if (security.mode == Security::Stls)
    {
        if (!AskForTls() || !Secure(server, port, security.trusted))
            return;
    }
    const bool accepted = LogIn(user, password, security.auth, security.accessToken, greeting);
    m_bLoggedIn = greeted && accepted && m_bOpen;
}

namespace
{
// The timestamp of an APOP greeting, "<...@...>" (RFC 1939), or nothing.
QByteArray ApopTimestamp(const QByteArray& greeting)
{
    const qsizetype open = greeting.lastIndexOf('<');
    const qsizetype close = open < 0 ? -1 : greeting.indexOf('>', open);
    if (close < 0)
        return {};
    const QByteArray stamp = greeting.mid(open, close - open + 1);
    return stamp.contains('@') ? stamp : QByteArray();
}

// The mechanisms of a CAPA answer's "SASL" line, in upper case.
QList<QByteArray> SaslMechanisms(const QList<QByteArray>& capabilities)
{
    for (const QByteArray& line : capabilities)
    {
        QList<QByteArray> words = line.simplified().toUpper().split(' ');
        if (words.value(0) == "SASL")
        {
            words.removeFirst();
            return words;
        }
    }
    return {};
}

constexpr char kScramSha256[] = "SCRAM-SHA-256";
constexpr char kScramSha1[] = "SCRAM-SHA-1";
// A SASL exchange that goes on longer than this is no SCRAM.
constexpr int kMostSaslRounds = 8;
// RFC 5034: an AUTH command with its initial response fits 255 octets.
constexpr qsizetype kMostAuthLine = 255;
} // namespace

bool CPop3Session::GiveUp(const QByteArray& why)
{
    LogLine(why);
    Shut();
    return false;
}

bool CPop3Session::LogIn(const QByteArray& user, const QByteArray& password, Auth auth,
                         const QByteArray& accessToken, const QByteArray& greeting)
{
    const QByteArray timestamp = ApopTimestamp(greeting);
    QByteArray mechanism;
    Auth method = auth;
    if (auth == Auth::Automatic || auth == Auth::ScramSha256)
    {
        const QList<QByteArray> offered = OfferedMechanisms();
        if (!m_bOpen)
            return false;
        const auto usable = [&offered](const char* name)
        { return offered.contains(name) && CSaslClient::Supports(name); };
        if (auth == Auth::ScramSha256)
        {
            if (!usable(kScramSha256))
                return GiveUp("The server does not offer SCRAM-SHA-256; the password is not "
                              "sent and the connection is closed");
            mechanism = kScramSha256;
        }
        else
        {
            // A server that does not know CAPA offers nothing but USER and
            // PASS.
            if (usable(kScramSha256))
                mechanism = kScramSha256;
            else if (usable(kScramSha1))
                mechanism = kScramSha1;
            method = !mechanism.isEmpty()   ? Auth::ScramSha256
                     : !timestamp.isEmpty() ? Auth::Apop
                                            : Auth::UserPass;
            LogLine("Logging in with " + (!mechanism.isEmpty()   ? mechanism
                                          : method == Auth::Apop ? QByteArray("APOP")
                                                                 : QByteArray("USER/PASS")));
        }
    }
    switch (method)
    {
    case Auth::ScramSha256:
        return LogInWithSasl(mechanism, user, password);
    case Auth::Apop:
        if (timestamp.isEmpty())
            return GiveUp("The server does not offer APOP (its greeting has no timestamp); the "
                          "password is not sent and the connection is closed");
        SendCommand(Pop3::Apop(user, Md5Hex(timestamp + password)), Pop3::Apop(user, "******"));
        return ReadResponse(false);
    case Auth::OAuth2:
        if (accessToken.isEmpty())
            return GiveUp("There is no OAuth 2.0 access token to log in with; nothing is sent and "
                          "the connection is closed");
        return LogInWithToken(user, accessToken);
    case Auth::Automatic:
    case Auth::UserPass:
        break;
    }
    SendCommand(Pop3::User(user));
    const bool userAccepted = ReadResponse(false);
    SendCommand(Pop3::Pass(password));
    return ReadResponse(false) && userAccepted;
}

bool CPop3Session::LogInWithSasl(const QByteArray& mechanism, const QByteArray& user,
                                 const QByteArray& password)
{
    CSaslClient sasl;
    if (!sasl.Start(mechanism, user, password))
        return GiveUp("Cannot log in with " + mechanism + ": " + sasl.Error() +
                      "; the connection is closed");
    QByteArray response;
    CSaslClient::Step step = sasl.Next({}, response);
    if (step == CSaslClient::Step::Failed)
        return GiveUp("Cannot log in with " + mechanism + ": " + sasl.Error() +
                      "; the connection is closed");
    StartAuth(mechanism, response.isEmpty() ? QByteArray("=") : response);
    // SCRAM's server proves in its last challenge that it knows the
    // password too; a server that accepts without that proof is not the
    // one that has the password.
    bool serverProved = step == CSaslClient::Step::Done;
    for (int round = 0; round < kMostSaslRounds; ++round)
    {
        const std::optional<QByteArray> answer = NextSaslLine();
        if (!answer)
            return false;
        const QByteArray& line = *answer;
        if (line.startsWith("+OK"))
        {
            if (serverProved)
                return true;
            return GiveUp("The server accepted the login without proving that it knows the "
                          "password; the connection is closed");
        }
        if (!line.startsWith('+'))
            return false; // refused: the answer is in the transcript
        step = sasl.Next(line.mid(1).trimmed(), response);
        if (step == CSaslClient::Step::Failed)
        {
            SendCommand(Pop3::SaslCancel());
            ReadResponse(false, false);
            return GiveUp("The login with " + mechanism + " was cancelled: " + sasl.Error() +
                          "; the connection is closed");
        }
        serverProved = step == CSaslClient::Step::Done;
        SendCommand(response, response.isEmpty() ? QByteArray() : QByteArray("******"));
    }
    return GiveUp("The server's " + mechanism + " exchange did not end; the connection is closed");
}

namespace
{
constexpr char kOAuthBearer[] = "OAUTHBEARER";
constexpr char kXOAuth2[] = "XOAUTH2";

// A user name inside the GS2 header of OAUTHBEARER (RFC 5801): "=" and ","
// written as codes.
QByteArray SaslName(const QByteArray& user)
{
    QByteArray name = user;
    return name.replace("=", "=3D").replace(",", "=2C");
}

// The client's one message of OAUTHBEARER (RFC 7628) or XOAUTH2, in base64.
QByteArray BearerMessage(const QByteArray& mechanism, const QByteArray& user,
                         const QByteArray& token)
{
    const QByteArray bearer = "auth=Bearer " + token + "\x01\x01";
    if (mechanism == kOAuthBearer)
        return ("n,a=" + SaslName(user) + ",\x01" + bearer).toBase64();
    return ("user=" + user + "\x01" + bearer).toBase64();
}
} // namespace

bool CPop3Session::LogInWithToken(const QByteArray& user, const QByteArray& token)
{
    const QList<QByteArray> offered = OfferedMechanisms();
    if (!m_bOpen)
        return false;
    // The standard form first.
    const QByteArray mechanism = offered.contains(kOAuthBearer) ? QByteArray(kOAuthBearer)
                                 : offered.contains(kXOAuth2)   ? QByteArray(kXOAuth2)
                                                                : QByteArray();
    if (mechanism.isEmpty())
        return GiveUp("The server offers no OAuth 2.0 login (OAUTHBEARER or XOAUTH2); the token "
                      "is not sent and the connection is closed");
    LogLine("Logging in with " + mechanism);
    const QByteArray message = BearerMessage(mechanism, user, token);
    // A token is long: it often answers the first challenge.
    StartAuth(mechanism, message);
    for (int round = 0; round < kMostSaslRounds; ++round)
    {
        const std::optional<QByteArray> answer = NextSaslLine();
        if (!answer)
            return false;
        const QByteArray& line = *answer;
        if (line.startsWith("+OK"))
            return true;
        if (!line.startsWith('+'))
        {
            // Refused: the token may have expired.
            m_bTokenRefused = true;
            return false;
        }
        // The server's word on the token (JSON, in base64); the client
        // answers it with a dummy message, and the refusal follows.
        const QByteArray why = QByteArray::fromBase64(line.mid(1).trimmed());
        if (!why.isEmpty())
            LogLine("The server refused the token: " + why);
        SendCommand(mechanism == kOAuthBearer ? QByteArray("AQ==") : QByteArray());
    }
    return GiveUp("The server's " + mechanism + " exchange did not end; the connection is closed");
}

void CPop3Session::StartAuth(const QByteArray& mechanism, const QByteArray& first)
{
    m_strSaslFirst.clear();
    if (Pop3::AuthSasl(mechanism, first).size() <= kMostAuthLine)
    {
        SendCommand(Pop3::AuthSasl(mechanism, first), Pop3::AuthSasl(mechanism, "******"));
        return;
    }
    SendCommand(Pop3::AuthSasl(mechanism, QByteArray()));
    m_strSaslFirst = first;
}

std::optional<QByteArray> CPop3Session::NextSaslLine()
{
    for (;;)
    {
        // One line each: a challenge never brings more with it.
        const qsizetype at = m_strTranscript.size();
        ReadResponse(false, false);
        if (!m_bOpen)
            return std::nullopt;
        const QByteArray line = StatusLineFrom(at);
        // The first message that did not fit the AUTH line answers the
        // server's first (empty) challenge.
        if (m_strSaslFirst.isEmpty() || !line.startsWith('+') || line.startsWith("+OK"))
        {
            m_strSaslFirst.clear();
            return line;
        }
        SendCommand(std::exchange(m_strSaslFirst, {}), "******");
    }
}

QList<QByteArray> CPop3Session::OfferedMechanisms()
{
    const std::optional<QList<QByteArray>> capabilities = Capabilities();
    return capabilities ? SaslMechanisms(*capabilities) : QList<QByteArray>();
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
        line = line.trimmed();
    return lines;
}

QByteArray CPop3Session::StatusLineFrom(qsizetype from) const
{
    // From the start of the answer (after the command's line) to its CR LF.
    const qsizetype end = m_strTranscript.indexOf(kLineEnd, from);
    return m_strTranscript.mid(from, end < 0 ? -1 : end - from);
}

bool CPop3Session::AskForTls()
{
    SendCommand(Pop3::Stls());
    if (!ReadResponse(false, false))
    {
        if (m_bOpen)
        {
            m_bRefusedStls = true;
            LogLine("The server refused STLS; nothing more is sent and the connection is closed");
        }
        Shut();
        return false;
    }
    // Whatever came after the answer came before TLS, where anyone on the
    // way could have put it: it must not pass for the protected session's.
    if (m_pTransport->HasBufferedInput())
    {
        LogLine("The server sent data after its answer to STLS; the connection is closed");
        Shut();
        return false;
    }
    return true;
}

bool CPop3Session::Secure(const QByteArray& server, uint32_t port, const QByteArray& trusted)
{
    const int64_t deadline = MonotonicMs() + m_nBudgetMs;
    if (!m_pTransport->StartTls(server, deadline))
    {
        LogFailure("TLS handshake failed", m_pTransport->LastError());
        Shut();
        return false;
    }
    const CPeerCertificate& peer = m_pTransport->PeerCertificate();
    const QByteArray where = server + ':' + QByteArray::number(port);
    const QByteArray secured = "Secured with " + m_pTransport->TlsSummary();
    if (peer.problem.isEmpty())
    {
        LogLine(secured + "; certificate checked for " + server);
        return true;
    }
    if (!trusted.isEmpty() && peer.fingerprint == trusted)
    {
        LogLine(secured + "; certificate trusted by you for " + where + " (" + peer.problem + ")");
        return true;
    }
    m_refused = peer;
    m_bTrustChanged = !trusted.isEmpty();
    if (m_bTrustChanged)
        LogLine("Refused the certificate of " + where +
                ": it is not the one you trusted for this server (" + peer.problem + ")");
    else
        LogLine("Refused the certificate of " + where + ": " + peer.problem);
    Shut();
    return false;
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
    LogLine(kOutOfStep);
    Shut();
    return false;
}

void CPop3Session::SendCommand(const QByteArray& command)
{
    SendCommand(command, command.toLower().startsWith("pass") ? kMaskedPass : command);
}

void CPop3Session::SendCommand(const QByteArray& command, const QByteArray& shown)
{
    // Whatever came since the last answer would be read as this command's.
    if (!InStep())
        return;
    m_strTranscript += shown;
    m_strTranscript += kLineEnd;
    m_nAnswerLimit = Pop3::AnswerLimit(command);

    const int64_t deadline = MonotonicMs() + m_nBudgetMs;
    if (!m_pTransport->WriteText(command + kLineEnd, deadline))
    {
        LogFailure("Failed to send data", m_pTransport->LastError());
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
            LogLine("The server's answer went past " + SizeText(m_nAnswerLimit) +
                    ", more than any answer to this command; the connection is closed");
            Shut();
            return false;
        case CLineTransport::ReadResult::TimedOut:
            return stop("The server did not answer within " + DurationText(m_nBudgetMs) +
                            "; the connection is closed",
                        false);
        case CLineTransport::ReadResult::Cancelled:
            return stop(kCancelled, false);
        case CLineTransport::ReadResult::Closed:
            return stop(kClosedByServer, true);
        case CLineTransport::ReadResult::Failed:
            return stop(FailureText("Failed to receive data", m_pTransport->LastError()), true);
        case CLineTransport::ReadResult::SendFailed:
            // A wait also sends queued commands; their failure ends it too.
            return stop(FailureText("Failed to send data", m_pTransport->LastError()), true);
        case CLineTransport::ReadResult::Line:
            break;
        }

        if (statusLine)
        {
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
    if (!m_bPipelining && m_bOpen)
    {
        bool listed = false;
        if (const std::optional<QList<QByteArray>> lines = Capabilities())
        {
            for (const QByteArray& line : *lines)
                listed = listed || line.split(' ').value(0).toUpper() == "PIPELINING";
        }
        if (m_bOpen)
            m_bPipelining = listed;
    }
    return m_bPipelining.value_or(false);
}

void CPop3Session::Pipeline(int count, bool multiLine,
                            const std::function<void(int, QByteArray&)>& command,
                            const std::function<void(int, bool)>& answered,
                            const std::function<bool()>& more)
{
    // The commands not answered yet, one after another, each with its CR
    // LF, from unansweredStart on; where each one's text ends.
    QByteArray unanswered;
    qsizetype unansweredStart = 0;
    std::deque<qsizetype> ends;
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
            LogFailure("Failed to send data", m_pTransport->LastError());
            Shut();
            break;
        }
        const QByteArrayView oldest =
            QByteArrayView(unanswered).sliced(unansweredStart, ends.front() - unansweredStart);
        AppendLine(m_strTranscript, oldest);
        m_nAnswerLimit = Pop3::AnswerLimit(oldest);
        // Only this answer: the next ones may be in the buffer already.
        const bool positive = ReadResponse(multiLine, false);
        unansweredStart = ends.front() + kLineEnd.size();
        ends.pop_front();
        answered(done++, positive);
    }
}

void CPop3Session::LogLine(const QByteArray& text)
{
    m_strTranscript += text;
    m_strTranscript += kLineEnd;
}

QByteArray CPop3Session::FailureText(const char* text, const CNetError& error)
{
    if (error.kind == CNetError::Kind::Cancelled)
        return kCancelled;
    QByteArray line = text;
    line += ": " + QByteArray::number(static_cast<qulonglong>(error.code));
    if (!error.text.isEmpty())
        line += " : (" + error.text + ")";
    return line;
}

void CPop3Session::LogFailure(const char* text, const CNetError& error)
{
    LogLine(FailureText(text, error));
}
