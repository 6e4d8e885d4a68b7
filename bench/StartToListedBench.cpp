// From a process's start to a listed mailbox, beside curl, Python's poplib,
// mpop and an empty Qt dialog, in one run against one server: a forked POP3
// server that serves a LIST of N messages at once, or with --dovecot a
// private Dovecot with N small messages (warmed by one LIST first, so that
// its index is built). Each contender is a fresh process, timed from its
// start until it has the list: the mailvane binary, as a user has it on the
// desktop, until its window's title shows the mailbox total; the empty
// dialog until its first title change; the peers until they exit, started
// through a small spawner (a process started from this one would count
// this one's memory in its peak). Runs on the display DISPLAY names, else
// on a private Xvfb with openbox. Prints medians, the ratios to the peers,
// each one's CPU time to its end (the windows': to the title) and peak
// resident size.
//
//   bench_start_to_listed [MESSAGES... ] [--repeats N] [--dovecot] [--imap] [--window PROGRAM]...
//
// --imap lists over IMAP from the private Dovecot (as --dovecot), beside
// the raw pipelined IMAP peer (bench/peers/raw_imap_list.py: LOGIN,
// EXAMINE, one UID FETCH 1:* (RFC822.SIZE) sent at once) and imaplib.
//
// --window adds a program of one's own, timed as the empty dialog is (for
// trying what a library or a widget costs at start).
#include "bench/ChildServer.h"
#include "bench/Peers.h"
#include "bench/StoredLogin.h"
#include "bench/TitleWatch.h"
#include "tests/support/DovecotFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
struct Run
{
    double seconds = -1;
    double cpuMs = 0;
    long peakKb = 0;
};

// Starts the peers through bench_spawner, started before this program
// holds any mailbox, so that their peaks are their own.
class CSpawner
{
public:
    CSpawner()
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        char* argv[] = {const_cast<char*>(MV_SPAWNER), nullptr};
        if (::posix_spawn(&m_pid, MV_SPAWNER, &actions, nullptr, argv, environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_requests = ::fdopen(toChild[1], "w");
        m_answers = ::fdopen(fromChild[0], "r");
    }
    ~CSpawner()
    {
        std::fclose(m_requests); // the spawner ends at the end of its input
        std::fclose(m_answers);
        ::waitpid(m_pid, nullptr, 0);
    }

    // Runs args to its end, timed from the request to the answer.
    Run Start(const std::vector<std::string>& args)
    {
        std::string request;
        for (const std::string& arg : args)
            request += (request.empty() ? "" : "\x1f") + arg;
        QElapsedTimer clock;
        clock.start();
        std::fprintf(m_requests, "%s\x1e", request.c_str());
        std::fflush(m_requests);
        int status = -1;
        Run run;
        if (std::fscanf(m_answers, "%d %lf %ld", &status, &run.cpuMs, &run.peakKb) != 3 ||
            status != 0)
            return {};
        run.seconds = clock.nsecsElapsed() / 1e9;
        return run;
    }

private:
    pid_t m_pid = 0;
    FILE* m_requests = nullptr;
    FILE* m_answers = nullptr;
};

// Runs a program with a window, timed until a window of it shows a listed
// mailbox's title, then left to lay out and paint for a moment, and ended.
Run RunWindow(const std::vector<std::string>& args, CTitleWatch& watch)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    watch.Clear();
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {};
    // The total is written in the locale's numbers: "1,953 MB" here.
    static const QRegularExpression listed(R"(^\S+ - \d[\d.,\x{a0}\x{202f}]* (Bytes|KB|MB|GB)$)");
    const bool seen = watch.WaitForTitle(listed, 120000);
    Run run;
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.cpuMs = ProcessCpuMs(pid);
    ::usleep(300 * 1000);
    // Its peak is read from the running process itself, which starts from
    // nothing of this one's.
    run.peakKb = ProcessPeakKb(pid);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return seen ? run : Run{};
}

const char kPoplib[] = R"(
import poplib, sys
p = poplib.POP3('127.0.0.1', int(sys.argv[1]))
p.user('alice'); p.pass_('secret')
resp, lines, octets = p.list()
assert len(lines) == int(sys.argv[2]), len(lines)
p.quit()
)";

const char kImaplib[] = R"(
import imaplib, sys
m = imaplib.IMAP4('127.0.0.1', int(sys.argv[1]))
m.login('alice', 'secret')
m.select('INBOX', readonly=True)
typ, data = m.uid('FETCH', '1:*', '(RFC822.SIZE)')
assert len(data) == int(sys.argv[2]), len(data)
m.logout()
)";

