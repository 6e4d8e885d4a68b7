// Details over a real mailbox: one "top n 1" per message against a private
// Dovecot on loopback, through the main window, offscreen.
#include "app/InboxDlg.h"
#include "app/InputGate.h"
#include "settings/Settings.h"
#include "tests/support/DovecotFixture.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>

static std::vector<QByteArray> Mailbox(int n)
{
    std::vector<QByteArray> messages;
    for (int i = 1; i <= n; ++i)
    {
        const QByteArray number = QByteArray::number(i);
        messages.push_back("From: Sender " + number + " <s" + number +
                           "@example.org>\nTo: alice@example.org\nSubject: Message number " +
                           number + "\nDate: Mon, 1 Jan 2024 10:00:00 +0000\n\n" +
                           QByteArray(400, 'x') + "\n");
    }
    return messages;
}

static void BM_Details(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CDovecotServer server;
    QString why;
    if (!CDovecotServer::Available() || !server.Start(Mailbox(n), why))
    {
        state.SkipWithError(("no Dovecot: " + why).toStdString().c_str());
        return;
    }
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    {
        CSettings settings;
        settings.Server = "127.0.0.1";
        settings.Port = server.Port();
        settings.SUser = CDovecotServer::kUser;
        settings.Pass = CDovecotServer::kPassword;
        settings.Save = settings.Auto = 1;
        settings.Security = static_cast<int32_t>(Security::None);
        settings.SaveSettings();
    }
    InstallInputGate();
    CInboxDlg dlg;
    dlg.Create();
    QApplication::processEvents(); // the automatic login and listing, once shown
    if (!dlg.IsConnected() || dlg.Messages().GetCount() != n)
    {
        state.SkipWithError("login or listing failed");
        return;
    }
    // The program's own CPU for the command, in user and in kernel mode.
    // The window is painted between runs, as the main loop paints it after
    // a command: what the command costs per message is measured, not the
    // one repaint of the list that follows it.
    const auto us = [](const timeval& t) { return t.tv_sec * 1e6 + t.tv_usec; };
    double userUs = 0;
    double sysUs = 0;
    double firstUs = -1; // the session's first Details, on its own
    for (auto _ : state)
    {
        state.PauseTiming();
        // The view lays its rows out on a timer and then paints: a few
        // rounds of events.
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
        rusage before{};
        ::getrusage(RUSAGE_THREAD, &before);
        state.ResumeTiming();
        dlg.OnCommand(IDC_DETAILS);
        state.PauseTiming();
        rusage after{};
        ::getrusage(RUSAGE_THREAD, &after);
        userUs += us(after.ru_utime) - us(before.ru_utime);
        sysUs += us(after.ru_stime) - us(before.ru_stime);
        if (firstUs < 0)
            firstUs = userUs + sysUs;
        state.ResumeTiming();
    }
    const double messages = double(n) * double(state.iterations());
    state.counters["user_us_per_msg"] = userUs / messages;
    state.counters["sys_us_per_msg"] = sysUs / messages;
    state.counters["cpu_us_per_msg"] = (userUs + sysUs) / messages;
    state.counters["first_cpu_us_per_msg"] = firstUs / n;
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["us_per_message"] =
        benchmark::Counter(static_cast<double>(n) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_Details)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
