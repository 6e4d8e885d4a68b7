/*
 * Carries lines of text over one non-blocking socket, plain or TLS, while the program stays
 * responsive. Connect, ReadLine and WriteText take a deadline and wait in slices of at most 50 ms,
 * between which a process-wide idle hook runs; when it returns false, the wait is cancelled. Drive
 * repeats a step of receiving or sending and calls WaitFor in between, which also sends what is
 * queued in m_out. Received bytes gather in m_buffer, from which ReadLine cuts its lines. A cancel
 * stays set until Close, which Connect and Attach call first.
 */
#include "platform/LineTransport.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
// Long enough not to burn the processor, short enough to keep windows painted.
constexpr int kWaitSliceMs = 50;
constexpr qsizetype kReceiveChunk = 64 * 1024;

std::function<bool()>& IdleHook()
{
    static std::function<bool()> hook;
    return hook;
}

// When the idle hook last ran, or a busy spell without waits began.
int64_t& LastIdleRun()
{
    static int64_t last = 0;
    return last;
}

// False when the user asked to stop waiting.
bool RunIdleHook()
{
    // Stamped before the hook runs, so the time it takes counts towards the next slice.
    LastIdleRun() = CLineTransport::MonotonicMs();
    return !IdleHook() || IdleHook()();
}

// One asynchronous name lookup; it owns everything the resolver reads.
struct CLookup
{
    QByteArray host;
    QByteArray service;
    addrinfo hints{};
    gaicb request{};
};

// The result is dropped, since callers ask gai_error again whether the lookup is done, the time is
// up or a signal came. 50 ms become 0 s and 50,000,000 ns.
void WaitForLookup(CLookup& lookup, int64_t ms)
{
    const gaicb* wait[] = {&lookup.request};
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    gai_suspend(wait, 1, &ts);
}

void Release(std::unique_ptr<CLookup> lookup)
{
    if (lookup->request.ar_result)
        freeaddrinfo(lookup->request.ar_result);
}

// Looks host up without blocking past the deadline, so that the windows keep
// painting meanwhile. Gives 0 and the addresses, a lookup error, or
// EAI_SYSTEM when the deadline passed first or the user cancelled (then
// cancelled is set).
int LookUp(const QByteArray& host, uint32_t port, int64_t deadline, addrinfo*& addresses,
           bool& cancelled)
{
    // On the heap, because the resolver reads the request, the names and the hints while this
    // function waits, and may still do so after it has returned.
    auto lookup = std::make_unique<CLookup>();
    lookup->host = host;
    lookup->service = QByteArray::number(port);
    lookup->hints.ai_family = AF_UNSPEC;
    lookup->hints.ai_socktype = SOCK_STREAM;
    lookup->hints.ai_flags = AI_NUMERICSERV;
    lookup->request.ar_name = lookup->host.constData();
    lookup->request.ar_service = lookup->service.constData();
    lookup->request.ar_request = &lookup->hints;
    gaicb* requests[] = {&lookup->request};
    if (const int rc = getaddrinfo_a(GAI_NOWAIT, requests, 1, nullptr); rc != 0)
        return rc;

    int rc;
    while ((rc = gai_error(&lookup->request)) == EAI_INPROGRESS)
    {
        const int64_t remaining = deadline - CLineTransport::MonotonicMs();
        if (remaining <= 0 || cancelled)
        {
            if (gai_cancel(&lookup->request) == EAI_NOTCANCELED)
            {
                // The resolver is still at it and reads the request: leave it
                // to finish on its own and clean up after it.
                std::thread(
                    [lookup = std::move(lookup)]() mutable
                    {
                        // This thread only waits and frees; the idle hook stays with the thread
                        // that wanted the lookup.
                        while (gai_error(&lookup->request) == EAI_INPROGRESS)
                            WaitForLookup(*lookup, kWaitSliceMs);
                        Release(std::move(lookup));
                    })
                    .detach();
            }
            else
            {
                Release(std::move(lookup));
            }
            return EAI_SYSTEM;
        }
        WaitForLookup(*lookup, std::min<int64_t>(remaining, kWaitSliceMs));
        cancelled = !RunIdleHook();
    }
    if (rc != 0)
    {
        Release(std::move(lookup));
        return rc;
    }
    // The address list passes to the caller, who must call freeaddrinfo; deleting the lookup
    // leaves it alone.
    addresses = lookup->request.ar_result;
    return 0;
}
} // namespace

