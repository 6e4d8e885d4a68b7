#include "pop3/Pop3Session.h"
#include "tests/support/Loopback.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr qsizetype kResponseBytes = 50 * 1024 * 1024;
constexpr int kLineLength = 76; // a typical body line, CR LF included

// A POP3 server in a child process, so that its memory is not counted: it
// logs anyone in and answers "list" with a response of kResponseBytes.
pid_t StartServer(uint16_t& port)
{
    const int listener = ListenOnLoopback(port);
    const pid_t pid = ::fork();
    if (pid != 0)
    {
        ::close(listener);
        return pid;
    }
    const auto sendAll = [](int fd, const QByteArray& bytes)
    {
        for (qsizetype sent = 0; sent < bytes.size();)
        {
            const ssize_t n = ::send(fd, bytes.constData() + sent, bytes.size() - sent, 0);
            if (n <= 0)
                return;
            sent += n;
        }
    };
    const auto readLine = [](int fd)
    {
        char c;
        while (::recv(fd, &c, 1, 0) == 1 && c != '\n')
        {
        }
    };
    for (;;)
    {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            ::_exit(0);
        sendAll(fd, "+OK\r\n");
        readLine(fd); // user
        sendAll(fd, "+OK\r\n");
        readLine(fd); // pass
        sendAll(fd, "+OK\r\n");
        readLine(fd); // list
        sendAll(fd, "+OK\r\n");
        QByteArray block;
        const QByteArray line = QByteArray(kLineLength - 2, 'm') + "\r\n";
        while (block.size() < 1024 * 1024)
            block += line;
        for (qsizetype sent = 0; sent < kResponseBytes; sent += block.size())
            sendAll(fd, block);
        sendAll(fd, ".\r\n");
        readLine(fd);
        ::close(fd);
    }
}

long PeakRssKb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace

static void BM_ReadResponse50MB(benchmark::State& state)
{
    uint16_t port = 0;
    const pid_t server = StartServer(port);
    const long before = PeakRssKb();
    for (auto _ : state)
    {
        CPop3Session session("127.0.0.1", port, "user", "secret");
        session.ClearTranscript();
        session.SendCommand("list");
        if (!session.ReadResponse(true))
            state.SkipWithError("negative response");
        benchmark::DoNotOptimize(session.GetTranscript().size());
        session.SendCommand("quit");
    }
    state.SetBytesProcessed(state.iterations() * kResponseBytes);
    state.counters["peak_rss_MB"] = PeakRssKb() / 1024.0;
    state.counters["peak_growth_x_response"] =
        double(PeakRssKb() - before) * 1024.0 / double(kResponseBytes);
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
}
BENCHMARK(BM_ReadResponse50MB)->Iterations(3)->Unit(benchmark::kMillisecond);
