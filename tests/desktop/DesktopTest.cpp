// The real program under a real X server and window manager, driven with
// real input: what offscreen tests cannot see (modality between windows,
// frames, titles as the window manager shows them).
#include "tests/desktop/Desktop.h"

#include "settings/Settings.h"
#include "tests/support/FakePop3Server.h"

#include <QFile>
#include <QRect>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <ostream>
#include <utility>

// Rectangles in words when a comparison fails.
void PrintTo(const QRect& r, std::ostream* out)
{
    *out << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}

namespace
{
const QString kMailvane = MV_MAILVANE_EXE;
constexpr int kExitMs = 15000;

class OnTheDesktop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo"})
        {
            if (QStandardPaths::findExecutable(tool).isEmpty())
            {
                if (qEnvironmentVariable("CI") == "true")
                    FAIL() << tool << " is missing; scripts/install-deps installs it";
                GTEST_SKIP() << tool << " is missing; scripts/install-deps installs it";
            }
        }
        QString why;
        ASSERT_TRUE(m_desktop.Start(why)) << why.toStdString();
    }

    std::string Titles() const { return m_desktop.Titles().join(", ").toStdString(); }

    // The main window of a program started just now.
    QString MainWindow(std::unique_ptr<QProcess>& app)
    {
        app = m_desktop.Launch(kMailvane);
        return m_desktop.WaitForWindow("^Mailvane$");
    }

    // The frame once it has stopped moving (a restored window is put right
    // once the window manager has framed it).
    QRect SettledFrame(const QString& window) const
    {
        QRect last = m_desktop.FrameOf(window);
        CDesktop::Until(
            [&]
            {
                Pause();
                const QRect now = m_desktop.FrameOf(window);
                return std::exchange(last, now) == now;
            },
            5000);
        return last;
    }
    static void Pause()
    {
        CDesktop::Until([] { return false; }, 300);
    }

    // The outer rectangle stored for a window ("Main", "Msg").
    QRect Stored(const QString& window) const
    {
        QSettings file(m_desktop.ConfigFolder() + "/Quorvik/Mailvane.conf", QSettings::IniFormat);
        return QRect(file.value(window + "X").toInt(), file.value(window + "Y").toInt(),
                     file.value(window + "Width").toInt(), file.value(window + "Height").toInt());
    }

    // Where a window came up: at the first start wherever the window manager
    // put it; at every later one exactly where the last one was stored.
    QRect CameUp(const QString& window, int start, const QRect& last) const
    {
        if (start == 0)
            return SettledFrame(window);
        QRect frame;
        EXPECT_TRUE(
            CDesktop::Until([&] { return (frame = m_desktop.FrameOf(window)) == last; }, 10000))
            << "start " << start << ": the window came up at " << ::testing::PrintToString(frame)
            << ", stored was " << ::testing::PrintToString(last);
        return frame;
    }

    CDesktop m_desktop;
};
} // namespace

TEST_F(OnTheDesktop, TitlesReadExactlyAndTheHelpWindowTakesInputBesideModalWindows)
{
    // The main window across the screen's top half: a window manager left to
    // place the help would put it below, to the screen's edge or past it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_desktop.ConfigFolder()));
    {
        CSettings settings;
        settings.MainWidth = 1200;
        settings.MainHeight = 520;
        // An account kept, though not logged in to: no set-up at start.
        settings.Server = "mail.example.org";
        settings.Save = 1;
        ASSERT_TRUE(settings.SaveSettings()) << settings.SaveFailure().toStdString();
    }
    std::unique_ptr<QProcess> app;
    const QString main = MainWindow(app);
    ASSERT_FALSE(main.isEmpty()) << "no window titled \"Mailvane\"; there are: " << Titles();

    // Beside the main window: help opens, its About button works, and the
    // window manager's close (Alt+F4) closes it.
    m_desktop.Keys(main, {"alt+h"});
    QString help = m_desktop.WaitForWindow("^Mailvane Help$");
    ASSERT_FALSE(help.isEmpty()) << "no help window; there are: " << Titles();
    // Beside the window that asked, hiding nothing of it, and wholly on
    // the screen, frame and all, wherever the window manager would have
    // put it.
    const QString display = m_desktop.Xdotool({"getdisplaygeometry"}).trimmed();
    const QRect screen(0, 0, display.section(' ', 0, 0).toInt(),
                       display.section(' ', 1, 1).toInt());
    const QRect helpFrame = SettledFrame(help);
    const QRect mainFrame = SettledFrame(main);
    EXPECT_TRUE(screen.contains(helpFrame)) << ::testing::PrintToString(helpFrame);
    EXPECT_FALSE(helpFrame.intersects(mainFrame))
        << ::testing::PrintToString(helpFrame) << " over " << ::testing::PrintToString(mainFrame);
    // A click on its "About Mailvane..." button, at the right of its top row.
    const QString size =
        m_desktop.Xdotool({"getwindowgeometry", help}).section("Geometry:", 1).trimmed();
    const int width = size.section('x', 0, 0).toInt();
    ASSERT_GT(width, 200) << size.toStdString();
    m_desktop.Xdotool({"windowactivate", "--sync", help});
    m_desktop.Xdotool(
        {"mousemove", "--window", help, QString::number(width - 60), "24", "click", "1"});
    const QString about = m_desktop.WaitForWindow("^About Mailvane$");
    ASSERT_FALSE(about.isEmpty()) << "no About box; there are: " << Titles();
    m_desktop.Keys(about, {"Return"});
    EXPECT_TRUE(m_desktop.WaitUntilGone("^About Mailvane$"));
    m_desktop.Keys(help, {"alt+F4"});
    EXPECT_TRUE(m_desktop.WaitUntilGone("^Mailvane Help$")) << "the help window took no input";

    // Beside the Connect dialog, likewise.
    m_desktop.Keys(main, {"alt+c"});
    const QString connect = m_desktop.WaitForWindow("^Connect$");
    ASSERT_FALSE(connect.isEmpty()) << "no window titled \"Connect\"; there are: " << Titles();
    m_desktop.Keys(connect, {"alt+h"});
    help = m_desktop.WaitForWindow("^Mailvane Help$");
    ASSERT_FALSE(help.isEmpty()) << "no help window; there are: " << Titles();
    m_desktop.Keys(help, {"alt+F4"});
    EXPECT_TRUE(m_desktop.WaitUntilGone("^Mailvane Help$")) << "the help window took no input";
    m_desktop.Keys(connect, {"Escape"});
    EXPECT_TRUE(m_desktop.WaitUntilGone("^Connect$"));

    m_desktop.Keys(main, {"Escape"});
    EXPECT_TRUE(app->waitForFinished(kExitMs));
}

