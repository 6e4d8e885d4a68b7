// Delete and Reset on a listed mailbox of 100000 messages, through the main
// window, offscreen, against a server in a child process that takes them at
// once: what the window itself costs for each.
#include "app/InboxDlg.h"
#include "app/InputGate.h"
#include "bench/ChildServer.h"
#include "bench/StoredLogin.h"
#include "platform/ui/ListCtrl.h"
#include "res/Resources.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_DeleteAndReset(benchmark::State& state)
{
    const int n = int(state.range(0));
    uint16_t port = 0;
    const pid_t server = StartChildServer(port, ListBody(n));
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    StoreAutomaticLogin(port, "user", "secret");
    InstallInputGate();
    {
        CInboxDlg dlg;
        dlg.Create();
        QApplication::processEvents(); // the automatic login and listing, once shown
        if (dlg.Messages().GetCount() != n)
            state.SkipWithError("the listing is incomplete");
        CListCtrl* list = dlg.ListView();
        const bool reset = state.range(1) != 0;
        int row = 0;
        for (auto _ : state)
        {
            if (reset)
            {
                state.PauseTiming();
                list->selectRow(row++ % n);
                emit list->ItemClicked();
                dlg.OnCommand(IDC_DELETE);
                QApplication::processEvents();
                state.ResumeTiming();
                dlg.OnCommand(IDC_RESET);
            }
            else
            {
                state.PauseTiming();
                list->selectRow(row++ % n);
                emit list->ItemClicked();
                state.ResumeTiming();
                dlg.OnCommand(IDC_DELETE);
            }
            QApplication::processEvents(); // the view lays out and paints the rows
        }
    }
    StopChildServer(server);
}
BENCHMARK(BM_DeleteAndReset)
    ->ArgsProduct({{100000}, {0, 1}})
    ->ArgNames({"records", "reset"})
    ->Unit(benchmark::kMillisecond);
