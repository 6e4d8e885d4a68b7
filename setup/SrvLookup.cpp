/*
 * Asks DNS for a service's SRV record through c-ares, picks one target and checks that its name
 * resolves. LookUpSrv starts a query and then runs the channel, which waits on the library's
 * sockets and hands it what arrives; the library calls OnSrv or OnHost back, and these set the
 * flag that ends the wait. Both queries share one channel and one deadline.
 */
#include "setup/SrvLookup.h"

#include "platform/net/Wait.h"
#include "setup/HostName.h"

#include <QCoreApplication>

#include <ares.h>
#include <arpa/nameser.h>
#include <netdb.h>
#include <poll.h>
#include <vector>

namespace
{
// A channel of c-ares's, ended with the object.
class CChannel
{
public:
    CChannel()
    {
        // A static local, so the library is set up once for the whole process, and every later
        // channel sees the same outcome.
        static const bool initialised = ares_library_init(ARES_LIB_INIT_ALL) == ARES_SUCCESS;
        m_bOk = initialised && ares_init(&m_channel) == ARES_SUCCESS;
    }
    ~CChannel()
    {
        if (m_bOk)
            ares_destroy(m_channel);
    }
    // A copy would destroy the same channel a second time.
    CChannel(const CChannel&) = delete;
    CChannel& operator=(const CChannel&) = delete;

    bool Ok() const { return m_bOk; }
    ares_channel Get() const { return m_channel; }

    // Runs the channel until done or the deadline: its sockets are what
    // the wait dozes on.
    CWaiter::End Run(const bool& done, int64_t deadline)
    {
        // done is taken by reference because a callback changes it while the library works inside
        // the wait.
        return CWaiter().Until(
            [&] { return done; }, deadline,
            [this](int ms)
            {
                ares_socket_t sockets[ARES_GETSOCK_MAXNUM];
                // Asked again at each round, since the library opens and closes sockets as it
                // goes. The mask tells for each socket whether it waits to read, to write or
                // neither.
                const int mask = ares_getsock(m_channel, sockets, ARES_GETSOCK_MAXNUM);
                std::vector<pollfd> fds;
                for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i)
                {
                    short events = 0;
                    if (ARES_GETSOCK_READABLE(mask, i))
                        events |= POLLIN;
                    if (ARES_GETSOCK_WRITABLE(mask, i))
                        events |= POLLOUT;
                    if (events)
                        fds.push_back({sockets[i], events, 0});
                }
                // With no socket to watch, this just sleeps for ms.
                const int ready = poll(fds.data(), fds.size(), ms);
                for (const pollfd& fd : fds)
                {
                    // Errors and hang-ups are passed on as readable, so that the library reads the
                    // socket and meets the failure itself.
                    ares_process_fd(m_channel,
                                    fd.revents & (POLLIN | POLLERR | POLLHUP) ? fd.fd
                                                                              : ARES_SOCKET_BAD,
                                    fd.revents & POLLOUT ? fd.fd : ARES_SOCKET_BAD);
                }
                // The library's own time-outs and retries.
                ares_process_fd(m_channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD);
                return ready > 0 ? CWaiter::Doze::Busy : CWaiter::Doze::Quiet;
            });
    }

private:
    ares_channel m_channel = nullptr;
    bool m_bOk = false;
};

struct SrvAnswer
{
    bool done = false;
    int status = ARES_SUCCESS;
    QByteArray host;
    uint16_t port = 0;
};