// Without an account, each start opens the set-up over the main window;
// Escape leaves the main window, which comes up where it was.
TEST_F(OnTheDesktop, RestartsLeaveTheMainWindowWhereItWas)
{
    QRect last;
    for (int start = 0; start < 3; ++start)
    {
        std::unique_ptr<QProcess> app;
        const QString main = MainWindow(app);
        ASSERT_FALSE(main.isEmpty()) << "start " << start << ": no main window; " << Titles();
        const QString setUp = m_desktop.WaitForWindow("^Connect$");
        ASSERT_FALSE(setUp.isEmpty()) << "start " << start << ": no set-up; " << Titles();
        m_desktop.Keys(setUp, {"Escape"});
        ASSERT_TRUE(m_desktop.WaitUntilGone("^Connect$")) << "start " << start;
        const QRect frame = CameUp(main, start, last);
        m_desktop.Keys(main, {"Return"}); // Exit, which stores the placement
        ASSERT_TRUE(app->waitForFinished(kExitMs)) << "start " << start;
        // What is stored is the frame the window manager drew.
        EXPECT_EQ(Stored("Main"), frame) << "start " << start;
        last = Stored("Main");
    }
}

TEST_F(OnTheDesktop, RestartsLeaveTheViewerWhereItWas)
{
    // A saved login that Mailvane uses at start, against a scripted server
    // that lists one message and shows its top lines.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_desktop.ConfigFolder()));
    QRect last;
    for (int start = 0; start < 3; ++start)
    {
        CFakePop3Server server(
            CFakePop3Server::Login() +
            std::vector<CFakePop3Server::Step>{
                CFakePop3Server::Expect("list"), CFakePop3Server::Send("+OK\r\n1 100\r\n.\r\n"),
                // The whole message, for the viewer's Message page.
                CFakePop3Server::Expect("top 1 131072"),
                CFakePop3Server::Send("+OK\r\nSubject: hello\r\n\r\nbody\r\n.\r\n"),
                CFakePop3Server::Expect("top 1 5"),
                CFakePop3Server::Send("+OK\r\nSubject: hello\r\n\r\nbody\r\n.\r\n"),
                CFakePop3Server::Expect("quit"), CFakePop3Server::Send("+OK bye\r\n")});
        const QString saved = SaveAutoLogin(server.Port());
        ASSERT_TRUE(saved.isEmpty()) << saved.toStdString();
        // Logged in and listed at start: the title gives the total.
        std::unique_ptr<QProcess> app = m_desktop.Launch(kMailvane);
        const QString main = m_desktop.WaitForWindow("^Mailvane - 100 Bytes$");
        ASSERT_FALSE(main.isEmpty()) << "start " << start << ": " << Titles();
        // A double click on the first row (below the filter box and the
        // list's heading) is Top.
        m_desktop.Xdotool({"windowactivate", "--sync", main});
        m_desktop.Xdotool({"mousemove", "--window", main, "40", "68", "click", "--repeat", "2",
                           "--delay", "80", "1"});
        const QString viewer = m_desktop.WaitForWindow("^Mailvane - Top 5 lines of Message 1$");
        ASSERT_FALSE(viewer.isEmpty()) << "start " << start << ": no viewer; " << Titles();
        const QRect frame = CameUp(viewer, start, last);
        m_desktop.Keys(viewer, {"Return"}); // OK, which stores the placement
        ASSERT_TRUE(m_desktop.WaitUntilGone("^Mailvane - Top"));
        m_desktop.Keys(main, {"Return"}); // Exit
        ASSERT_TRUE(app->waitForFinished(kExitMs)) << "start " << start;
        EXPECT_TRUE(server.WaitDone()) << server.Failure().toStdString();
        EXPECT_EQ(Stored("Msg"), frame) << "start " << start;
        last = Stored("Msg");
    }
}
