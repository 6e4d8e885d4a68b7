#pragma once

#include "platform/net/NetError.h"

#include <QByteArray>
#include <cstdint>

class CWaiter;
struct addrinfo;

// The addresses a name stands for, in the resolver's order.
class CAddressList
{
public:
    CAddressList() = default;
    ~CAddressList();
    CAddressList(const CAddressList&) = delete;
    CAddressList& operator=(const CAddressList&) = delete;

    const addrinfo* First() const { return m_pFirst; }
    // The address after this one; null after the last.
    static const addrinfo* Next(const addrinfo* address);
    void Reset(addrinfo* first);

private:
    addrinfo* m_pFirst = nullptr;
};

// Looks host (a name, a dotted IPv4 or an IPv6 address) up for a TCP
// connection to port, without blocking past the deadline and with the idle
// hook running meanwhile. False sets error: the resolver's own, ETIMEDOUT
// when the deadline passed first, or Cancelled.
bool LookUp(const QByteArray& host, uint32_t port, int64_t deadline, CWaiter& waiter,
            CAddressList& addresses, CNetError& error);

// Whether an address is one anyone on the Internet reaches: not loopback,
// private, link-local, shared (100.64/10), multicast, unspecified or
// reserved, for IPv4 and IPv6 (an IPv4-mapped one as its IPv4).
bool IsPublicAddress(const addrinfo& address);
