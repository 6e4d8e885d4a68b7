// From a process's start to a listed mailbox, beside curl and Python's
// poplib, in one run against one server: a forked POP3 server that serves
// a LIST of N messages at once, or with --dovecot a private Dovecot with N
// small messages (warmed by one LIST first, so that its index is built). Each contender is a fresh
// process, timed from its start until it has the list: Mailvane until its window's title shows the
// mailbox total, the peers until they exit after LIST. Prints medians, the
// ratios to the peers, and each one's peak resident size.
//
//   bench_start_to_listed [MESSAGES... ] [--repeats N] [--dovecot]
//
// Mailvane here is this program run again with --child: the same start as
// the installed program (a QApplication and the main window with its
// automatic login), offscreen, watched for its title.
#include "app/InboxApp.h"
#include "bench/ChildServer.h"
#include "bench/Peers.h"
#include "bench/StoredLogin.h"
#include "res/Resources.h"
#include "settings/SettingsNames.h"
#include "tests/support/DovecotFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// Tells the parent, on its pipe, the moment a window's title shows a
// mailbox total; then lets the window lay out and paint its rows, reports
// the peak resident size and ends the process.
class CListedWatch : public QObject
{
public:
    explicit CListedWatch(int fd) : m_fd(fd) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::WindowTitleChange && object->isWidgetType())
        {
            static const QRegularExpression listed(R"(^\S+ - \d+ (Bytes|KB|MB|GB)$)");
            if (!m_bListed && listed.match(static_cast<QWidget*>(object)->windowTitle()).hasMatch())
            {
                m_bListed = true;
                (void)!::write(m_fd, "listed\n", 7);
                QTimer::singleShot(0,
                                   [this]
                                   {
                                       QCoreApplication::processEvents();
                                       rusage usage{};
                                       ::getrusage(RUSAGE_SELF, &usage);
                                       const std::string line =
                                           "peak " + std::to_string(usage.ru_maxrss) + "\n";
                                       (void)!::write(m_fd, line.data(), line.size());
                                       ::_exit(0);
                                   });
            }
        }
        return QObject::eventFilter(object, event);
    }

private:
    int m_fd;
    bool m_bListed = false;
};

int RunChild(int argc, char** argv, int fd)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(kApplication);
    QApplication::setOrganizationName(kOrganisation);
    CListedWatch watch(fd);
    app.installEventFilter(&watch);
    CInboxApp theApp;
    theApp.InitInstance();
    return 1; // the window closed without a listing
}

struct Run
{
    double seconds = -1;
    long peakKb = 0;
};

// Runs args as a new process, timed to its "listed" line on the pipe named
// by MV_BENCH_FD when waitForListed, else to its exit; the peak resident
// size is the one it reports after the listing, else the kernel's.
Run Spawn(const std::vector<std::string>& args, bool waitForListed)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close(pipeFds[0]);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const std::string fd = std::to_string(pipeFds[1]);
        ::setenv("MV_BENCH_FD", fd.c_str(), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    Run run;
    char buffer[64] = {};
    if (waitForListed)
    {
        char first[8] = {};
        if (::read(pipeFds[0], first, 7) != 7 || std::strncmp(first, "listed\n", 7) != 0)
            waitForListed = false, run.seconds = -2;
        else
            run.seconds = clock.nsecsElapsed() / 1e9;
    }
    ssize_t got = 0;
    if (waitForListed)
    {
        for (ssize_t n; got < ssize_t(sizeof buffer) - 1 &&
                        (n = ::read(pipeFds[0], buffer + got, sizeof buffer - 1 - got)) > 0;)
            got += n;
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (run.seconds == -2)
        return {};
    if (!waitForListed)
        run.seconds = clock.nsecsElapsed() / 1e9;
    ::close(pipeFds[0]);
    if (waitForListed)
    {
        if (got <= 0 || std::strncmp(buffer, "peak ", 5) != 0)
            return {};
        run.peakKb = std::atol(buffer + 5);
    }
    else
    {
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return {};
        run.peakKb = usage.ru_maxrss;
    }
    return run;
}

const char kPoplib[] = R"(
import poplib, sys
p = poplib.POP3('127.0.0.1', int(sys.argv[1]))
p.user('alice'); p.pass_('secret')
resp, lines, octets = p.list()
assert len(lines) == int(sys.argv[2]), len(lines)
p.quit()
)";

void Compare(const std::string& self, int messages, int repeats, bool dovecot)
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
        if (!realServer.Start(mailbox, why, {}, "secret"))
        {
            std::printf("dovecot: %s\n", qPrintable(why));
            return;
        }
        port = realServer.Port();
    }
    else
        server = StartChildServer(port, ListBody(messages));
    const std::string portText = std::to_string(port);
    const std::vector<std::pair<const char*, std::vector<std::string>>> contenders = {
        {"mailvane", {self, "--child"}},
        {"poplib", {kPython, "-c", kPoplib, portText, std::to_string(messages)}},
        {"curl",
         {"/usr/bin/curl", "-s", "-o", "/dev/null", "-u", "alice:secret",
          "pop3://127.0.0.1:" + portText + "/"}},
    };
    // The settings the child reads: an automatic login to this server.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    StoreAutomaticLogin(port, "alice", "secret");
    if (dovecot)
        Spawn(contenders[2].second, false); // the server builds its index
    std::vector<std::vector<double>> times(contenders.size());
    std::vector<long> peaks(contenders.size(), 0);
    // Interleaved, so that a busy moment of the machine falls on all alike.
    for (int r = 0; r < repeats; ++r)
        for (size_t c = 0; c < contenders.size(); ++c)
        {
            const Run run = Spawn(contenders[c].second, c == 0);
            if (run.seconds < 0)
            {
                std::printf("  %s failed\n", contenders[c].first);
                continue;
            }
            times[c].push_back(run.seconds);
            peaks[c] = std::max(peaks[c], run.peakKb);
        }
    if (server)
        StopChildServer(server);
    std::printf("%d messages on %s, median of %d, start to listed:\n", messages,
                dovecot ? "Dovecot" : "a server with the answer ready", repeats);
    const double mine = Median(times[0]);
    for (size_t c = 0; c < contenders.size(); ++c)
    {
        const double t = Median(times[c]);
        std::printf("  %-9s %8.3f s  peak %6.1f MB", contenders[c].first, t, peaks[c] / 1024.0);
        if (c > 0 && t > 0)
            std::printf("   mailvane/%s = %.2f", contenders[c].first, mine / t);
        std::printf("\n");
    }
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        const char* fd = std::getenv("MV_BENCH_FD");
        return RunChild(argc, argv, fd ? std::atoi(fd) : 1);
    }
    if (argc >= 3 && std::strcmp(argv[1], "--serve") == 0)
    {
        // For a profiler run of the child: a server of N messages until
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
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--repeats") == 0 && i + 1 < argc)
            repeats = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--dovecot") == 0)
            dovecot = true;
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {20000, 200000, 1000000};
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return 1;
    for (int n : sizes)
        Compare(self, n, repeats, dovecot);
    return 0;
}
