/*
 * Runs a private X server with a window manager and drives programs on it through command-line X
 * tools. Start comes first: it learns the display's name, which Environment then puts into the
 * surroundings of the manager, the tools and the launched programs. Window searches, key presses
 * and frame measurements go through Run and work on the text it returns, so an empty string stands
 * for failure there. Waiting is done by Until, which polls on the calling thread.
 */
#include "tests/desktop/Desktop.h"

#include "settings/Settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRect>
#include <QRegularExpression>
#include <QThread>

namespace
{
constexpr int kStartMs = 10000;
constexpr int kPollMs = 50;

// Asks politely, then kills after three seconds. The reset leaves a null pointer, which the first
// test accepts, so a display that never fully started is handled too.
void Stop(std::unique_ptr<QProcess>& process)
{
    if (!process)
        return;
    process->terminate();
    if (!process->waitForFinished(3000))
    {
        process->kill();
        process->waitForFinished(3000);
    }
    process.reset();
}
} // namespace

CDesktop::~CDesktop()
{
    // The manager is a client of the server, so it ends while its display still exists.
    Stop(m_pManager);
    Stop(m_pServer);
}

bool CDesktop::Until(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition runs before the clock is read, so it is tried at least once even with a
    // timeout of 0. A slow condition is not interrupted and can overrun the limit.
    while (!condition())
    {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(kPollMs);
    }
    return true;
}

bool CDesktop::Start(QString& why)
{
    // The server picks a free display itself and says which on its
    // standard output, so that tests started together never share one.
    m_pServer = std::make_unique<QProcess>();
    m_pServer->setProcessChannelMode(QProcess::SeparateChannels);
    m_pServer->setStandardErrorFile(QProcess::nullDevice());
    m_pServer->start("Xvfb",
                     {"-displayfd", "1", "-screen", "0", "1280x1000x24", "-nolisten", "tcp"});
    if (!m_pServer->waitForStarted())
    {
        why = "Xvfb did not start: " + m_pServer->errorString();
        return false;
    }
    QByteArray number;
    Until(
        [&]
        {
            // No event loop runs here, so this wait is what fetches the output. The number may
            // come in pieces: without waiting for the newline, "1" of "12" could pass for the
            // whole. A server that has exited ends the wait early.
            m_pServer->waitForReadyRead(kPollMs);
            number += m_pServer->readAllStandardOutput();
            return number.contains('\n') || m_pServer->state() != QProcess::Running;
        },
        kStartMs);
    if (!number.contains('\n'))
    {
        why = "Xvfb named no display";
        return false;
    }
    // "99\n" becomes ":99". This must be set before Environment is called for the manager below.
    m_strDisplay = ':' + QString::fromLatin1(number.trimmed());
    m_pManager = std::make_unique<QProcess>();
    m_pManager->setProcessEnvironment(Environment());
    m_pManager->start("openbox", {"--sm-disable"});
    if (!m_pManager->waitForStarted())
    {
        why = "openbox did not start: " + m_pManager->errorString();
        return false;
    }
    // The manager is at work once it has announced itself on the root window.
    if (!Until(
            [&] {
                return Run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
            },
            kStartMs))
    {
        why = "openbox did not take the display";
        return false;
    }
    return true;
}

QProcessEnvironment CDesktop::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_strDisplay);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_CONFIG_HOME", m_config.path());
    // A toolkit that prefers Wayland would otherwise open its windows on the user's own desktop.
    env.remove("WAYLAND_DISPLAY");
    return env;
}