void Compare(CTitleWatch& watch, CSpawner& spawner, int messages, int repeats, bool dovecot,
             bool imap, const std::vector<std::string>& windows)
{
    uint16_t port = 0;
    pid_t server = 0;
    CDovecotServer realServer;
    if (dovecot)
    {
        std::vector<QByteArray> mailbox;
        for (int i = 1; i <= messages; ++i)
            mailbox.push_back("From: a@example.org\nTo: b@example.org\nSubject: message " +
                              QByteArray::number(i) + "\n\nHello.\n");
        QString why;
        realServer.SetImap(imap);
        if (!realServer.Start(mailbox, why, {}, "secret"))
        {
            std::printf("dovecot: %s\n", qPrintable(why));
            return;
        }
        port = imap ? realServer.ImapPort() : realServer.Port();
    }
    else
        server = StartChildServer(port, ListBody(messages));
    const std::string portText = std::to_string(port);
    struct Contender
    {
        const char* name;
        std::vector<std::string> args;
        bool window;
    };
    std::vector<Contender> contenders = {
        {"mailvane", {MV_MAILVANE}, true},
        {"empty Qt", {MV_EMPTY_DIALOG}, true},
        {"poplib", {kPython, "-c", kPoplib, portText, std::to_string(messages)}, false},
        {"curl",
         {"/usr/bin/curl", "-s", "-o", "/dev/null", "-u", "alice:secret",
          "pop3://127.0.0.1:" + portText + "/"},
         false},
    };
    if (imap)
    {
        const std::string raw = (kTools + "/raw_imap_list.py").toStdString();
        contenders.resize(2);
        contenders.push_back({"raw IMAP", {kPython, raw, portText, std::to_string(messages)}, false});
        contenders.push_back(
            {"imaplib", {kPython, "-c", kImaplib, portText, std::to_string(messages)}, false});
    }
    for (const std::string& window : windows)
        contenders.push_back({window.c_str(), {window}, true});
    QTemporaryDir config;
    // mpop asks STAT and UIDL, which only Dovecot answers here; it wants a
    // delivery and a file for the unique ids even when it only counts.
    if (dovecot && !imap && QFile::exists("/usr/bin/mpop"))
        contenders.push_back(
            {"mpop",
             {"/usr/bin/mpop", "--host=127.0.0.1", "--port=" + portText, "--user=alice",
              "--passwordeval=echo secret", "--auth=user", "--tls=off", "--status-only",
              "--only-new=off", "--delivery=mda,/bin/true",
              "--uidls-file=" + config.filePath("mpop-uidls").toStdString()},
             false});
    // The settings Mailvane reads: an automatic login to this server.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    StoreAutomaticLogin(port, "alice", "secret", imap ? Protocol::Imap : Protocol::Pop3);
    if (dovecot)
        spawner.Start(contenders[2].args); // the server builds its index
    std::vector<std::vector<double>> times(contenders.size());
    std::vector<std::vector<double>> cpu(contenders.size());
    std::vector<long> peaks(contenders.size(), 0);
    // Interleaved, so that a busy moment of the machine falls on all alike.
    for (int r = 0; r < repeats; ++r)
        for (size_t c = 0; c < contenders.size(); ++c)
        {
            const Run run = contenders[c].window ? RunWindow(contenders[c].args, watch)
                                                 : spawner.Start(contenders[c].args);
            if (run.seconds < 0)
            {
                std::printf("  %s failed\n", contenders[c].name);
                continue;
            }
            times[c].push_back(run.seconds);
            cpu[c].push_back(run.cpuMs);
            peaks[c] = std::max(peaks[c], run.peakKb);
        }
    if (server)
        StopChildServer(server);
    std::printf("%d messages on %s, median of %d, start to listed:\n", messages,
                imap      ? "Dovecot over IMAP"
                : dovecot ? "Dovecot"
                          : "a server with the answer ready",
                repeats);
    const double mine = Median(times[0]);
    for (size_t c = 0; c < contenders.size(); ++c)
    {
        const double t = Median(times[c]);
        std::printf("  %-9s %8.3f s  cpu %6.1f ms  peak %6.1f MB", contenders[c].name, t,
                    Median(cpu[c]), peaks[c] / 1024.0);
        if (c > 0 && t > 0)
            std::printf("   mailvane/%s = %.2f", contenders[c].name, mine / t);
        std::printf("\n");
    }
    std::printf("  mailvane cpu - empty Qt cpu = %.1f ms\n", Median(cpu[0]) - Median(cpu[1]));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    CSpawner spawner; // first, while this program is small
    if (argc >= 3 && std::strcmp(argv[1], "--serve") == 0)
    {
        // For a profiler run of Mailvane: a server of N messages until
        // killed, and the settings for it in XDG_CONFIG_HOME.
        uint16_t port = 0;
        StartChildServer(port, ListBody(std::atoi(argv[2])));
        StoreAutomaticLogin(port, "alice", "secret");
        std::printf("serving on port %u\n", port);
        std::fflush(stdout);
        ::pause();
        return 0;
    }
    std::vector<int> sizes;
    int repeats = 5;
    bool dovecot = false;
    bool imap = false;
    std::vector<std::string> windows;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--repeats") == 0 && i + 1 < argc)
            repeats = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--dovecot") == 0)
            dovecot = true;
        else if (std::strcmp(argv[i], "--imap") == 0)
            dovecot = imap = true;
        else if (std::strcmp(argv[i], "--window") == 0 && i + 1 < argc)
            windows.push_back(argv[++i]);
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {1000, 20000, 200000, 1000000};
    CTitleWatch watch;
    QString why;
    if (!watch.Ok(why))
    {
        std::printf("no display: %s\n", qPrintable(why));
        return 1;
    }
    for (int n : sizes)
        Compare(watch, spawner, n, repeats, dovecot, imap, windows);
    return 0;
}
