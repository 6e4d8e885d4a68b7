/*
 * Measures the time and the growth in peak memory of reading one multi-line answer of about 50 MB
 * from a forked server. Each iteration makes its own session, so setting that up is timed as well.
 */
#include "bench/ChildServer.h"
#include "pop3/Pop3Session.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr qsizetype kResponseBytes = 50 * 1024 * 1024;
constexpr int kLineLength = 76; // a typical body line, CR LF included

// A block of typical body lines; the answer to "list" repeats it.
QByteArray Block()
{
    QByteArray block;
    const QByteArray line = QByteArray(kLineLength - 2, 'm') + "\r\n";
    while (block.size() < 1024 * 1024)
        block += line;
    return block;
}
} // namespace

static void BM_ReadResponse50MB(benchmark::State& state)
{
    uint16_t port = 0;
    const QByteArray block = Block();
    // Rounds up, so the answer is never below the target: a block is 13798 lines of 76 bytes,
    // 1048648 in all, and 50 of them make 52432400 bytes against the 52428800 asked for.
    const int blocks = int((kResponseBytes + block.size() - 1) / block.size());
    const pid_t server = StartChildServer(port, block, blocks);
    // Taken once the block exists, so that its megabyte isn't counted as growth.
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
    state.SetBytesProcessed(state.iterations() * block.size() * blocks);
    state.counters["peak_rss_MB"] = PeakRssKb() / 1024.0;
    state.counters["peak_growth_x_response"] =
        double(PeakRssKb() - before) * 1024.0 / double(block.size() * blocks);
    StopChildServer(server);
}
BENCHMARK(BM_ReadResponse50MB)->Iterations(3)->Unit(benchmark::kMillisecond);
