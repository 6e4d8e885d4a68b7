// make demo on a desktop as a user has it: the real script, its Dovecot and
// the real program on Xvfb with openbox, with the desktop's session bus at
// $XDG_RUNTIME_DIR/bus and a keyring on it. The demo keeps to a bus of its
// own: nothing reaches the desktop's keyring, and nothing of it is left
// running after it ends.
#include "tests/desktop/Desktop.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace
{
// Every process on the machine now.
QSet<QString> Processes()
{
    QSet<QString> pids;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs))
    {
        bool number = false;
        entry.toInt(&number);
        if (number)
            pids.insert(entry);
    }
    return pids;
}

QString CommandLine(const QString& pid)
{
    QFile file("/proc/" + pid + "/cmdline");
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).replace('\0', ' ')
                                          : QString();
}
} // namespace

TEST(Demo, StaysOnItsOwnBusAndLeavesNothingBehind)
{
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "dbus-daemon", "dbus-run-session",
                             "dovecot"})
    {
        if (QStandardPaths::findExecutable(tool, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"})
                .isEmpty())
        {
            if (qEnvironmentVariable("CI") == "true")
                FAIL() << tool << " is missing; scripts/install-deps installs it";
            GTEST_SKIP() << tool << " is missing; scripts/install-deps installs it";
        }
    }
    CDesktop desktop;
    QString why;
    ASSERT_TRUE(desktop.Start(why)) << why.toStdString();

    // The desktop's bus where a systemd session puts it, not named in the
    // environment, and a keyring on it that records every call.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString bus = runtime.path() + "/bus";
    QProcess daemon;
    daemon.start("dbus-daemon", {"--session", "--nofork", "--address=unix:path=" + bus});
    ASSERT_TRUE(daemon.waitForStarted());
    ASSERT_TRUE(CDesktop::Until([&] { return QFile::exists(bus); }, 10000));
    const QString calls = runtime.path() + "/keyring-calls";
    QProcess keyring;
    QProcessEnvironment onBus = QProcessEnvironment::systemEnvironment();
    onBus.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus);
    keyring.setProcessEnvironment(onBus);
    keyring.start("/usr/bin/python3", {MV_SOURCE_DIR "/tests/support/silent-secrets.py", calls});
    ASSERT_TRUE(keyring.waitForStarted());
    ASSERT_TRUE(CDesktop::Until(
        [&]
        {
            keyring.waitForReadyRead(50);
            return keyring.readAllStandardOutput().contains("owning");
        },
        10000));

    const QSet<QString> before = Processes();
    QProcessEnvironment env;
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    auto demo = desktop.Launch("env", {"-u", "DBUS_SESSION_BUS_ADDRESS", "bash",
                                       MV_SOURCE_DIR "/scripts/demo", MV_BUILD_DIR},
                               env);
    // Logged in and listed at start: the title gives the total.
    const QString main = desktop.WaitForWindow("^Mailvane - ", 60000);
    ASSERT_FALSE(main.isEmpty()) << "the demo's window did not come up; there are: "
                                 << desktop.Titles().join(", ").toStdString();
    desktop.Keys(main, {"alt+x"});
    EXPECT_TRUE(demo->waitForFinished(30000));

    QFile recorded(calls);
    EXPECT_FALSE(recorded.exists() && recorded.size() > 0)
        << "the demo reached the desktop's keyring: "
        << (recorded.open(QIODevice::ReadOnly) ? recorded.readAll().toStdString() : "");
    QStringList left;
    CDesktop::Until(
        [&]
        {
            left.clear();
            for (const QString& pid : Processes() - before)
            {
                const QString command = CommandLine(pid);
                if (command.contains("mailvane-demo") || command.contains("dbus-daemon") ||
                    command.contains("dovecot") || command.contains("mailvane"))
                    left << pid + ": " + command;
            }
            return left.isEmpty();
        },
        5000);
    EXPECT_TRUE(left.isEmpty()) << left.join("\n").toStdString();

    keyring.kill();
    keyring.waitForFinished();
    daemon.kill();
    daemon.waitForFinished();
}
