/*
 * Turns the non-blocking calls of a byte stream into connects, handshakes, reads and writes that
 * wait up to a deadline. Drive repeats a step until it is done and calls WaitFor between tries;
 * WaitFor polls the socket through the waiter and sends queued output as room appears. Received
 * bytes collect in m_buffer, where m_nPos marks the first one not given out and m_nScan, never
 * before it, where the search goes on. Connect or Attach must come first; StartTls then replaces
 * the stream in place.
 */
#include "platform/net/LineTransport.h"

#include "platform/net/NameLookup.h"
#include "platform/net/SocketStream.h"

#include <cerrno>
#include <cstring>
#include <poll.h>

namespace
{
constexpr qsizetype kReceiveChunk = 64 * 1024;
} // namespace

CLineTransport::~CLineTransport()
{
    Close();
}

// One deadline covers the name lookup and the tries at the addresses together. A refused address
// leads on to the next, while a timeout or a cancel ends the loop. The result and m_error are
// those of the last address tried.
CLineTransport::ConnectResult CLineTransport::Connect(const QByteArray& host, uint32_t port,
                                                      int64_t deadline)
{
    Close();
    if (port > 65535)
    {
        m_error = CNetError::System(EINVAL);
        return ConnectResult::ConnectFailed;
    }
    CAddressList addresses;
    if (!LookUp(host, port, deadline, m_waiter, addresses, m_error))
        return ConnectResult::ConnectFailed;

    ConnectResult result = ConnectResult::ConnectFailed;
    for (const addrinfo* ai = addresses.First(); ai; ai = CAddressList::Next(ai))
    {
        std::unique_ptr<CSocketStream> socket = CSocketStream::Open(*ai, m_error);
        if (!socket)
        {
            result = ConnectResult::CreateFailed;
            continue;
        }
        // The member must hold the stream before Drive runs, because WaitFor polls its descriptor
        // and Drive takes its error from there.
        m_pStream = std::move(socket);
        CSocketStream* connecting = static_cast<CSocketStream*>(m_pStream.get());
        switch (Drive([connecting] { return connecting->ConnectStep(); }, deadline))
        {
        case Wait::Ready:
            return ConnectResult::Connected;
        case Wait::TimedOut:
            m_error = CNetError::System(ETIMEDOUT);
            break;
        case Wait::Failed:
            break;
        }
        m_pStream.reset();
        result = ConnectResult::ConnectFailed;
        if (m_error.code == ETIMEDOUT || m_error.kind == CNetError::Kind::Cancelled)
            break;
    }
    return result;
}

void CLineTransport::Attach(std::unique_ptr<CByteStream> stream)
{
    Close();
    m_pStream = std::move(stream);
}

CLineTransport::Wait CLineTransport::WaitFor(Io want, int64_t deadline)
{
    const short events = want == Io::WantRead ? POLLIN : POLLOUT;
    bool ready = false;
    bool sendFailed = false;
    const auto doze = [&](int ms)
    {
        // Room for output is asked for as well when something is queued. A reader with 10 bytes
        // queued polls for both: if only POLLOUT comes, the bytes are sent, ready stays false and
        // the wait goes on.
        const bool sending = QueuedBytes() > 0;
        pollfd pfd{m_pStream->Descriptor(), static_cast<short>(events | (sending ? POLLOUT : 0)),
                   0};
        const int n = ::poll(&pfd, 1, ms);
        if (n < 0 && errno != EINTR)
        {
            m_waiter.SetSystemError(errno);
            return CWaiter::Doze::Failed;
        }
        // A slice that ran out and a signal that broke into the poll are both just quiet time, not
        // errors.
        if (n <= 0)
            return CWaiter::Doze::Quiet;
        sendFailed = sending && (pfd.revents & POLLOUT) && !SendQueued();
        // An error or a hang-up counts as ready, so that the stream's next step runs into it and
        // reports the reason.
        ready = (pfd.revents & (events | POLLERR | POLLHUP | POLLNVAL)) != 0;
        return CWaiter::Doze::Busy;
    };
    switch (m_waiter.Until([&] { return ready || sendFailed; }, deadline, doze))
    {
    case CWaiter::End::Done:
        // SendQueued has put its reason in m_error already, so nothing overwrites it here.
        return sendFailed ? Wait::Failed : Wait::Ready;
    case CWaiter::End::TimedOut:
        return Wait::TimedOut;
    case CWaiter::End::Cancelled:
        m_error = CNetError::Cancelled();
        return Wait::Failed;
    case CWaiter::End::Failed:
        break;
    }
    m_error = CNetError::System(m_waiter.SystemError());
    return Wait::Failed;
}

