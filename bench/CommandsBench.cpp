// Delete, Reset and a click on a row in a listed mailbox of 100000
// messages whose headers Details has read, through the main window in a
// 1920x1080 window, offscreen, against a server in a child process that
// takes the commands at once: what the window itself costs for each.
#include "app/InboxDlg.h"
#include "app/InputGate.h"
#include "bench/ChildServer.h"
#include "bench/StoredLogin.h"
#include "platform/ui/ListCtrl.h"
#include "res/Resources.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

namespace
{
enum class Action
{
    Delete,
    Reset,
    Click
};

void Command(benchmark::State& state, Action action)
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
        dlg.resize(1920, 1080);
        QApplication::processEvents(); // the automatic login and listing, once shown
        if (dlg.Messages().GetCount() != n)
            state.SkipWithError("the listing is incomplete");
        dlg.OnCommand(IDC_DETAILS);
        if (!dlg.Messages().HasHeaders(dlg.Messages().GetAt(dlg.Messages().FindIndex(n - 1))))
            state.SkipWithError("Details read no headers");
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents(); // laid out and painted, as after any command
        CListCtrl* list = dlg.ListView();
        const int rowHeight = list->RowHeight();
        int row = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            const int visible = row++ % 20;
            list->SelectItems({visible});
            emit list->ItemClicked();
            if (action == Action::Reset)
                dlg.OnCommand(IDC_DELETE);
            QApplication::processEvents();
            state.ResumeTiming();
            switch (action)
            {
            case Action::Delete:
                dlg.OnCommand(IDC_DELETE);
                break;
            case Action::Reset:
                dlg.OnCommand(IDC_RESET);
                break;
            case Action::Click:
                // A click on the next row, as the mouse gives it.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  QPoint(40, (visible + 1) * rowHeight + rowHeight / 2));
                break;
            }
            QApplication::processEvents(); // the view lays out and paints the rows
        }
        if (action != Action::Reset)
            dlg.OnCommand(IDC_RESET);
    }
    StopChildServer(server);
}
} // namespace

static void BM_Delete(benchmark::State& state)
{
    Command(state, Action::Delete);
}
static void BM_Reset(benchmark::State& state)
{
    Command(state, Action::Reset);
}
static void BM_ClickOnARow(benchmark::State& state)
{
    Command(state, Action::Click);
}
BENCHMARK(BM_Delete)->Arg(100000)->ArgName("records")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reset)->Arg(100000)->ArgName("records")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickOnARow)->Arg(100000)->ArgName("records")->Unit(benchmark::kMillisecond);