QString CDesktop::Run(const QString& program, const QStringList& arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(Environment());
    tool.start(program, arguments);
    // A tool that fails, overruns or prints nothing gives the same empty string. Trimming drops
    // the final newline, so that window ids can be compared.
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

QStringList CDesktop::Windows(const QString& titlePattern) const
{
    const QRegularExpression match(titlePattern);
    QStringList found;
    for (const QString& id :
         Xdotool({"search", "--onlyvisible", "--name", "."}).split('\n', Qt::SkipEmptyParts))
    {
        // The search's "." takes any window with a title; the caller's pattern is applied here, by
        // Qt's regular expressions rather than xdotool's.
        if (match.match(Xdotool({"getwindowname", id})).hasMatch())
            found << id;
    }
    return found;
}

QStringList CDesktop::Titles() const
{
    QStringList titles;
    for (const QString& id :
         Xdotool({"search", "--onlyvisible", "--name", "."}).split('\n', Qt::SkipEmptyParts))
        titles << '"' + Xdotool({"getwindowname", id}) + '"';
    return titles;
}

QString CDesktop::WaitForWindow(const QString& titlePattern, int timeoutMs) const
{
    QString window;
    Until(
        [&]
        {
            // value(0) of an empty list is an empty string, which keeps the polling going and is
            // also the result on timeout.
            window = Windows(titlePattern).value(0);
            return !window.isEmpty();
        },
        timeoutMs);
    return window;
}

bool CDesktop::WaitUntilGone(const QString& titlePattern, int timeoutMs) const
{
    return Until([&] { return Windows(titlePattern).isEmpty(); }, timeoutMs);
}

void CDesktop::Keys(const QString& window, const QStringList& keys) const
{
    // Keys go where the focus is: to this window, once the window manager
    // has made it the active one.
    Until(
        [&]
        {
            Xdotool({"windowactivate", "--sync", window});
            return Xdotool({"getactivewindow"}) == window;
        },
        kStartMs);
    // Without --window, xdotool sends the keys as real input through the X server instead of as
    // synthetic events, which many programs ignore.
    Xdotool(QStringList{"key", "--delay", "50"} + keys);
}

QRect CDesktop::FrameOf(const QString& window) const
{
    // The frame is the window manager's window around the program's.
    const QString info = Run("xwininfo", {"-frame", "-id", window});
    const auto number = [&](const QString& label)
    {
        // The sign is allowed because a window may start left of or above the screen. A label that
        // is not found gives 0.
        const QRegularExpression re(label + R"(:\s+(-?\d+))");
        return re.match(info).captured(1).toInt();
    };
    // The property lists left, right, top, bottom. With "= 1, 1, 20, 5" and a reported 600x400 at
    // 100,120, the result is 602x425 at 99,100; a missing property adds nothing.
    const QString extents = Run("xprop", {"-id", window, "_NET_FRAME_EXTENTS"});
    const QStringList e = extents.section('=', 1).split(',');
    const int left = e.value(0).trimmed().toInt(), right = e.value(1).trimmed().toInt();
    const int top = e.value(2).trimmed().toInt(), bottom = e.value(3).trimmed().toInt();
    return QRect(number("Absolute upper-left X") - left, number("Absolute upper-left Y") - top,
                 number("Width") + left + right, number("Height") + top + bottom);
}

std::unique_ptr<QProcess> CDesktop::Launch(const QString& program, const QStringList& arguments,
                                           const QProcessEnvironment& more) const
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = Environment();
    // Inserted last, so the caller's values win over the desktop's.
    env.insert(more);
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, arguments);
    process->waitForStarted();
    return process;
}

QString SaveAutoLogin(quint16 port)
{
    // Saved from the test's own process, so the caller first points its own XDG_CONFIG_HOME at the
    // desktop's ConfigFolder for the launched program to find this login.
    CSettings settings;
    settings.Save = settings.Auto = 1;
    settings.Server = "127.0.0.1";
    settings.Port = port;
    settings.SUser = "bob";
    settings.Pass = "pw";
    settings.Auth = static_cast<int32_t>(Auth::UserPass);
    settings.Security = static_cast<int32_t>(Security::None);
    return settings.SaveSettings() ? QString() : settings.SaveFailure();
}
