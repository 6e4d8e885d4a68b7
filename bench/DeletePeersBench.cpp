// Ctrl+A and Delete on a whole mailbox in the main window (offscreen)
// beside the raw limit, in one run against one private Dovecot that offers
// PIPELINING: raw_pipelined_dele.py sends every DELE at once and reads the
// answers. Mailvane's time runs from the keys to the rows marked, the
// title and the log written; Reset after each run (not timed) takes the
// marks back. Prints medians, the time per message and the ratio.
//
//   bench_delete_peers [MESSAGES [REPEATS]]
#include "app/InboxDlg.h"
#include "app/InputGate.h"
#include "bench/Peers.h"
#include "bench/StoredLogin.h"
#include "platform/ui/ListCtrl.h"
#include "res/Resources.h"
#include "tests/support/DovecotFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <cstdio>

namespace
{
void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

// Seconds for Ctrl+A and Delete on every row, one per repeat, in a window
// that logs in as the settings say; empty when
// the window did not list or mark them all.
std::vector<double> RunMailvane(int n, int repeats)
{
    std::vector<double> times;
    CInboxDlg dlg;
    dlg.Create();
    QApplication::processEvents(); // the automatic login and listing, once shown
    if (!dlg.IsConnected() || dlg.Messages().GetCount() != n)
        return {};
    QApplication::processEvents(); // the first paint is not the work
    CListCtrl* list = dlg.ListView();
    for (int r = 0; r < repeats; ++r)
    {
        QElapsedTimer clock;
        clock.start();
        Press(list, Qt::Key_A, Qt::ControlModifier);
        Press(list, Qt::Key_Delete);
        QApplication::processEvents(); // the marked rows painted
        times.push_back(clock.nsecsElapsed() / 1e9);
        const CMessageInfo& last = dlg.Messages().GetAt(dlg.Messages().FindIndex(n - 1));
        if (!last.m_bDeleted)
            return {};
        dlg.OnCommand(IDC_RESET);
    }
    dlg.OnCommand(IDC_DISCONNECT);
    return times;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    InstallInputGate();

    std::vector<QByteArray> mailbox;
    for (int i = 1; i <= n; ++i)
        mailbox.push_back("From: a@example.org\nTo: b@example.org\nSubject: message " +
                          QByteArray::number(i) + "\n\nHello.\n");
    CDovecotServer server;
    QString why;
    if (!server.Start(mailbox, why, {}, kToolPassword))
    {
        std::fprintf(stderr, "cannot start: %s\n", qPrintable(why));
        return 1;
    }
    const QStringList peerArgs = {QString::number(server.Port()), QString::number(n)};
    const QString peer = kTools + "/raw_pipelined_dele.py";
    RunPeer(peer, peerArgs); // the server builds its index
    StoreAutomaticLogin(server.Port(), CDovecotServer::kUser, kToolPassword);

    // Interleaved: one window's repeats, then the peer's, twice over.
    std::vector<double> mine, raw;
    for (int round = 0; round < 2; ++round)
    {
        const std::vector<double> times = RunMailvane(n, repeats);
        if (times.empty())
        {
            std::fprintf(stderr, "Mailvane did not list or mark all %d messages\n", n);
            return 1;
        }
        mine.insert(mine.end(), times.begin(), times.end());
        for (int r = 0; r < repeats; ++r)
            raw.push_back(RunPeer(peer, peerArgs));
    }
    const double m = Median(mine), r = Median(raw);
    std::printf("\nCtrl+A and Delete, %d messages on Dovecot, median of %zu\n", n, mine.size());
    std::printf("  %-34s %9s %12s %9s\n", "", "seconds", "us/message", "vs raw");
    std::printf("  %-34s %9.3f %12.2f %9.2f\n", "Mailvane (keys to rows marked)", m, m * 1e6 / n,
                m / r);
    std::printf("  %-34s %9.3f %12.2f %9.2f\n", "raw_pipelined_dele.py (its work=)", r, r * 1e6 / n,
                1.0);
    return 0;
}
