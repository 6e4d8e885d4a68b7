/*
 * Drives the real main window through logins to a private Dovecot and checks what its user would
 * see: the rows, the log, the title and which controls are enabled. The POP3 tests log in by hand
 * with a right or a wrong password, or start on a stored account by its name. The IMAP test stores
 * an account that logs in by itself and then has mail delivered behind the window's back. Settings
 * must be stored before the window is created, since the login at start comes from them.
 */
#include "platform/ui/ListCtrl.h"
#include "platform/ui/LogBox.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/DovecotFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

namespace
{
// Line ends are single here and become two bytes each on the wire. The long body makes the second
// message big enough for its size to show in whole kilobytes.
const std::vector<QByteArray> kMessages = {
    "From: Ann <ann@example.org>\nTo: alice@example.org\nSubject: One\n\nfirst\n",
    "From: Bob <bob@example.org>\nTo: alice@example.org\nSubject: Two\n\n" + QByteArray(3000, 'z') +
        "\n",
};

class ConnectionToDovecot : public DovecotWindowTest
{
protected:
    ConnectionToDovecot() : DovecotWindowTest(kMessages) {}

    // Hides the base's LogIn, hence the qualified call; only the password differs between the
    // tests.
    void LogIn(const QString& password)
    {
        WindowTest::LogIn(m_server.Port(), CDovecotServer::kUser, password);
    }
};
} // namespace

TEST_F(ConnectionToDovecot, GoodLoginListsTheMailbox)
{
    Open();
    LogIn(CDovecotServer::kPassword);
    ASSERT_TRUE(m_pDlg->IsConnected()) << m_pDlg->Log().toStdString();
    const QByteArray log = m_pDlg->Log();
    // The password is masked by six asterisks, whatever its length, and the server's reply follows
    // in clear.
    EXPECT_TRUE(log.contains("\r\npass ******\r\n+OK"));
    EXPECT_FALSE(log.contains(CDovecotServer::kPassword));
    EXPECT_TRUE(log.contains("\r\nlist\r\n+OK 2 messages"));
    CListCtrl* list = m_pDlg->ListView();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), "1");
    EXPECT_EQ(list->GetItemText(1, 1), "2 KB"); // 3071 bytes on the wire
    // Counts every line end twice, as sent. The first message's 75 bytes lift the sum just over
    // 3072, so the title says 3 KB while the second message's own row says 2 KB.
    const int total = kMessages[0].size() + kMessages[0].count('\n') + kMessages[1].size() +
                      kMessages[1].count('\n');
    EXPECT_EQ(m_pDlg->GetWindowText(), QString("Mailvane - %1 KB").arg(total / 1024));
    EXPECT_EQ(EnabledControls(), (std::vector<int>{IDC_STATUS, IDC_LIST, IDC_DETAILS, IDC_RESET,
                                                   IDC_DISCONNECT, IDC_HELP_MAIN, IDOK}));
    Click(IDC_DISCONNECT);
    // The log ends in the server's answer to quit, so the window reads the goodbye before it lets
    // go of the connection.
    EXPECT_TRUE(m_pDlg->Log().endsWith("quit\r\n+OK Logging out.\r\n"));
}

// A refused password is said in words above the log, and Connect opens
// again by itself with the password box empty (Save is off) and chosen.
TEST_F(ConnectionToDovecot, WrongPasswordIsSaidAndAskedAgain)
{
    Open();
    // A marker that the box can't be expected to hold, so that an empty password read from the
    // dialog can be told from a dialog that never opened.
    QString password = "unset", server;
    bool passwordChosen = false;
    LogIn("wrong-password");
    EXPECT_FALSE(m_pDlg->IsConnected());
    const QByteArray log = m_pDlg->Log();
    EXPECT_TRUE(log.startsWith("+OK")) << log.toStdString();
    EXPECT_TRUE(log.contains("\r\nuser alice\r\n+OK\r\npass ******\r\n-ERR")) << log.toStdString();
    EXPECT_FALSE(log.contains("wrong-password"));
    EXPECT_EQ(m_pDlg->Item<QLabel>(IDC_SAID)->text(),
              "127.0.0.1 did not accept the password for alice.");
    EXPECT_EQ(EnabledControls(), (std::vector<int>{IDC_CONNECT, IDC_HELP_MAIN, IDOK}));

    WhenModal<CConnectDlg>(
        [&](CConnectDlg& dlg)
        {
            auto* box = dlg.Item<QLineEdit>(IDC_PASSWORD);
            password = box->text();
            // Focus may settle only after the dialog is shown, so it is waited for, not read once.
            passwordChosen = WaitFor([&] { return dlg.focusWidget() == box; });
            server = dlg.Item<QLineEdit>(IDC_SERVER)->text();
            dlg.done(IDCANCEL);
        });
    // Connect opens from the event loop after the failed login, and waiting here lets that happen.
    ASSERT_TRUE(WaitFor([&] { return password != "unset"; }));
    EXPECT_EQ(password, "");
    EXPECT_TRUE(passwordChosen);
    EXPECT_EQ(server, "127.0.0.1") << "the rest is kept for this run";
}

