/*
 * Resolves a host name without blocking the windows, and tells public addresses from private or
 * reserved ones. LookUp starts an asynchronous request and lets the waiter check on it until it
 * ends, the deadline passes or the user cancels. A finished result passes to the caller's
 * CAddressList, which frees it; an unfinished request goes to Abandon, since the resolver may
 * still be reading its memory.
 */
#include "platform/net/NameLookup.h"

#include "platform/net/Wait.h"

#include <arpa/inet.h>
#include <cerrno>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <thread>

namespace
{
// One asynchronous name lookup; it owns everything the resolver reads.
struct CLookup
{
    QByteArray host;
    QByteArray service;
    addrinfo hints{};
    gaicb request{};

    // Frees only a result that was not handed over: LookUp clears the pointer once the list owns
    // it.
    ~CLookup()
    {
        if (request.ar_result)
            freeaddrinfo(request.ar_result);
    }
};

void WaitForLookup(CLookup& lookup, int64_t ms)
{
    const gaicb* wait[] = {&lookup.request};
    // Whole seconds and the rest in nanoseconds: 1500 ms gives 1 s and 500000000 ns.
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    gai_suspend(wait, 1, &ts);
}

// A request that was cancelled or had already ended is freed on return. One still in progress
// moves to a detached thread, which keeps it alive until the resolver is done.
void Abandon(std::unique_ptr<CLookup> lookup)
{
    if (gai_cancel(&lookup->request) != EAI_NOTCANCELED)
        return;
    // The resolver is still at it and reads the request: leave it to finish
    // on its own and clean up after it.
    std::thread(
        [lookup = std::move(lookup)]
        {
            while (gai_error(&lookup->request) == EAI_INPROGRESS)
                WaitForLookup(*lookup, kWaitSliceMs);
        })
        .detach();
}
} // namespace

CAddressList::~CAddressList()
{
    Reset(nullptr);
}

const addrinfo* CAddressList::Next(const addrinfo* address)
{
    return address->ai_next;
}

void CAddressList::Reset(addrinfo* first)
{
    if (m_pFirst)
        freeaddrinfo(m_pFirst);
    m_pFirst = first;
}

bool LookUp(const QByteArray& host, uint32_t port, int64_t deadline, CWaiter& waiter,
            CAddressList& addresses, CNetError& error)
{
    // On the heap, so that the pointers set below stay good when ownership moves to Abandon.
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
    {
        error = CNetError::Lookup(rc);
        return false;
    }

    int rc = EAI_INPROGRESS;
    const auto doze = [&lookup](int ms)
    {
        WaitForLookup(*lookup, ms);
        return CWaiter::Doze::Quiet;
    };
    // The test stores the request's state in rc, so after Done it holds the final result, 0 for
    // success.
    switch (waiter.Until([&] { return (rc = gai_error(&lookup->request)) != EAI_INPROGRESS; },
                         deadline, doze))
    {
    case CWaiter::End::Done:
        break;
    case CWaiter::End::TimedOut:
    case CWaiter::End::Failed:
        Abandon(std::move(lookup));
        error = CNetError::System(ETIMEDOUT);
        return false;
    case CWaiter::End::Cancelled:
        Abandon(std::move(lookup));
        error = CNetError::Cancelled();
        return false;
    }
    if (rc != 0)
    {
        error = CNetError::Lookup(rc);
        return false;
    }
    addresses.Reset(lookup->request.ar_result);
    lookup->request.ar_result = nullptr;
    return true;
}

namespace
{
bool IsPublicIpv4(uint32_t a)
{
    const auto in = [a](uint32_t net, int bits)
    { return (a >> (32 - bits)) == (net >> (32 - bits)); };
    return !(in(0x00000000, 8) || in(0x0a000000, 8) || in(0x64400000, 10) || in(0x7f000000, 8) ||
             in(0xa9fe0000, 16) || in(0xac100000, 12) || in(0xc0000000, 24) || in(0xc0000200, 24) ||
             in(0xc0a80000, 16) || in(0xc6120000, 15) || in(0xc6336400, 24) || in(0xcb007100, 24) ||
             in(0xe0000000, 4) || in(0xf0000000, 4));
}
} // namespace

bool IsPublicAddress(const addrinfo& address)
{
    if (address.ai_family == AF_INET && address.ai_addr)
        return IsPublicIpv4(
            ntohl(reinterpret_cast<const sockaddr_in*>(address.ai_addr)->sin_addr.s_addr));
    if (address.ai_family != AF_INET6 || !address.ai_addr)
        return false;
    const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(address.ai_addr)->sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&a) || IN6_IS_ADDR_V4COMPAT(&a))
        return IsPublicIpv4(uint32_t(a.s6_addr[12]) << 24 | uint32_t(a.s6_addr[13]) << 16 |
                            uint32_t(a.s6_addr[14]) << 8 | a.s6_addr[15]);
    // Global unicast is 2000::/3; of it, documentation 2001:db8::/32 is not.
    const bool global = (a.s6_addr[0] & 0xe0) == 0x20;
    const bool documentation = a.s6_addr[0] == 0x20 && a.s6_addr[1] == 0x01 &&
                               a.s6_addr[2] == 0x0d && a.s6_addr[3] == 0xb8;
    return global && !documentation;
}
