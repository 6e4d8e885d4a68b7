// The main window's list refresh for large mailboxes, offscreen.
#include "app/InboxDlg.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/LogBox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// range(0) records with all four header values set; with range(1), every
// other one has a sender and a subject in MIME encoded words.
static void BM_RefreshMessageList(benchmark::State& state)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    CInboxDlg dlg;
    dlg.Create();
    const int n = static_cast<int>(state.range(0));
    const bool encoded = state.range(1) != 0;
    for (int i = 1; i <= n; ++i)
    {
        CMessageInfo record(i, 1000 + (i * 7919) % 5000000);
        const QByteArray sender = QByteArray::number(i % 500);
        if (encoded && i % 2 == 0)
        {
            record.m_strFrom =
                "=?utf-8?q?J=C3=BCrgen_" + sender + "?= <s" + sender + "@example.de>";
            record.m_strSubject =
                "=?utf-8?b?" + ("Grüße Nummer " + QByteArray::number(i)).toBase64() + "?=";
        }
        else
        {
            record.m_strFrom = "Sender " + sender + " <s" + sender + "@example.org>";
            record.m_strSubject = "Subject line number " + QByteArray::number(i);
        }
        record.m_strTo = "alice@example.org";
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
BENCHMARK(BM_RefreshMessageList)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"records", "encoded"})
    ->Unit(benchmark::kMillisecond);

// Showing a grown transcript in the log box, with the log already holding
// range(0) LIST answers of 100000 messages (1.3 MB each): the cost should
// follow what a command adds, not the size of the log.
static void BM_LogBoxGrowth(benchmark::State& state)
{
    QByteArray list = "list\r\n+OK\r\n";
    for (int i = 1; i <= 100000; ++i)
        list += QByteArray::number(i) + " " + QByteArray::number(1000 + i) + "\r\n";
    list += ".\r\n";
    QByteArray log;
    for (int i = 0; i < state.range(0); ++i)
        log += list;
    CLogBox box;
    box.resize(500, 120);
    box.show();
    box.SetBytes(log);
    box.ScrollLines(box.GetLineCount());
    QApplication::processEvents(); // the first layout of the whole log
    const QByteArray exchange = "noop\r\n+OK\r\n";
    for (auto _ : state)
    {
        log += exchange;
        box.SetBytes(log);
        box.ScrollLines(box.GetLineCount());
        QApplication::processEvents();
    }
    state.counters["log_MB"] = log.size() / 1e6;
}
BENCHMARK(BM_LogBoxGrowth)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
