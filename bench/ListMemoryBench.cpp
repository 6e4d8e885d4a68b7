// A mailbox of 1,000,000 messages listed through the main window, offscreen:
// the time from the login to the listed window, and the process's peak
// memory against the size of the LIST answer. Run on its own: the peak is
// the process's.
#include "app/InboxDlg.h"
#include "app/InputGate.h"
#include "bench/ChildServer.h"
#include "bench/Peers.h"
#include "bench/StoredLogin.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace
{
constexpr int kMessages = 1000000;

QByteArray OneLongLine()
{
    return "1 " + QByteArray(10 * 1000 * 1000, '7') + "\r\n";
}

// Lists the mailbox that a server answering body serves, through the main
// window; expected: the number of records the listing must give.
void ListThroughTheWindow(benchmark::State& state, QByteArray body, int expected,
                          Protocol protocol = Protocol::Pop3)
{
    uint16_t port = 0;
    // The answer is made before the server is forked, and gone again before
    // the peak is measured from here.
    const pid_t server = protocol == Protocol::Imap ? StartChildImapServer(port, body, expected)
                                                    : StartChildServer(port, body);
    body = QByteArray();
    ResetPeakResident();
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    StoreAutomaticLogin(port, "user", "secret", protocol);
    InstallInputGate();
    const long before = PeakResidentKb();
    qsizetype answer = 0;
    for (auto _ : state)
    {
        CInboxDlg dlg;
        dlg.Create();
        QApplication::processEvents(); // the automatic login and listing, once shown
        if (dlg.Messages().GetCount() != expected)
        {
            std::fprintf(stderr, "%s\n", dlg.Log().right(600).constData());
            state.SkipWithError("the listing is incomplete");
        }
        answer = dlg.Log().size();
    }
    state.counters["peak_rss_MB"] = PeakResidentKb() / 1024.0;
    state.counters["growth_MB"] = (PeakResidentKb() - before) / 1024.0;
    state.counters["growth_B_per_msg"] = (PeakResidentKb() - before) * 1024.0 / expected;
    state.counters["answer_MB"] = answer / 1e6;
    StopChildServer(server);
}
} // namespace

// The peak is the process's: run one at a time (--benchmark_filter).
static void BM_ListOneMillion(benchmark::State& state)
{
    ListThroughTheWindow(state, ListBody(kMessages), kMessages);
}
BENCHMARK(BM_ListOneMillion)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same over IMAP: each record's UID is kept beside it.
static void BM_ListOneMillionImap(benchmark::State& state)
{
    ListThroughTheWindow(state, ImapFetchBody(kMessages), kMessages, Protocol::Imap);
}
BENCHMARK(BM_ListOneMillionImap)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_ListOneLineOf10MB(benchmark::State& state)
{
    ListThroughTheWindow(state, OneLongLine(), 1);
}
BENCHMARK(BM_ListOneLineOf10MB)->Iterations(1)->Unit(benchmark::kMillisecond);
