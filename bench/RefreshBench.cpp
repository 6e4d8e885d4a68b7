// The main window's list refresh for large mailboxes, offscreen.
#include "InboxDlg.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_RefreshMessageList(benchmark::State& state)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    CInboxDlg dlg;
    dlg.Create();
    const int n = static_cast<int>(state.range(0));
    for (int i = 1; i <= n; ++i)
    {
        CMessageInfo record(i, 1000 + (i * 7919) % 5000000);
        record.m_strFrom = "Sender " + QByteArray::number(i % 500) + " <s" +
                           QByteArray::number(i % 500) + "@example.org>";
        record.m_strTo = "alice@example.org";
        record.m_strSubject = "Subject line number " + QByteArray::number(i);
        record.m_strDate = "Mon, 1 Jan 2024 10:" + QByteArray::number(10 + i % 50) + ":00 +0000";
        record.m_bDeleted = i % 17 == 0;
        dlg.Messages().AddTail(record);
    }
    for (auto _ : state)
    {
        dlg.RefreshMessageList();
        QApplication::processEvents(); // the view lays out and paints the new rows
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RefreshMessageList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