// The end of the stream counts as Ready too; ReceiveSome notes it in m_bEndOfStream, which is how
// readers tell it from data. TimedOut leaves m_error as it was, so callers that report through
// LastError set ETIMEDOUT themselves.
CLineTransport::Wait CLineTransport::Drive(const std::function<Io()>& step, int64_t deadline)
{
    for (;;)
    {
        // A peer that answers at once never makes this wait: the windows
        // are kept painted all the same.
        if (!m_waiter.IdleIfDue(false))
        {
            m_error = CNetError::Cancelled();
            return Wait::Failed;
        }
        const Io io = step();
        switch (io)
        {
        case Io::Done:
        case Io::EndOfStream:
            return Wait::Ready;
        case Io::Failed:
            m_error = m_pStream->Error();
            return Wait::Failed;
        case Io::WantRead:
        case Io::WantWrite:
            if (const Wait wait = WaitFor(io, deadline); wait != Wait::Ready)
                return wait;
            break;
        }
    }
}

bool CLineTransport::StartTls(const QByteArray& host, int64_t deadline)
{
    if (!m_pStream)
    {
        m_error = CNetError::System(ENOTCONN);
        return false;
    }
    std::unique_ptr<CTlsStream> tls = CTlsStream::Create(std::move(m_pStream), host, m_error);
    if (!tls)
        return false;
    // Taken before the move empties tls. m_pStream owns the object; this pointer only reaches the
    // calls a plain CByteStream lacks.
    m_pTls = tls.get();
    m_pStream = std::move(tls);
    switch (Drive([this] { return m_pTls->HandshakeStep(); }, deadline))
    {
    case Wait::Ready:
        return true;
    case Wait::TimedOut:
        m_error = CNetError::System(ETIMEDOUT);
        break;
    case Wait::Failed:
        break;
    }
    // The connection is of no use after a failed handshake.
    const CNetError error = m_error;
    Close();
    m_error = error;
    return false;
}

QByteArray CLineTransport::TlsSummary() const
{
    return m_pTls ? m_pTls->Summary() : QByteArray();
}

const CPeerCertificate& CLineTransport::PeerCertificate() const
{
    static const CPeerCertificate none;
    return m_pTls ? m_pTls->Peer() : none;
}

// Receives straight into the buffer's tail, then cuts off what was not filled: with 10 bytes held
// it grows to 65546, and if 5 come it shrinks to 15. When nothing comes, received stays 0 and the
// old size returns. Growing may move the buffer, which ends the views given out before.
CByteStream::Io CLineTransport::ReceiveSome()
{
    const qsizetype have = m_buffer.size();
    m_buffer.resize(have + kReceiveChunk);
    qsizetype received = 0;
    const Io io = m_pStream->Receive(m_buffer.data() + have, kReceiveChunk, received);
    m_buffer.resize(have + received);
    if (io == Io::EndOfStream)
        m_bEndOfStream = true;
    return io;
}

// With "AB\r\nC" held, the LF is at 3, the line is "AB" and both positions move to 4. The next
// call finds no LF in "C" and moves only m_nScan to 5, so a long line that comes in pieces is not
// searched again from its start.
bool CLineTransport::ReadBufferedLine(QByteArrayView& line)
{
    const char* const data = m_buffer.constData();
    const void* found = m_nScan < m_buffer.size()
                            ? std::memchr(data + m_nScan, '\n', size_t(m_buffer.size() - m_nScan))
                            : nullptr;
    if (!found)
    {
        m_nScan = m_buffer.size();
        return false;
    }
    const qsizetype lf = static_cast<const char*>(found) - data;
    qsizetype end = lf;
    // For an empty line the first test keeps the look back from going before the line's start,
    // which at the front of the buffer would be data[-1].
    if (end > m_nPos && data[end - 1] == '\r')
        --end;
    line = QByteArrayView(data + m_nPos, end - m_nPos);
    m_nPos = m_nScan = lf + 1;
    return true;
}

CLineTransport::ReadResult CLineTransport::ReadLine(QByteArrayView& line, int64_t deadline,
                                                    qsizetype maxLength)
{
    for (;;)
    {
        // Buffered lines come before the checks for a close or a failure, so lines that arrived
        // ahead of either are still given out.
        if (ReadBufferedLine(line))
            return ReadResult::Line;
        if (m_bEndOfStream || !m_pStream)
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

        if (m_bReceiveFailed)
            return ReadResult::Failed;
        // Only an unfinished line is measured; a whole one already in the buffer has been given
        // out above, whatever its length.
        if (m_buffer.size() - m_nPos > maxLength)
            return ReadResult::TooLong;
        // A close is told above, with the unfinished line it leaves.
        if (const ReadResult result = ReceiveMore(deadline);
            result != ReadResult::Line && result != ReadResult::Closed)
            return result;
    }
}

