#pragma once

#include "platform/net/NetError.h"

#include <QtGlobal>

// A connection's bytes, in the clear or through TLS. Every call is
// non-blocking: it does what it can now and says what it waits for.
class CByteStream
{
public:
    enum class Io
    {
        Done,
        WantRead,  // nothing happens until the socket can be read
        WantWrite, // nothing happens until the socket takes bytes
        EndOfStream,
        Failed // Error() tells why
    };

    virtual ~CByteStream() = default;

    // received: the bytes given into data, when Done.
    virtual Io Receive(char* data, qsizetype size, qsizetype& received) = 0;
    // sent: the bytes taken from data, which may be fewer than size.
    virtual Io Send(const char* data, qsizetype size, qsizetype& sent) = 0;
    // Bytes received from the network that a Receive would give at once.
    virtual bool HasPending() const { return false; }
    // The socket to wait for.
    virtual int Descriptor() const = 0;

    const CNetError& Error() const { return m_error; }

protected:
    CNetError m_error;
};
