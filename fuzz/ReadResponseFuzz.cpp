// ReadResponse over a socket pair: the first byte chooses a single-line or
// multi-line read, the rest is what the server sends before it stops
// sending. The peer keeps reading, so the session's command goes out and
// its answers are really read: the count of responses read is printed at
// the end of a run, as a check that the target exercises ReadResponse.
#include "platform/net/LineTransport.h"
#include "platform/net/SocketStream.h"
#include "pop3/Pop3Session.h"

#include <cstdint>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
long& ResponsesRead()
{
    static long count = 0;
    static const struct CReport
    {
        ~CReport() { std::fprintf(stderr, "responses read: %ld\n", count); }
    } report;
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return 0;
    auto transport = std::make_unique<CLineTransport>();
    transport->Attach(std::make_unique<CSocketStream>(ends[0]));
    CPop3Session session(std::move(transport), 1000);
    // The command first: bytes that came before it would be refused unread.
    session.SendCommand("list");
    session.ClearTranscript();
    // The socket's buffer takes every input the fuzzer makes (-max_len).
    const char* bytes = reinterpret_cast<const char*>(data) + 1;
    for (size_t sent = 0; sent < size - 1;)
    {
        const ssize_t n = ::write(ends[1], bytes + sent, size - 1 - sent);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    // Only the peer's sending ends: it can still be written to.
    ::shutdown(ends[1], SHUT_WR);
    while (session.IsOpen())
    {
        session.ReadResponse((data[0] & 1) != 0);
        if (!session.GetTranscript().isEmpty())
            ++ResponsesRead();
        session.ClearTranscript();
    }
    ::close(ends[1]);
    return 0;
}
