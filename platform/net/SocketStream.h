#pragma once

#include "platform/net/ByteStream.h"

#include <memory>

struct addrinfo;

// A TCP connection in the clear on a non-blocking socket of its own.
class CSocketStream : public CByteStream
{
public:
    // Takes over a socket that is connected already (one end of a socket
    // pair, for the fuzzer); it is made non-blocking and closed with this.
    explicit CSocketStream(int fd);
    ~CSocketStream() override;
    CSocketStream(const CSocketStream&) = delete;
    CSocketStream& operator=(const CSocketStream&) = delete;

    // A socket for the address with its connection under way; null, and
    // error set, when no socket could be made.
    static std::unique_ptr<CSocketStream> Open(const addrinfo& address, CNetError& error);
    // Done, WantWrite (the connection is still being made) or Failed.
    Io ConnectStep();

    Io Receive(char* data, qsizetype size, qsizetype& received) override;
    Io Send(const char* data, qsizetype size, qsizetype& sent) override;
    int Descriptor() const override { return m_fd; }

private:
    CSocketStream(int fd, const addrinfo* address);

    int m_fd;
    const addrinfo* m_pConnecting; // the address until the connection is made
    bool m_bConnectStarted = false;
};