void OnSrv(void* arg, int status, int, unsigned char* buffer, int length)
{
    auto* answer = static_cast<SrvAnswer*>(arg);
    // Set before anything can return, so that a failed query ends the wait too.
    answer->done = true;
    answer->status = status;
    if (status != ARES_SUCCESS)
        return;
    ares_srv_reply* replies = nullptr;
    // The parser's status replaces the query's, so an answer that cannot be read counts as a
    // failure.
    answer->status = ares_parse_srv_reply(buffer, length, &replies);
    if (answer->status != ARES_SUCCESS)
        return;
    // The lowest priority wins; among equals the heaviest.
    const ares_srv_reply* best = nullptr;
    // Of priority 10 with weight 5, priority 10 with weight 20 and priority 20 with weight 90, the
    // second wins. On a full tie the first one listed stays.
    for (const ares_srv_reply* r = replies; r; r = r->next)
    {
        if (!best || r->priority < best->priority ||
            (r->priority == best->priority && r->weight > best->weight))
            best = r;
    }
    if (best)
    {
        // Copied here because the list is freed just below.
        answer->host = QByteArray(best->host);
        answer->port = best->port;
    }
    ares_free_data(replies);
}

struct HostAnswer
{
    bool done = false;
    int status = ARES_SUCCESS;
};

// Only whether the name resolves matters here; the addresses are not kept.
void OnHost(void* arg, int status, int, hostent*)
{
    auto* answer = static_cast<HostAnswer*>(arg);
    answer->done = true;
    answer->status = status;
}
} // namespace

// There are three outcomes: a host and port, a problem in words, or neither when the domain does
// not offer the service.
CSrvTarget LookUpSrv(const QByteArray& name, const QByteArray& server, int budgetMs)
{
    CSrvTarget target;
    CChannel channel;
    if (!channel.Ok())
    {
        target.problem =
            QCoreApplication::translate("FindSettings", "the name lookup could not start");
        return target;
    }
    // An empty server leaves the channel with the system's own DNS servers.
    if (!server.isEmpty() &&
        ares_set_servers_ports_csv(channel.Get(), server.constData()) != ARES_SUCCESS)
    {
        target.problem =
            QCoreApplication::translate("FindSettings", "the DNS server %1 is no address")
                .arg(QString::fromUtf8(server));
        return target;
    }
    // Fixed once for both queries: if the first takes 7 of 10 seconds, the second has 3 left.
    const int64_t deadline = MonotonicMs() + budgetMs;
    SrvAnswer srv;
    ares_query(channel.Get(), name.constData(), ns_c_in, ns_t_srv, OnSrv, &srv);
    const CWaiter::End end = channel.Run(srv.done, deadline);
    if (end != CWaiter::End::Done)
    {
        target.problem = end == CWaiter::End::Cancelled
                             ? QCoreApplication::translate("FindSettings", "stopped by the user")
                             : QCoreApplication::translate("FindSettings", "no answer in %1 s")
                                   .arg(budgetMs / 1000);
        return target;
    }
    // Most domains publish no such record, so this is no problem to report.
    if (srv.status == ARES_ENOTFOUND || srv.status == ARES_ENODATA)
        return target;
    if (srv.status != ARES_SUCCESS)
    {
        target.problem = QString::fromUtf8(ares_strerror(srv.status));
        return target;
    }
    // "." says the service is not offered (RFC 2782).
    if (srv.host.isEmpty() || srv.host == ".")
        return target;
    // A target that is no host name (its root's dot aside) is not even
    // looked up.
    if (!IsHostName(srv.host.endsWith('.') ? srv.host.chopped(1) : srv.host))
    {
        target.problem = NotAHostName(srv.host);
        return target;
    }
    HostAnswer host;
    // AF_UNSPEC accepts a host with IPv4 or IPv6 addresses.
    ares_gethostbyname(channel.Get(), srv.host.constData(), AF_UNSPEC, OnHost, &host);
    if (channel.Run(host.done, deadline) != CWaiter::End::Done || host.status != ARES_SUCCESS)
    {
        target.problem =
            QCoreApplication::translate("FindSettings", "it points at %1, which does not resolve")
                .arg(QString::fromUtf8(srv.host));
        return target;
    }
    // The name stays as the record wrote it; FindSrvSettings takes off a final dot.
    target.host = srv.host;
    target.port = srv.port;
    return target;
}
