// Grouping a listing of 100,000 messages with their header values by
// sender, as the Senders view builds it (the goal: under 100 ms of CPU).
#include "mailbox/MessageList.h"
#include "mailbox/SenderGroups.h"

#include <benchmark/benchmark.h>

static void BM_GroupBySender(benchmark::State& state)
{
    const int n = int(state.range(0));
    CMessageList list;
    for (int i = 0; i < n; ++i)
    {
        CMessageHeaders headers;
        // 2,000 senders, some with a display name, some bare.
        const QByteArray sender = "sender" + QByteArray::number(i % 2000) + "@example" +
                                  QByteArray::number(i % 37) + ".org";
        headers.m_strFrom =
            i % 3 ? "Sender " + QByteArray::number(i % 2000) + " <" + sender + '>' : sender;
        headers.m_strDate = "Mon, 1 Jan 2024 10:" + QByteArray::number(10 + i % 50) + ":00 +0000";
        // A third are newsletters that offer to unsubscribe.
        if (i % 3 == 0)
        {
            headers.m_strListUnsubscribe = "<mailto:leave@" + sender +
                                           ">, <https://example.org/u/" + QByteArray::number(i) +
                                           '>';
            headers.m_bOneClick = i % 2 == 0;
        }
        list.AddTail(CMessageInfo(i + 1, 1000 + i % 50000), headers);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(GroupBySender(list));
}
BENCHMARK(BM_GroupBySender)->Arg(100000)->Unit(benchmark::kMillisecond);
