// Details beside its peers, in one run against one private Dovecot: Python's
// poplib (one TOP at a time) and the raw pipelined limit (every TOP sent at
// once), both from bench/peers, on loopback and through a proxy that
// adds a round trip. Prints each peer's median time and its ratio to the raw
// limit.
//
//   bench_details_peers [--imap] [MESSAGES_LOOPBACK [MESSAGES_DELAYED [REPEATS]]]
//
// --imap does the same over IMAP: the raw limit sends every message's
// UID FETCH of the header fields at once (raw_imap_headers.py), imaplib
// fetches one at a time (imaplib_headers.py).
#include "app/InboxDlg.h"
#include "app/InputGate.h"
#include "bench/Peers.h"
#include "settings/Settings.h"
#include "tests/support/DovecotFixture.h"
#include "tests/support/Loopback.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{
uint16_t FreePort()
{
    uint16_t port = 0;
    ::close(ListenOnLoopback(port));
    return port;
}

double RunPeer(const QString& tool, uint16_t port, int limit)
{
    return RunPeer(kTools + "/" + tool, {QString::number(port), QString::number(limit)});
}

// Seconds Details takes in the main window, logged in through port: the
// first of the session, then again.
bool g_imap = false;

std::pair<double, double> RunDetails(uint16_t port, int expected, long* peakGrowthKb)
{
    {
        CSettings settings;
        settings.Protocol = static_cast<int32_t>(g_imap ? Protocol::Imap : Protocol::Pop3);
        settings.Server = "127.0.0.1";
        settings.Port = port;
        settings.SUser = CDovecotServer::kUser;
        settings.Pass = kToolPassword;
        settings.Save = settings.Auto = 1;
        settings.Security = static_cast<int32_t>(Security::None);
        settings.SaveSettings();
    }
    CInboxDlg dlg;
    dlg.Create();
    QApplication::processEvents(); // the automatic login and listing, once shown
    if (!dlg.IsConnected() || dlg.Messages().GetCount() != expected)
        return {-1, -1};
    // The window's first paint is not Details' work.
    QApplication::processEvents();
    const long before = PeakResidentKb();
    QElapsedTimer clock;
    clock.start();
    dlg.OnCommand(IDC_DETAILS);
    const double first = clock.nsecsElapsed() / 1e9;
    if (peakGrowthKb)
        *peakGrowthKb = PeakResidentKb() - before;
    clock.restart();
    dlg.OnCommand(IDC_DETAILS);
    const double again = clock.nsecsElapsed() / 1e9;
    const CMessageList& messages = dlg.Messages();
    const bool filled = messages.Headers(messages.GetAt(messages.GetHeadPosition()))
                            .m_strSubject.startsWith("Message number");
    dlg.OnCommand(IDC_DISCONNECT);
    return filled ? std::pair{first, again} : std::pair{-1.0, -1.0};
}

void Compare(const char* title, uint16_t port, int n, int repeats)
{
    std::vector<double> mailvane, again, raw, poplib;
    long growth = 0;
    for (int r = 0; r < repeats; ++r)
    {
        const auto [first, second] = RunDetails(port, n, r == 0 ? &growth : nullptr);
        mailvane.push_back(first);
        again.push_back(second);
        raw.push_back(RunPeer(g_imap ? "raw_imap_headers.py" : "raw_pipelined.py", port, n));
        poplib.push_back(RunPeer(g_imap ? "imaplib_headers.py" : "poplib_headers.py", port, n));
    }
    const double rawWork = Median(raw);
    std::printf("\n%s, %d messages, median of %d\n", title, n, repeats);
    std::printf("  %-34s %9s %9s\n", "", "seconds", "vs raw");
    std::printf("  %-34s %9.3f %9.2f\n", "Mailvane Details, first", Median(mailvane),
                Median(mailvane) / rawWork);
    std::printf("  %-34s %9.3f %9.2f\n", "Mailvane Details again", Median(again),
                Median(again) / rawWork);
    std::printf("  %-34s %9.3f %9.2f\n",
                g_imap ? "raw_imap_headers.py (its work=)" : "raw_pipelined.py (its work=)",
                rawWork, 1.0);
    std::printf("  %-34s %9.3f %9.2f\n",
                g_imap ? "imaplib_headers.py (its work=)" : "poplib_headers.py (its work=)",
                Median(poplib), Median(poplib) / rawWork);
    if (growth > 0)
        std::printf("  peak memory growth during the first Details: %ld KB (%.0f bytes per "
                    "message)\n",
                    growth, growth * 1024.0 / n);
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--imap") == 0)
    {
        g_imap = true;
        --argc;
        ++argv;
    }
    const int loopbackCount = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int delayedCount = argc > 2 ? std::atoi(argv[2]) : 500;
    const int repeats = argc > 3 ? std::atoi(argv[3]) : 3;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    InstallInputGate();

    QString why;
    const std::vector<QByteArray> messages = ToolMailbox(loopbackCount, why);
    CDovecotServer server;
    server.SetImap(g_imap);
    if (messages.empty() || !server.Start(messages, why, {}, kToolPassword))
    {
        std::fprintf(stderr, "cannot start: %s\n", qPrintable(why));
        return 1;
    }
    Compare("Loopback", g_imap ? server.ImapPort() : server.Port(), loopbackCount, repeats);

    // A mailbox of its own, so that every peer reads all of it; 10 ms each
    // way: a 20 ms round trip.
    CDovecotServer distant;
    distant.SetImap(g_imap);
    if (!distant.Start(ToolMailbox(delayedCount, why), why, {}, kToolPassword))
    {
        std::fprintf(stderr, "cannot start: %s\n", qPrintable(why));
        return 1;
    }
    const uint16_t proxyPort = FreePort();
    QProcess proxy;
    proxy.start(kPython, {kTools + "/latency-proxy.py", QString::number(proxyPort),
                          QString::number(g_imap ? distant.ImapPort() : distant.Port()), "10"});
    QThread::msleep(500);
    Compare("Through latency-proxy.py, 20 ms round trip", proxyPort, delayedCount, repeats);
    proxy.kill();
    proxy.waitForFinished();
    return 0;
}