CLineTransport::~CLineTransport()
{
    Close();
}

void CLineTransport::SetIdleHook(std::function<bool()> hook)
{
    IdleHook() = std::move(hook);
}

int64_t CLineTransport::MonotonicMs()
{
    using namespace std::chrono;
    // steady_clock does not follow changes of the system time, so deadlines hold. Its zero point
    // means nothing: values serve only to be compared with each other.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void CLineTransport::SetError(int code)
{
    m_nLastError = static_cast<unsigned long>(code);
    m_strLastErrorText = std::strerror(code);
}

void CLineTransport::SetLookupError(int code)
{
    // Lookup codes are negative; the text makes clear which kind of error it is.
    m_nLastError = static_cast<unsigned long>(code < 0 ? -code : code);
    m_strLastErrorText = gai_strerror(code);
}

// Waits for events while sending on what is queued. Errors and hang-ups count as Ready too, so
// that the caller's next call on the socket finds the cause. TimedOut sets no error code; Connect
// and WriteText put in ETIMEDOUT themselves.
CLineTransport::Wait CLineTransport::WaitFor(short events, int64_t deadline)
{
    for (;;)
    {
        const int64_t remaining = deadline - MonotonicMs();
        if (remaining <= 0)
            return Wait::TimedOut;
        const bool sending = QueuedBytes() > 0;
        pollfd pfd{m_fd, static_cast<short>(events | (sending ? POLLOUT : 0)), 0};
        const int n = ::poll(&pfd, 1, static_cast<int>(std::min<int64_t>(remaining, kWaitSliceMs)));
        if (n < 0 && errno != EINTR)
        {
            SetError(errno);
            return Wait::Failed;
        }
        // After a quiet slice, and at least once a slice while data flows.
        if (!IdleIfDue(n <= 0))
            return Wait::Failed;
        if (n > 0 && sending && (pfd.revents & POLLOUT) && !SendQueued())
            return Wait::Failed;
        // Room for the queue alone is not Ready: a reader waiting for POLLIN goes round again.
        if (n > 0 && (pfd.revents & (events | POLLERR | POLLHUP | POLLNVAL)))
            return Wait::Ready;
    }
}

// With now set the hook runs at once. Otherwise the time since its last run decides: under 50 ms
// nothing happens, from 50 to 100 ms it runs, and over 100 ms only the clock starts again. A
// stream that begins after a pause of 500 ms thus gets its first hook some 50 ms in.
bool CLineTransport::IdleIfDue(bool now)
{
    if (!now)
    {
        const int64_t since = MonotonicMs() - LastIdleRun();
        // The first slice of a busy spell after a pause passes without the
        // hook: a quick exchange runs through as it always did, and only a
        // stream that goes on lets the windows in.
        if (since > 2 * kWaitSliceMs)
            LastIdleRun() = MonotonicMs();
        if (since > 2 * kWaitSliceMs || since < kWaitSliceMs)
            return true;
    }
    if (RunIdleHook())
        return true;
    m_bCancelled = true;
    SetError(ECANCELED);
    return false;
}

CLineTransport::ConnectResult CLineTransport::Connect(const QByteArray& host, uint32_t port,
                                                      int64_t deadline)
{
    // Also clears an earlier cancel, which would make LookUp give up at its first check.
    Close();
    if (port > 65535)
    {
        SetError(EINVAL);
        return ConnectResult::ConnectFailed;
    }

    addrinfo* addresses = nullptr;
    if (const int rc = LookUp(host, port, deadline, addresses, m_bCancelled); rc != 0)
    {
        if (m_bCancelled)
            SetError(ECANCELED);
        else if (rc == EAI_SYSTEM)
            SetError(ETIMEDOUT);
        else
            SetLookupError(rc);
        return ConnectResult::ConnectFailed;
    }

    ConnectResult result = ConnectResult::ConnectFailed;
    // The addresses share one deadline. The first to connect wins; when none does, the result and
    // the error are those of the last one tried.
    for (addrinfo* ai = addresses; ai; ai = ai->ai_next)
    {
        m_fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                        ai->ai_protocol);
        if (m_fd < 0)
        {
            SetError(errno);
            result = ConnectResult::CreateFailed;
            continue;
        }
        int err = 0;
        if (::connect(m_fd, ai->ai_addr, ai->ai_addrlen) < 0)
        {
            err = errno;
            if (err == EINPROGRESS)
            {
                switch (WaitFor(POLLOUT, deadline))
                {
                case Wait::Ready:
                {
                    // A writable socket only means that the attempt has ended; SO_ERROR tells how,
                    // with 0 for a connection.
                    socklen_t len = sizeof err;
                    if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len) < 0)
                        err = errno;
                    break;
                }
                case Wait::TimedOut:
                    err = ETIMEDOUT;
                    break;
                case Wait::Failed:
                    err = static_cast<int>(m_nLastError);
                    break;
                }
            }
        }
        if (err == 0)
        {
            result = ConnectResult::Connected;
            break;
        }
        SetError(err);
        result = ConnectResult::ConnectFailed;
        ::close(m_fd);
        // The socket is closed without Close(), which would reset m_bCancelled before the test
        // below and the caller can see it.
        m_fd = -1;
        if (err == ETIMEDOUT || m_bCancelled)
            break;
    }
    freeaddrinfo(addresses);
    return result;
}

