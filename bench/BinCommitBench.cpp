// Delete and the commit with the bin's copies, beside the same commit
// without copies (bench/peers/raw_pipelined_commit.py) in the two shapes
// it can take: as two steps, every DELE at once and QUIT after their
// answers (what Delete then Disconnect send without copies), and at its
// raw limit, every DELE and QUIT at once; on a private Dovecot through
// latency-proxy.py (a 20 ms round trip), 100 messages of 20 KB each.
// The protocol's own cost of the copies is shown by the same peer reading
// them (UIDL, RETR and DELE of each at once, then QUIT) and writing none.
// Mailvane's time runs from Delete of every record to the end of
// Disconnect (copies written and flushed, QUIT answered), and each of the
// two is printed too; its peak memory growth during that as well. Prints
// medians and the ratios.
//
//   bench_bin_commit [MESSAGES [REPEATS [DELAY_MS_EACH_WAY]]]
#include "bench/Peers.h"
#include "inbox/Inbox.h"
#include "inbox/UnattendedHost.h"
#include "mailbox/MessageList.h"
#include "settings/Settings.h"
#include "tests/support/DovecotFixture.h"
#include "tests/support/Loopback.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <unistd.h>

namespace
{
QByteArray Message(int i)
{
    QByteArray body = "From: Sender " + QByteArray::number(i) +
                      " <s@example.org>\r\nSubject: message " + QByteArray::number(i) + "\r\n\r\n";
    while (body.size() < 20 * 1024)
        body += "A line of the message's text, as long as lines of mail are.\r\n";
    return body;
}

void Refill(CDovecotServer& server, int n)
{
    for (int i = int(server.MailboxFiles().size()); i < n; ++i)
        server.AddMessage(Message(i));
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
    const char* delay = argc > 3 ? argv[3] : "10";
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    CDovecotServer server;
    QString why;
    if (!server.Start({}, why, {}, kToolPassword))
    {
        std::fprintf(stderr, "cannot start: %s\n", qPrintable(why));
        return 1;
    }
    uint16_t proxyPort = 0;
    ::close(ListenOnLoopback(proxyPort));
    QProcess proxy;
    proxy.start(kPython, {kTools + "/latency-proxy.py", QString::number(proxyPort),
                          QString::number(server.Port()), delay});
    QThread::msleep(500);

    std::vector<double> mailvane, deleting, committing, raw, twoSteps, rawCopies;
    long growth = 0;
    for (int r = 0; r < repeats; ++r)
    {
        Refill(server, n);
        CSettings settings;
        settings.Server = "127.0.0.1";
        settings.Port = proxyPort;
        settings.SUser = CDovecotServer::kUser;
        settings.Pass = kToolPassword;
        settings.Security = static_cast<int32_t>(Security::None);
        settings.Auth = static_cast<int32_t>(Auth::UserPass);
        CMessageList messages;
        // The commit's question answered Yes, as a check with its rules has it.
        CUnattendedHost host(true);
        CInbox inbox(settings, messages, host);
        if (!inbox.Connect())
            return 1;
        inbox.List();
        // As a user has it before deleting: the headers read, which asks
        // the server's capabilities too.
        inbox.Details();
        std::vector<CMessageInfo*> records;
        for (POSITION pos = messages.GetHeadPosition(); pos;)
            records.push_back(&messages.GetNext(pos));
        if (int(records.size()) != n)
            return 1;
        // The server's mail is on this machine's disk too: what refilling
        // it wrote is flushed before, so that the bin's flush is its own.
        ::sync();
        const long before = PeakResidentKb();
        QElapsedTimer clock;
        clock.start();
        inbox.Delete(records);
        const double deleted = clock.nsecsElapsed() / 1e9;
        inbox.Disconnect();
        mailvane.push_back(clock.nsecsElapsed() / 1e9);
        deleting.push_back(deleted);
        committing.push_back(mailvane.back() - deleted);
        growth = std::max(growth, PeakResidentKb() - before);
        if (!inbox.Committed() || !server.MailboxFiles().empty())
        {
            std::fprintf(stderr, "the commit did not delete them all\n");
            return 1;
        }
        Refill(server, n);
        raw.push_back(RunPeer(kTools + "/raw_pipelined_commit.py", {QString::number(proxyPort)}));
        Refill(server, n);
        twoSteps.push_back(RunPeer(kTools + "/raw_pipelined_commit.py",
                                   {QString::number(proxyPort), "then-quit"}));
        Refill(server, n);
        rawCopies.push_back(RunPeer(kTools + "/raw_pipelined_commit.py",
                                    {QString::number(proxyPort), "with-copies"}));
    }
    proxy.kill();
    proxy.waitForFinished();
    std::printf("%d messages of 20 KB, %s ms each way, median of %d\n", n, delay, repeats);
    std::printf("  Mailvane Delete and commit with copies  %8.3f s\n", Median(mailvane));
    std::printf("    of it Delete (copies and marks)       %8.3f s\n", Median(deleting));
    std::printf("    of it Disconnect (flush and QUIT)     %8.3f s\n", Median(committing));
    std::printf("  without copies, DELEs then QUIT (raw)   %8.3f s\n", Median(twoSteps));
    std::printf("  without copies, all at once (raw)       %8.3f s\n", Median(raw));
    std::printf("  with copies read, nothing written (raw) %8.3f s\n", Median(rawCopies));
    std::printf("  ratio to the raw copies                 %8.2f\n",
                Median(mailvane) / Median(rawCopies));
    std::printf("  ratio to DELEs then QUIT                %8.2f\n",
                Median(mailvane) / Median(twoSteps));
    std::printf("  ratio to all at once                    %8.2f\n",
                Median(mailvane) / Median(raw));
    std::printf("  peak memory growth during it: %ld KB (the %d copies: %d KB)\n", growth, n,
                n * 20);
    return 0;
}
