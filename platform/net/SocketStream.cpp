/*
 * Moves bytes over one non-blocking socket and turns each system call's outcome into an Io value,
 * leaving the waiting to the caller. A stream from Open needs ConnectStep, repeated once the
 * socket is writable after a WantWrite, before Receive and Send can work. A Failed result keeps
 * its errno in m_error.
 */
#include "platform/net/SocketStream.h"

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

CSocketStream::CSocketStream(int fd) : m_fd(fd), m_pConnecting(nullptr)
{
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
}

// Borrows the address: it must stay valid until the first ConnectStep has passed it to connect().
CSocketStream::CSocketStream(int fd, const addrinfo* address) : m_fd(fd), m_pConnecting(address) {}

CSocketStream::~CSocketStream()
{
    ::close(m_fd);
}

std::unique_ptr<CSocketStream> CSocketStream::Open(const addrinfo& address, CNetError& error)
{
    const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            address.ai_protocol);
    if (fd < 0)
    {
        error = CNetError::System(errno);
        return nullptr;
    }
    return std::unique_ptr<CSocketStream>(new CSocketStream(fd, &address));
}

CByteStream::Io CSocketStream::ConnectStep()
{
    if (!m_pConnecting)
        return Io::Done;
    int err = 0;
    if (!m_bConnectStarted)
    {
        m_bConnectStarted = true;
        if (::connect(m_fd, m_pConnecting->ai_addr, m_pConnecting->ai_addrlen) < 0)
            err = errno;
        if (err == EINPROGRESS)
            return Io::WantWrite;
    }
    else
    {
        // SO_ERROR holds how the attempt ended, 0 or an errno such as ECONNREFUSED. It also reads
        // 0 while the attempt still runs, so this step must wait until the socket is writable.
        socklen_t len = sizeof err;
        if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len) < 0)
            err = errno;
    }
    m_pConnecting = nullptr;
    if (err == 0)
        return Io::Done;
    m_error = CNetError::System(err);
    return Io::Failed;
}

CByteStream::Io CSocketStream::Receive(char* data, qsizetype size, qsizetype& received)
{
    ssize_t n;
    do
        n = ::recv(m_fd, data, size, 0);
    while (n < 0 && errno == EINTR);
    received = std::max<ssize_t>(n, 0);
    if (n > 0)
        return Io::Done;
    // The peer has closed its side. A size of 0 would give the same result, so size must be above
    // 0.
    if (n == 0)
        return Io::EndOfStream;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return Io::WantRead;
    m_error = CNetError::System(errno);
    return Io::Failed;
}

CByteStream::Io CSocketStream::Send(const char* data, qsizetype size, qsizetype& sent)
{
    ssize_t n;
    do
        n = ::send(m_fd, data, size, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    sent = std::max<ssize_t>(n, 0);
    if (n > 0)
        return Io::Done;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return Io::WantWrite;
    // A send() that returns 0 sets no errno, so EPIPE is reported for it.
    m_error = CNetError::System(n < 0 ? errno : EPIPE);
    return Io::Failed;
}