// The step comes before any wait, so data at hand is taken even when the deadline has passed. It
// must keep its own progress between calls, as sent does for WriteText, and record an end of
// stream itself, since that counts as Ready here.
CLineTransport::Wait CLineTransport::Drive(const std::function<Io()>& step, int64_t deadline)
{
    for (;;)
    {
        // A peer that answers at once never makes this wait: the windows
        // are kept painted all the same.
        if (!IdleIfDue(false))
            return Wait::Failed;
        const Io io = step();
        switch (io)
        {
        case Io::Done:
        case Io::EndOfStream:
            return Wait::Ready;
        case Io::Failed:
            return Wait::Failed;
        case Io::WantRead:
        case Io::WantWrite:
            if (const Wait wait = WaitFor(io == Io::WantRead ? POLLIN : POLLOUT, deadline);
                wait != Wait::Ready)
                return wait;
            break;
        }
    }
}

// Receives straight into the end of m_buffer, which grows by 64 KB and shrinks back to what came:
// 10 bytes held and 200 received leave 210. Growing may move the buffer, so views into it do not
// outlast this call.
CLineTransport::Io CLineTransport::ReceiveSome()
{
    const qsizetype have = m_buffer.size();
    m_buffer.resize(have + kReceiveChunk);
    ssize_t n;
    do
        n = m_pSsl ? SSL_read(m_pSsl, m_buffer.data() + have, kReceiveChunk)
                   : ::recv(m_fd, m_buffer.data() + have, kReceiveChunk, 0);
    while (!m_pSsl && n < 0 && errno == EINTR);
    m_buffer.resize(have + std::max<ssize_t>(n, 0));
    if (n > 0)
        return Io::Done;
    if (m_pSsl)
        return TlsResult(static_cast<int>(n));
    if (n == 0)
        return Io::EndOfStream;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return Io::WantRead;
    SetError(errno);
    return Io::Failed;
}

