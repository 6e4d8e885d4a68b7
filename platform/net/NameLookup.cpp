/*
 * Resolves a host name through glibc's asynchronous getaddrinfo_a, so that a wait can end early
 * while the resolver still works. LookUp starts the request and checks on it through the caller's
 * waiter; on success the address list passes to CAddressList, which frees it. On a timeout or
 * cancel the request goes to Abandon, which keeps its memory alive as long as the resolver may
 * read it.
 */
#include "platform/net/NameLookup.h"

#include "platform/net/Wait.h"

#include <cerrno>
#include <memory>
#include <netdb.h>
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

    ~CLookup()
    {
        if (request.ar_result)
            freeaddrinfo(request.ar_result);
    }
};

void WaitForLookup(CLookup& lookup, int64_t ms)
{
    const gaicb* wait[] = {&lookup.request};
    // 1500 ms, for example, become 1 s and 500000000 ns.
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    gai_suspend(wait, 1, &ts);
}

void Abandon(std::unique_ptr<CLookup> lookup)
{
    // Any other answer means that the resolver is through with the request or never began it, so
    // lookup can be freed on return.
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
    auto lookup = std::make_unique<CLookup>();
    lookup->host = host;
    lookup->service = QByteArray::number(port);
    lookup->hints.ai_family = AF_UNSPEC;
    lookup->hints.ai_socktype = SOCK_STREAM;
    lookup->hints.ai_flags = AI_NUMERICSERV;
    // These pointers lead into the CLookup itself. Moving the unique_ptr leaves the object where
    // it is on the heap, so they stay valid in Abandon's thread.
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
    // The predicate leaves the resolver's final code in rc for the check after the switch.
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
    // The list now belongs to addresses; without this, ~CLookup would free it a second time.
    lookup->request.ar_result = nullptr;
    return true;
}
