// A desktop keyring that never answers must not hold the program: runs only
// inside tests/support/with-silent-keyring, whose Secret Service takes every
// call and answers none.
#include "app/InputGate.h"
#include "platform/net/Wait.h"
#include "platform/ui/LogBox.h"
#include "settings/KeyPhrase.h"
#include "settings/Keyring.h"
#include "settings/PasswordProtection.h"
#include "settings/Settings.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/FakePop3Server.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace
{
class SilentKeyring : public WindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(qEnvironmentVariable("MAILVANE_TEST_KEYRING"), "1")
            << "run through tests/support/with-silent-keyring";
        WindowTest::SetUp();
    }
};
} // namespace

TEST_F(SilentKeyring, TheWindowShowsAtOnceAndTheLogSaysTheKeyringDidNotAnswer)
{
    // A saved login whose password lives in the keyring, with the
    // automatic login on: nothing must go out without the password.
    // Written as a file: saving through the settings would ask the keyring
    // before the window does.
    CFakePop3Server server({CFakePop3Server::Send("+OK ready\r\n")});
    QDir().mkpath(m_config.path() + "/Quorvik");
    QFile conf(m_config.path() + "/Quorvik/Mailvane.conf");
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[General]\nSave=1\nAuto=1\nServer=127.0.0.1\nPort=" +
               QByteArray::number(server.Port()) + "\nSUser=bob\nSecurity=0\nAuth=1\n");
    conf.close();

    // When the window is on the screen, as the event loop sees it: the
    // keyring is asked while it is.
    QElapsedTimer clock;
    clock.start();
    qint64 shownAt = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout,
                     [&]
                     {
                         if (shownAt < 0 && m_pDlg && m_pDlg->isVisible())
                             shownAt = clock.elapsed();
                     });
    poll.start(kPollMs);
    // Instead of the saved login, the user is asked.
    QString passwordOffered = "(not asked)";
    WhenModal<CConnectDlg>(
        [&](CConnectDlg& connect)
        {
            passwordOffered = connect.Item<QLineEdit>(IDC_PASSWORD)->text();
            connect.done(IDCANCEL);
        },
        20000);
    CInboxDlg& dlg = Open();
    EXPECT_TRUE(WaitFor([&] { return shownAt >= 0; }));
    EXPECT_LT(shownAt, 2000);

    EXPECT_TRUE(WaitFor([&] { return dlg.Log().contains("keyring did not answer"); }, 10000))
        << dlg.Log().toStdString();
    EXPECT_TRUE(dlg.Log().contains("does not log in automatically")) << dlg.Log().toStdString();
    EXPECT_TRUE(WaitFor([&] { return passwordOffered != "(not asked)"; }));
    EXPECT_EQ(passwordOffered, "");
    EXPECT_FALSE(dlg.IsConnected());
    EXPECT_TRUE(server.Received().isEmpty());

    // Exit saves within the keyring's short wait, and keeps nothing in the
    // clear.
    clock.restart();
    Click(IDOK);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(Stored().Pass.contains("pw"));
}

// The password of an earlier run kept protected in the file: the user
// logs in, unticks "Save login information" and leaves. Nothing of the
// login stays behind, and nothing waits for the keyring.
TEST_F(SilentKeyring, UntickingSaveLeavesNoSecretBehind)
{
    CFakePop3Server server(
        CFakePop3Server::Login() +
        std::vector{CFakePop3Server::Expect("list"), CFakePop3Server::Send("+OK\r\n.\r\n"),
                    CFakePop3Server::Expect("quit"), CFakePop3Server::Send("+OK\r\n")});
    QByteArray phrase;
    ASSERT_TRUE(LoadKeyPhrase(phrase));
    QByteArray stored = "pw";
    ASSERT_TRUE(ProtectPassword(phrase, stored, CSettings::kTextCapacity));
    QDir().mkpath(m_config.path() + "/Quorvik");
    QFile conf(m_config.path() + "/Quorvik/Mailvane.conf");
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[General]\nSave=1\nServer=127.0.0.1\nPort=" + QByteArray::number(server.Port()) +
               "\nSUser=bob\nSecurity=0\nAuth=1\nPass=" + stored + "\n");
    conf.close();

    CInboxDlg& dlg = Open();
    EXPECT_TRUE(WaitFor([&] { return dlg.Log().contains("keyring did not answer"); }, 10000));
    QElapsedTimer clock;
    clock.start();
    Connect(
        [&](CConnectDlg& connect)
        {
            EXPECT_EQ(connect.Item<QLineEdit>(IDC_PASSWORD)->text(), "pw");
            QTest::mouseClick(connect.Item<QCheckBox>(IDC_SAVE), Qt::LeftButton);
            ClickOk(connect);
        });
    EXPECT_TRUE(dlg.IsConnected()) << dlg.Log().toStdString();
    Click(IDOK);
    EXPECT_TRUE(server.WaitDone()) << server.Failure().toStdString();
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(Stored().Pass.isEmpty());
    QFile saved(m_config.path() + "/Quorvik/Mailvane.conf");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    EXPECT_FALSE(text.contains(stored)) << text.toStdString();
    EXPECT_FALSE(text.contains("bob")) << text.toStdString();
}

TEST_F(SilentKeyring, EscapeEndsAWaitForTheKeyring)
{
    // Escape during the wait: the input gate's hook says stop.
    CWaiter::SetIdleHook([] { return false; });
    QElapsedTimer clock;
    clock.start();
    QByteArray secret;
    EXPECT_EQ(Keyring::Read("127.0.0.1", "bob", secret, Keyring::Entry::Password, 100),
              Keyring::Lookup::NoAnswer);
    EXPECT_LT(clock.elapsed(), 1000);
    // The job given up on ends by itself later; events go on meanwhile.
    InstallInputGate();
    WaitFor([] { return false; }, 200);
}