CLineTransport::Io CLineTransport::SendSome(QByteArrayView text, qsizetype& sent)
{
    ssize_t n;
    // MSG_NOSIGNAL makes a closed peer show as EPIPE; the SIGPIPE sent otherwise ends the process
    // by default.
    do
        n = m_pSsl ? SSL_write(m_pSsl, text.data() + sent, static_cast<int>(text.size() - sent))
                   : ::send(m_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    while (!m_pSsl && n < 0 && errno == EINTR);
    if (n > 0)
    {
        sent += n;
        // A part counts as WantWrite, so that Drive waits for room and goes on from there: after
        // 3000 of 5000 bytes the next call starts at 3000.
        return sent == text.size() ? Io::Done : Io::WantWrite;
    }
    if (m_pSsl)
        return TlsResult(static_cast<int>(n));
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return Io::WantWrite;
    SetError(n < 0 ? errno : EPIPE);
    return Io::Failed;
}

// Gives a line without its LF or CRLF, as a view that holds only until the next ReadLine or Close.
// m_nPos is where unread text begins and m_nScan how far it has been searched, so a long line that
// comes in many pieces is not searched from its start each time.
CLineTransport::ReadResult CLineTransport::ReadLine(QByteArrayView& line, int64_t deadline)
{
    for (;;)
    {
        const qsizetype lf = m_buffer.indexOf('\n', m_nScan);
        if (lf >= 0)
        {
            qsizetype end = lf;
            if (end > m_nPos && m_buffer[end - 1] == '\r')
                --end;
            line = QByteArrayView(m_buffer.constData() + m_nPos, end - m_nPos);
            // With "+OK\r\nab" in the buffer the LF is at 4, the line is "+OK" and both positions
            // become 5. The next call finds no LF, sets m_nScan to 7 and drops 5 bytes, which
            // leaves "ab" and an m_nScan of 2.
            m_nPos = m_nScan = lf + 1;
            return ReadResult::Line;
        }
        m_nScan = m_buffer.size();
        if (m_bEndOfStream || m_fd < 0)
        {
            if (m_nPos < m_buffer.size())
            {
                // The peer closed in the middle of a line: give what came.
                line = QByteArrayView(m_buffer.constData() + m_nPos, m_buffer.size() - m_nPos);
                m_nPos = m_buffer.size();
                return ReadResult::Line;
            }
            return ReadResult::Closed;
        }

        // Drop what has been given out before receiving more.
        if (m_nPos > 0)
        {
            m_buffer.remove(0, m_nPos);
            m_nScan -= m_nPos;
            m_nPos = 0;
        }
        const auto receive = [this]
        {
            const Io io = ReceiveSome();
            if (io == Io::EndOfStream)
                m_bEndOfStream = true;
            return io;
        };
        switch (Drive(receive, deadline))
        {
        case Wait::TimedOut:
            return ReadResult::TimedOut;
        case Wait::Failed:
            return m_bCancelled ? ReadResult::Cancelled : ReadResult::Failed;
        case Wait::Ready:
            break;
        }
    }
}

// OpenSSL may hold decrypted bytes that poll() on the socket no longer shows, so they count too.
// True does not promise a whole line.
bool CLineTransport::HasBufferedInput() const
{
    return m_nPos < m_buffer.size() || (m_pSsl && SSL_pending(m_pSsl) > 0);
}

bool CLineTransport::WriteText(QByteArrayView text, int64_t deadline)
{
    if (m_fd < 0)
    {
        SetError(ENOTCONN);
        return false;
    }
    qsizetype sent = 0;
    switch (Drive([&] { return SendSome(text, sent); }, deadline))
    {
    case Wait::Ready:
        return true;
    case Wait::TimedOut:
        SetError(ETIMEDOUT);
        return false;
    case Wait::Failed:
        break;
    }
    return false;
}

// Sends what the connection takes now, without waiting. True means that nothing failed, not that
// the queue is empty; a failure stays in m_bSendFailed until Close.
bool CLineTransport::SendQueued()
{
    if (m_fd < 0)
    {
        m_bSendFailed = true;
        SetError(ENOTCONN);
        return false;
    }
    while (QueuedBytes() > 0)
    {
        qsizetype sent = 0;
        const Io io = SendSome(QByteArrayView(m_out).sliced(m_nOutPos), sent);
        m_nOutPos += sent;
        if (io == Io::Failed)
        {
            m_bSendFailed = true;
            return false;
        }
        if (io != Io::Done && sent == 0)
            break; // the connection takes no more now
    }
    if (m_nOutPos == m_out.size())
    {
        m_out.clear();
        m_nOutPos = 0;
    }
    return true;
}

// Takes over fd, which Close will close. It must not block, or a read or write could outlast the
// deadline and keep the idle hook from running.
void CLineTransport::Attach(int fd)
{
    Close();
    m_fd = fd;
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
}

void CLineTransport::Close()
{
    // TLS is ended while its socket is still open.
    EndTls();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_buffer.clear();
    m_nPos = m_nScan = 0;
    m_bEndOfStream = false;
    m_bCancelled = false;
    m_out.clear();
    m_nOutPos = 0;
    m_bSendFailed = false;
}
