/*
 * Times ParseList on a LIST answer built in memory, without server or window, for mailboxes of
 * 1000 to 1000000 messages.
 */
#include "mailbox/MessageList.h"

#include <benchmark/benchmark.h>

// A LIST answer as a server sends it for a mailbox of n messages.
static QByteArray ListAnswer(int n)
{
    // The text opens with the command itself, ahead of the status line.
    QByteArray text = "list\r\n+OK " + QByteArray::number(n) + " messages\r\n";
    for (int i = 1; i <= n; ++i)
        text +=
            QByteArray::number(i) + ' ' + QByteArray::number(1000 + (i * 7919) % 5000000) + "\r\n";
    return text + ".\r\n";
}

static void BM_ParseList(benchmark::State& state)
{
    const QByteArray text = ListAnswer(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        // A new list each round, so its construction and destruction are timed too.
        CMessageList list;
        ParseList(text, list);
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ParseList)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