// Two accounts stored, the second in the Accounts array: started on the
// second by its name, Mailvane logs in to its server as its user, never
// touches the first's, and Exit leaves the array as it found it.
TEST_F(ConnectionToDovecot, TheAccountNamedAtStartLogsInAndTheArraySurvivesExit)
{
    // Both servers know the same user, so only the password and each server's own log tell which
    // of them was used.
    CDovecotServer second;
    QString why;
    ASSERT_TRUE(second.Start({"Subject: for the second\n\nhello\n"}, why, {}, "second-pw"))
        << why.toStdString();
    const auto account = [](CSettings& s, uint16_t port, const QByteArray& password)
    {
        s.Server = "127.0.0.1";
        s.Port = port;
        s.SUser = CDovecotServer::kUser;
        s.Pass = password;
        s.Save = s.Auto = 1;
        s.Security = static_cast<int32_t>(Security::None);
        s.Auth = static_cast<int32_t>(Auth::UserPass);
    };
    Store(
        [&](CSettings& s)
        {
            // A password that would be refused, on the first server's real port: a login sent
            // there by mistake would fail and leave its trace in that server's log.
            account(s, m_server.Port(), "not-this-one");
            // From here on the fields of s belong to the new account, so the second call fills
            // that one and leaves the first as it was.
            s.AddAccount("second");
            account(s, second.Port(), "second-pw");
        });
    // Reads the settings file itself, past CSettings, so that the comparison covers every stored
    // key of the array.
    const auto arrayNow = [this]
    {
        QSettings file(m_config.path() + "/Quorvik/Mailvane.conf", QSettings::IniFormat);
        file.beginGroup("Accounts");
        QStringList values;
        for (const QString& key : file.allKeys())
            values << key + '=' + file.value(key).toString();
        return values;
    };
    const QStringList before = arrayNow();
    // Guards the comparison at the end, where two empty lists would also be equal.
    ASSERT_TRUE(before.contains("1/Name=second")) << before.join(' ').toStdString();

    m_pDlg = std::make_unique<CInboxDlg>();
    // Has to come before Create, which starts the login; that is why the window is built here step
    // by step.
    m_pDlg->SetStartAccount("second");
    m_pDlg->Create();
    ASSERT_TRUE(WaitFor([&] { return m_pDlg->IsConnected(); })) << m_pDlg->Log().toStdString();
    EXPECT_EQ(m_pDlg->Item<QComboBox>(IDC_ACCOUNT)->currentText(), "second");
    EXPECT_EQ(m_pDlg->ListView()->GetItemCount(), 1);
    EXPECT_TRUE(second.Log().contains("Login: user=<alice>")) << second.Log().toStdString();
    EXPECT_FALSE(m_server.Log().contains("user=<alice>")) << m_server.Log().toStdString();

    Click(IDOK);
    EXPECT_FALSE(m_pDlg->isVisible());
    EXPECT_EQ(arrayNow(), before);
}

namespace
{
// The same mailbox over IMAP, logged in at start.
class ImapWindow : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        REQUIRE_DOVECOT();
        // Must be set before Start, and the IMAP port is asked for only once the server runs.
        m_server.SetImap(true);
        QString why;
        ASSERT_TRUE(m_server.Start(kMessages, why)) << why.toStdString();
        Store(
            [this](CSettings& s)
            {
                s.Server = "127.0.0.1";
                s.Port = m_server.ImapPort();
                s.Protocol = static_cast<int32_t>(Protocol::Imap);
                s.Security = static_cast<int32_t>(Security::None);
                s.SUser = CDovecotServer::kUser;
                s.Pass = CDovecotServer::kPassword;
                s.Save = s.Auto = 1;
            });
    }
    CDovecotServer m_server;
};
} // namespace

// A message delivered while the window waits for its user joins the rows
// that are there, without a Refresh.
TEST_F(ImapWindow, AMessageDeliveredWhileTheWindowWaitsJoinsTheRows)
{
    Open();
    ASSERT_TRUE(m_pDlg->IsConnected()) << m_pDlg->Log().toStdString();
    CListCtrl* list = m_pDlg->ListView();
    ASSERT_EQ(list->GetItemCount(), 2);
    ASSERT_TRUE(m_server.AddMessage("From: Cy <cy@example.org>\r\nSubject: Late\r\n\r\nlate\r\n"));
    QElapsedTimer clock;
    clock.start();
    // Waits by running the event loop; a plain sleep would keep the window from noticing the new
    // message. The limit of ten seconds makes a missing one fail the test instead of hanging it.
    while (list->GetItemCount() < 3 && clock.elapsed() < 10000)
        QTest::qWait(50);
    ASSERT_EQ(list->GetItemCount(), 3) << m_pDlg->Log().toStdString();
    // The new message comes last as number 3, and the two rows before it keep their numbers.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list->GetItemText(row, 0), QString::number(row + 1));
    EXPECT_TRUE(m_pDlg->Log().contains("1 new messages listed"));
    Click(IDC_DISCONNECT);
    EXPECT_FALSE(m_pDlg->IsConnected());
}
