/*
 * Detects a new window's title through X events, so the moment is not blurred by a polling
 * interval. The constructor settles on a display and subscribes to window creation on its root;
 * WaitForTitle then subscribes to each created window and reads its title at once and on later
 * changes. Clear and WaitForTitle use the connection unchecked, so Ok has to return true first.
 * The functions at the end read a process's figures from /proc, which works only while it is
 * running.
 */
#include "bench/TitleWatch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

extern char** environ;

namespace
{
// Gives 0 on failure, which the callers and the destructor take as no process. The first argument
// has to be a path, since posix_spawn doesn't search PATH.
pid_t Spawn(std::initializer_list<const char*> args, const posix_spawn_file_actions_t* actions)
{
    std::vector<char*> argv;
    for (const char* arg : args)
        argv.push_back(const_cast<char*>(arg));
    argv.push_back(nullptr);
    pid_t pid = 0;
    return ::posix_spawn(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

QString Title(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    // The length counts 32-bit units, so up to 4096 bytes are read. A window already gone gives no
    // reply, and one without the property an empty value; both end as an empty title.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    QString title;
    if (reply)
        title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                  xcb_get_property_value_length(reply));
    std::free(reply);
    return title;
}
} // namespace

CTitleWatch::CTitleWatch()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && !StartPrivateDisplay())
        return;
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection))
    {
        m_why = "cannot connect to the display " + qEnvironmentVariable("DISPLAY");
        // A failed connection is still an allocated object and has to be released; the null set
        // afterwards is what Ok reports.
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    // New top-level windows are children of the root when they are made.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

CTitleWatch::~CTitleWatch()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    // The window manager goes first because it is a client of the server.
    for (pid_t pid : {m_windowManager, m_server})
        if (pid > 0)
        {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
}

bool CTitleWatch::Ok(QString& why) const
{
    why = m_why;
    return m_connection != nullptr;
}

bool CTitleWatch::StartPrivateDisplay()
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Xvfb writes the display number it picked to descriptor 3, the pipe's write end in the child.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    m_server = Spawn(
        {"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"},
        &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    char number[16] = {};
    // Blocks until Xvfb is ready to name its display. With this process's write end closed, an
    // Xvfb that dies early gives end of file here instead of a hang. An answer of "99" and a
    // newline makes DISPLAY ":99".
    const ssize_t got = m_server ? ::read(fds[0], number, sizeof number - 1) : 0;
    ::close(fds[0]);
    if (got <= 0)
    {
        m_why = "Xvfb did not start";
        return false;
    }
    ::setenv("DISPLAY", (":" + QByteArray(number).trimmed()).constData(), 1);
    if (QFile::exists("/usr/bin/openbox"))
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // Started after DISPLAY is set, since it finds the new display through the inherited
        // environment.
        m_windowManager = Spawn({"/usr/bin/openbox"}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        ::usleep(500 * 1000); // until it manages the screen
    }
    return true;
}

void CTitleWatch::Clear()
{
    xcb_flush(m_connection);
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
        std::free(event);
}

bool CTitleWatch::WaitForTitle(const QRegularExpression& title, int timeoutMs)
{
    static const xcb_atom_t netName = Atom(m_connection, "_NET_WM_NAME");
    // Tries the UTF-8 title of newer toolkits first, then the older property for windows that set
    // only that.
    const auto matches = [&](xcb_window_t window)
    {
        return title.match(Title(m_connection, window, netName)).hasMatch() ||
               title.match(Title(m_connection, window, XCB_ATOM_WM_NAME)).hasMatch();
    };
    QElapsedTimer clock;
    clock.start();
    for (;;)
    {
        // The queue is emptied before sleeping: reading a title can pull events off the socket
        // into xcb's own queue, where poll would not notice them.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
        {
            bool found = false;
            // The top bit only marks events sent by another client, so it is masked off.
            switch (event->response_type & 0x7f)
            {
            case XCB_CREATE_NOTIFY:
            {
                // Its title may already be set by the time it is watched.
                const xcb_window_t window =
                    reinterpret_cast<xcb_create_notify_event_t*>(event)->window;
                const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                // Subscribing comes before reading the title; the other way round, a change
                // between the two would be missed.
                xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
                found = matches(window);
                break;
            }
            case XCB_PROPERTY_NOTIFY:
            {
                const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (change->atom == netName || change->atom == XCB_ATOM_WM_NAME)
                    found = matches(change->window);
                break;
            }
            default:
                break;
            }
            std::free(event);
            if (found)
                return true;
        }
        // Worked out afresh each round, so wakeups don't extend the limit: after 45000 of 120000
        // ms, poll waits at most 75000.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || xcb_connection_has_error(m_connection))
            return false;
        pollfd watch{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&watch, 1, int(left));
    }
}

double ProcessCpuMs(pid_t pid)
{
    // schedstat's first number is the thread's time on a CPU in
    // nanoseconds, finer than the clock ticks of /proc/PID/stat.
    const QString tasks = QString("/proc/%1/task").arg(pid);
    double ns = 0;
    bool any = false;
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    {
        QFile file(tasks + "/" + task + "/schedstat");
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // A line starting with 2500000 adds 2.5 ms to the result. Threads that have ended are no
        // longer listed, so their time is not in the sum.
        ns += file.readLine().split(' ').value(0).toDouble();
        any = true;
    }
    return any ? ns / 1e6 : -1;
}

long ProcessPeakKb(pid_t pid)
{
    QFile file(QString("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // An empty read means end of file, as a blank line would still hold its newline. "VmHWM: 20480
    // kB" yields 20480.
    for (QByteArray line; !(line = file.readLine()).isEmpty();)
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}
