#include "tests/desktop/Desktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRect>
#include <QRegularExpression>
#include <QThread>

namespace
{
// Displays tried for a server of our own; a display in use is passed over.
constexpr int kFirstDisplay = 140;
constexpr int kLastDisplay = 199;
constexpr int kStartMs = 10000;
constexpr int kPollMs = 50;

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
    Stop(m_pManager);
    Stop(m_pServer);
}

bool CDesktop::Until(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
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
    for (int n = kFirstDisplay; n <= kLastDisplay && !m_pServer; ++n)
    {
        if (QFile::exists(QString("/tmp/.X%1-lock").arg(n)) ||
            QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n)))
            continue;
        auto server = std::make_unique<QProcess>();
        server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server->start("Xvfb", {QString(":%1").arg(n), "-screen", "0", "1280x1024x24", "-nolisten",
                               "tcp"});
        if (!server->waitForStarted())
        {
            why = "Xvfb did not start: " + server->errorString();
            return false;
        }
        // Another run may have taken the display meanwhile: its server
        // ends ours at once.
        const QString socket = QString("/tmp/.X11-unix/X%1").arg(n);
        Until([&] { return QFile::exists(socket) || server->state() != QProcess::Running; },
              kStartMs);
        if (server->state() == QProcess::Running && QFile::exists(socket))
        {
            m_strDisplay = QString(":%1").arg(n);
            m_pServer = std::move(server);
        }
        else
        {
            Stop(server);
        }
    }
    if (!m_pServer)
    {
        why = "no free display for Xvfb";
        return false;
    }
    m_pManager = std::make_unique<QProcess>();
    m_pManager->setProcessEnvironment(Environment());
    m_pManager->start("openbox", {"--sm-disable"});
    if (!m_pManager->waitForStarted())
    {
        why = "openbox did not start: " + m_pManager->errorString();
        return false;
    }
    // The manager is at work once it has announced itself on the root window.
    if (!Until([&] { return Run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"); },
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
    env.remove("WAYLAND_DISPLAY");
    return env;
}

QString CDesktop::Run(const QString& program, const QStringList& arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(Environment());
    tool.start(program, arguments);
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
    Xdotool({"windowactivate", "--sync", window});
    Xdotool(QStringList{"key", "--delay", "50"} + keys);
}

QRect CDesktop::FrameOf(const QString& window) const
{
    // The frame is the window manager's window around the program's.
    const QString info = Run("xwininfo", {"-frame", "-id", window});
    const auto number = [&](const QString& label)
    {
        const QRegularExpression re(label + R"(:\s+(-?\d+))");
        return re.match(info).captured(1).toInt();
    };
    const QString extents = Run("xprop", {"-id", window, "_NET_FRAME_EXTENTS"});
    const QStringList e = extents.section('=', 1).split(',');
    const int left = e.value(0).trimmed().toInt(), right = e.value(1).trimmed().toInt();
    const int top = e.value(2).trimmed().toInt(), bottom = e.value(3).trimmed().toInt();
    return QRect(number("Absolute upper-left X") - left, number("Absolute upper-left Y") - top,
                 number("Width") + left + right, number("Height") + top + bottom);
}

std::unique_ptr<QProcess> CDesktop::Launch(const QString& program,
                                           const QStringList& arguments) const
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(Environment());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, arguments);
    process->waitForStarted();
    return process;
}