CLineTransport::ReadResult CLineTransport::ReceiveMore(int64_t deadline)
{
    // Drop what has been given out before receiving more.
    if (m_nPos > 0)
    {
        // The search position moves along with the bytes: from m_nPos 4 and m_nScan 5, four bytes
        // go and m_nScan becomes 1.
        m_buffer.remove(0, m_nPos);
        m_nScan -= m_nPos;
        m_nPos = 0;
    }
    const qsizetype had = m_buffer.size();
    // Drive can come back Ready with no new byte when the peer closed; the loop then turns once
    // more and returns Closed.
    while (m_buffer.size() == had)
    {
        if (m_bEndOfStream || !m_pStream)
            return ReadResult::Closed;
        if (m_bReceiveFailed)
            return ReadResult::Failed;
        switch (Drive([this] { return ReceiveSome(); }, deadline))
        {
        case Wait::TimedOut:
            return ReadResult::TimedOut;
        case Wait::Failed:
            if (m_error.kind == CNetError::Kind::Cancelled)
                return ReadResult::Cancelled;
            // A receive can fail because WaitFor could not send queued bytes; the flag tells the
            // two apart.
            return m_bSendFailed ? ReadResult::SendFailed : ReadResult::Failed;
        case Wait::Ready:
            break;
        }
    }
    return ReadResult::Line;
}

// Receives until the stream has no more to give now. A failure is kept in m_bReceiveFailed, as no
// read is there to return it; lines received before it can still be read. Bytes left over from
// earlier receives count in the answer too.
bool CLineTransport::ReceivedUnasked()
{
    while (m_pStream && !m_bEndOfStream && !m_bReceiveFailed)
    {
        const Io io = ReceiveSome();
        if (io == Io::Failed)
        {
            m_bReceiveFailed = true;
            m_error = m_pStream->Error();
        }
        if (io != Io::Done)
            break;
    }
    return HasBufferedInput();
}

bool CLineTransport::HasBufferedInput() const
{
    return m_nPos < m_buffer.size() || (m_pStream && m_pStream->HasPending());
}

bool CLineTransport::WriteText(QByteArrayView text, int64_t deadline)
{
    if (!m_pStream)
    {
        m_error = CNetError::System(ENOTCONN);
        return false;
    }
    qsizetype sent = 0;
    const auto step = [&]
    {
        qsizetype now = 0;
        const Io io = m_pStream->Send(text.data() + sent, text.size() - sent, now);
        sent += now;
        // Done with bytes left would end Drive too early, so it is turned into a wait for room. If
        // 4 of 10 bytes are taken, the next try offers the other 6.
        if (io == Io::Done && sent < text.size())
            return Io::WantWrite;
        return io;
    };
    switch (Drive(step, deadline))
    {
    case Wait::Ready:
        return true;
    case Wait::TimedOut:
        m_error = CNetError::System(ETIMEDOUT);
        return false;
    case Wait::Failed:
        break;
    }
    return false;
}

// True means that nothing failed, not that the queue is empty: what the connection would not take
// stays for the next wait or call. Without a stream it fails even when nothing is queued.
bool CLineTransport::SendQueued()
{
    if (!m_pStream)
    {
        m_bSendFailed = true;
        m_error = CNetError::System(ENOTCONN);
        return false;
    }
    while (QueuedBytes() > 0)
    {
        qsizetype sent = 0;
        const Io io = m_pStream->Send(m_out.constData() + m_nOutPos, QueuedBytes(), sent);
        m_nOutPos += sent;
        if (io == Io::Failed)
        {
            m_bSendFailed = true;
            m_error = m_pStream->Error();
            return false;
        }
        if (io != Io::Done)
            break; // the connection takes no more now
    }
    // Sent bytes stay at the front of m_out until the whole queue has gone, so a partial send only
    // moves m_nOutPos.
    if (m_nOutPos == m_out.size())
    {
        m_out.clear();
        m_nOutPos = 0;
    }
    return true;
}

// Drops the bytes and flags of the old connection, so that none reach the next one. m_pTls goes
// first because it points into m_pStream. m_error is left as it is.
void CLineTransport::Close()
{
    m_pTls = nullptr;
    m_pStream.reset();
    m_buffer.clear();
    m_nPos = m_nScan = 0;
    m_bEndOfStream = false;
    m_out.clear();
    m_nOutPos = 0;
    m_bSendFailed = false;
    m_bReceiveFailed = false;
}
