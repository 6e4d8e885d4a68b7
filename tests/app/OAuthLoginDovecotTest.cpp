/*
 * Logs in through the real window with OAuth 2.0, against a local Dovecot server and a test
 * provider, once for each set of mechanisms. The fixture starts the provider, hands its address to
 * the server and writes the settings, all before a test opens the window. A test may then change
 * the provider's mode or the settings, drives the dialogs, and compares what the provider, the
 * server and the window each recorded. The provider and the server outlive a window, so their
 * records add up over several logins in one test.
 */
#include "app/OAuthValuesDlg.h"
#include "platform/net/Wait.h"
#include "platform/ui/ListCtrl.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/OAuthTestProvider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryFile>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// A single message, so one row in the list shows that the mailbox was read after the login.
const std::vector<QByteArray> kMessages = {
    "From: Ann <ann@example.com>\nSubject: Hello\n\nHi.\n",
};

// What the process writes to stdout and stderr while it lives.
class CCapturedOutput
{
public:
    // Points descriptors 1 and 2 at the file, so output written past stdio is caught too. The
    // flushes come first: text still buffered from before would otherwise land in the file.
    CCapturedOutput()
    {
        m_file.open();
        fflush(stdout);
        fflush(stderr);
        for (int fd : {1, 2})
        {
            m_saved[fd - 1] = dup(fd);
            dup2(m_file.handle(), fd);
        }
    }
    ~CCapturedOutput() { Text(); }
    // Ends the capture and returns what was caught. A restored descriptor is marked -1, so a
    // second call, such as the destructor's, restores nothing twice; output after the first call
    // is not caught.
    QByteArray Text()
    {
        // Buffered text has to reach the file before the descriptors go back, or it would show up
        // on the real output and be absent from the result.
        fflush(stdout);
        fflush(stderr);
        for (int fd : {1, 2})
        {
            if (m_saved[fd - 1] >= 0)
            {
                dup2(m_saved[fd - 1], fd);
                close(m_saved[fd - 1]);
                m_saved[fd - 1] = -1;
            }
        }
        // Opened anew by name to read from the start: the offset of m_file is shared with its
        // duplicates and stands after the last write.
        QFile read(m_file.fileName());
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }

private:
    QTemporaryFile m_file;
    // Slot 0 keeps stdout and slot 1 stderr, hence the index fd - 1; -1 means there is nothing to
    // restore.
    int m_saved[2] = {-1, -1};
};

class OAuthLogin : public WindowTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        REQUIRE_DOVECOT();
        QString why;
        ASSERT_TRUE(m_provider.Start(why)) << why.toStdString();
        // The provider must be running by now, as its URL goes into the server's setup, and that
        // setup comes before the server's start.
        m_server.SetOAuth2(GetParam(), m_provider.Url("/introspect"));
        ASSERT_TRUE(m_server.Start(kMessages, why)) << why.toStdString();
        ASSERT_TRUE(m_provider.WriteSettings(m_config.path()));
    }

    // Connect with OAuth 2.0, the login saved and automatic.
    void LogIn()
    {
        Connect(
            [&](CConnectDlg& dlg)
            {
                auto* method = dlg.Item<QComboBox>(IDC_AUTH);
                method->setCurrentIndex(static_cast<int>(Auth::OAuth2));
                // Setting the index from code does not emit activated, which Qt keeps for a choice
                // by the user. It is emitted by hand so that the dialog reacts as to a click; the
                // disabled password field below depends on that.
                emit method->activated(method->currentIndex());
                dlg.Item<QComboBox>(IDC_SECURITY)->setCurrentIndex(int(Security::None));
                Fill(dlg, IDC_SERVER, "127.0.0.1");
                Fill(dlg, IDC_PORT, QString::number(m_server.Port()));
                Fill(dlg, IDC_USER, CDovecotServer::kUser);
                EXPECT_FALSE(dlg.Item<QLineEdit>(IDC_PASSWORD)->isEnabled());
                dlg.Item<QCheckBox>(IDC_SAVE)->setChecked(true);
                dlg.Item<QCheckBox>(IDC_AUTO)->setEnabled(true);
                dlg.Item<QCheckBox>(IDC_AUTO)->setChecked(true);
                ClickOk(dlg);
            });
    }
    // Empty when the file can't be opened, which a check for absent text would pass. The first
    // test therefore also looks for "RefreshToken=" in it.
    QByteArray SettingsText() const
    {
        QFile conf(m_config.path() + "/Quorvik/Mailvane.conf");
        return conf.open(QIODevice::ReadOnly) ? conf.readAll() : QByteArray();
    }
    static void ExpectNoToken(const QByteArray& text, const char* where)
    {
        EXPECT_FALSE(text.contains("access-token-")) << where << ": " << text.toStdString();
        EXPECT_FALSE(text.contains("refresh-token-")) << where << ": " << text.toStdString();
    }
    // The mechanism the login should pick: with "xoauth2 oauthbearer" offered it is OAUTHBEARER,
    // and XOAUTH2 only where that stands alone. The QByteArray makes this a comparison of text,
    // not of pointers.
    QString Method() const
    {
        return GetParam() == QByteArray("xoauth2") ? "XOAUTH2" : "OAUTHBEARER";
    }

    COAuthTestProvider m_provider;
    CDovecotServer m_server;
};

TEST_P(OAuthLogin, TheBrowserOnceThenTheRefreshTokenAtTheNextStart)
{
    // Started before the first window opens, so that it covers both sessions.
    CCapturedOutput output;
    Open();
    LogIn();
    ASSERT_TRUE(m_pDlg->IsConnected()) << m_pDlg->Log().toStdString();
    EXPECT_EQ(m_provider.BrowserOpens().size(), 1);
    ASSERT_FALSE(m_provider.Events().isEmpty());
    EXPECT_TRUE(
        m_provider.Events()[0].startsWith("authorize method=S256 redirect=http://127.0.0.1:"));
    EXPECT_TRUE(m_server.Log().contains("method=" + Method().toUtf8()))
        << m_server.Log().toStdString();
    EXPECT_EQ(m_pDlg->ListView()->GetItemCount(), 1);
    const QByteArray first = m_pDlg->Log();
    EXPECT_TRUE(first.contains("Signing in at 127.0.0.1 in your browser.")) << first.toStdString();
    EXPECT_TRUE(first.contains("auth " + Method().toUtf8())) << first.toStdString();
    Click(IDOK);
    ExpectNoToken(first, "the log");
    // Together with the next check: a refresh token is kept for the next start, but not in
    // readable form.
    ExpectNoToken(SettingsText(), "the settings file");
    EXPECT_TRUE(SettingsText().contains("RefreshToken=")) << SettingsText().toStdString();

    // "Login automatically": no browser this time.
    Open();
    // This login starts by itself with the window, so the test has to wait for it; LogIn returns
    // only when its attempt is over.
    ASSERT_TRUE(WaitFor([&] { return m_pDlg->IsConnected(); }, 10000))
        << m_pDlg->Log().toStdString();
    EXPECT_EQ(m_provider.BrowserOpens().size(), 1);
    EXPECT_TRUE(m_provider.Events().contains("issued by refresh"));
    EXPECT_TRUE(m_pDlg->Log().contains("Renewing the access token at 127.0.0.1."));
    ExpectNoToken(m_pDlg->Log(), "the second log");
    ExpectNoToken(output.Text(), "stdout and stderr");
}

TEST_P(OAuthLogin, ARefusedAccessTokenIsRenewedOnceWithoutTheBrowser)
{
    // The server refuses the token the browser brought; the one renewed by
    // the refresh token passes, within the same login.
    m_provider.SetMode(R"({"refuse_code_tokens": true})");
    // Dovecot holds back the answer to a login after a refused one.
    Open(CInboxDlg::kKeepAlivePeriodMs, 20000);
    LogIn();
    ASSERT_TRUE(m_pDlg->IsConnected()) << m_pDlg->Log().toStdString();
    const QByteArray log = m_pDlg->Log();
    const qsizetype refused = log.indexOf("The server refused the token");
    const qsizetype renewed = log.indexOf("Renewing the access token");
    // The test for > 0 is needed because a missing text gives -1, and any found renewal would then
    // count as coming after it.
    EXPECT_TRUE(refused > 0 && renewed > refused) << log.toStdString();
    EXPECT_EQ(m_provider.BrowserOpens().size(), 1);
    EXPECT_EQ(m_provider.Events().count("issued by refresh"), 1);
}

TEST_P(OAuthLogin, AnAccessTokenNearItsEndIsRenewedBeforeTheLogin)
{
    // A life of 4 seconds has its half at 2000 ms. The clock set forward by 2100 ms below puts the
    // token past that, while by real time it may still be valid, so the renewal comes from the
    // client's own reckoning and not from a refusal.
    m_provider.SetMode(R"({"expires_in": 4})");
    Open();
    LogIn();
    ASSERT_TRUE(m_pDlg->IsConnected()) << m_pDlg->Log().toStdString();
    Click(IDC_DISCONNECT);
    // In the second half of its life now, as the sign-in's clock tells.
    m_pDlg->Inbox().SignIn().SetClock([] { return MonotonicMs() + 2100; });
    Connect([](CConnectDlg& dlg) { ClickOk(dlg); });
    ASSERT_TRUE(m_pDlg->IsConnected()) << m_pDlg->Log().toStdString();
    EXPECT_EQ(m_provider.Events().count("issued by refresh"), 1);
    EXPECT_EQ(m_provider.BrowserOpens().size(), 1);
    // Only the renewed token went to the server: no refusal.
    EXPECT_FALSE(m_pDlg->Log().contains("-ERR")) << m_pDlg->Log().toStdString();
}

TEST_P(OAuthLogin, TheProvidersRefusalEndsTheLoginWithWordsInTheLog)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"({"token_error": "invalid_client"})",
         "127.0.0.1 refused the authorization code: invalid_client (The client id is not "
         "registered here.)."},
    };
    Open();
    for (const auto& [mode, words] : cases)
    {
        m_provider.SetMode(mode);
        LogIn();
        EXPECT_FALSE(m_pDlg->IsConnected()) << mode;
        EXPECT_TRUE(m_pDlg->Log().contains(words)) << m_pDlg->Log().toStdString();
        EXPECT_EQ(EnabledControls(), (std::vector<int>{IDC_CONNECT, IDC_HELP_MAIN, IDOK}));
    }
    // The sign-in failed at the provider, so no authentication was tried at the mail server.
    EXPECT_FALSE(m_server.Log().contains("method=")) << m_server.Log().toStdString();
}

TEST_P(OAuthLogin, EscapeEndsTheWaitForTheBrowser)
{
    m_provider.SetBrowserIdle(true);
    Open();
    bool sawWaiting = false;
    // Set up before LogIn, which blocks until the attempt ends; the timer fires inside that wait.
    // The log is read before the key is pressed, to show that the hint was there while waiting.
    QTimer::singleShot(300,
                       [&]
                       {
                           sawWaiting = m_pDlg->Log().contains("Press Escape to stop waiting.");
                           QTest::keyClick(m_pDlg->ListView(), Qt::Key_Escape);
                       });
    QElapsedTimer took;
    took.start();
    LogIn();
    EXPECT_LT(took.elapsed(), 5000);
    EXPECT_TRUE(sawWaiting) << "the log did not say how to stop";
    EXPECT_FALSE(m_pDlg->IsConnected());
    EXPECT_TRUE(m_pDlg->isVisible());
    EXPECT_TRUE(m_pDlg->Log().endsWith("Stopped waiting for the sign-in in the browser.\r\n"))
        << m_pDlg->Log().toStdString();
    // The stand-in browser runs on its own and may write its record after
    // the wait has ended.
    WaitFor([&] { return !m_provider.BrowserOpens().isEmpty(); });
    EXPECT_EQ(m_provider.BrowserOpens().size(), 1);
}

// Nothing in the settings: one dialog asks for every value the sign-in
// needs, at once; they are kept, and the login goes on with them.
TEST_P(OAuthLogin, WhatTheSettingsLackIsAskedForInOneDialogAndKept)
{
    // Takes away what SetUp wrote, before the window opens.
    QFile(m_config.path() + "/Quorvik/Mailvane.conf").remove();
    QStringList shown;
    WhenModal<COAuthValuesDlg>(
        [&](COAuthValuesDlg& dlg)
        {
            // Indexed by the dialog's row, so the order must be that of the rows: row 0 takes the
            // sign-in URL, row 3 the client ID.
            const QByteArray values[] = {m_provider.Url("/authorize"), m_provider.Url("/token"),
                                         "pop", COAuthTestProvider::kClientId};
            for (int row = 0; row < COAuthValuesDlg::kRows; ++row)
            {
                auto* edit = dlg.Item<QLineEdit>(IDC_OAUTH_VALUE + row);
                if (edit->isHidden())
                    continue;
                shown << dlg.Item<QLabel>(IDC_OAUTH_NAME + row)->text();
                // Typed key by key, so that a half-typed URL passes through the dialog's handlers;
                // the check for message boxes at the end relies on this.
                QTest::keyClicks(edit, QString::fromUtf8(values[row]));
            }
            ClickOk(dlg);
        });
    Open();
    LogIn();
    ASSERT_TRUE(m_pDlg->IsConnected()) << m_pDlg->Log().toStdString();
    EXPECT_EQ(shown, (QStringList{"Sign-in URL:", "Token URL:", "Scope:", "Client ID:"}));
    EXPECT_TRUE(SettingsText().contains("ClientId=mailvane-test")) << SettingsText().toStdString();
    EXPECT_TRUE(m_boxes.empty()) << "no message, key by key";
}

// The values a distributor put in the system-wide settings serve a user
// whose own file has none, without a question.
TEST_P(OAuthLogin, TheSystemWideSettingsServeWithoutAQuestion)
{
    QFile(m_config.path() + "/Quorvik/Mailvane.conf").remove();
    QTemporaryDir system;
    ASSERT_TRUE(m_provider.WriteSettings(system.path()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(system.path()));
    const struct Restore
    {
        // Runs on every way out of the test, a failed ASSERT included, since the environment is
        // shared with later tests in the process.
        ~Restore() { qunsetenv("XDG_CONFIG_DIRS"); }
    } restore;
    bool asked = false;
    QTimer watch;
    // An unexpected dialog would hold LogIn in its modal loop. The timer still fires there, notes
    // the dialog and cancels it, so the test fails instead of hanging.
    QObject::connect(&watch, &QTimer::timeout,
                     [&]
                     {
                         if (auto* dlg =
                                 qobject_cast<COAuthValuesDlg*>(QApplication::activeModalWidget()))
                         {
                             asked = true;
                             dlg->done(IDCANCEL);
                         }
                     });
    watch.start(kPollMs);
    Open();
    LogIn();
    watch.stop();
    EXPECT_TRUE(m_pDlg->IsConnected()) << m_pDlg->Log().toStdString();
    EXPECT_FALSE(asked);
    EXPECT_FALSE(SettingsText().contains("ClientId")) << "the user's file stays without it";
}

// The names are given by index because a test name can't contain the space in "xoauth2
// oauthbearer"; a new value in the list needs a name of its own here.
INSTANTIATE_TEST_SUITE_P(Mechanisms, OAuthLogin,
                         ::testing::Values("xoauth2 oauthbearer", "xoauth2"),
                         [](const auto& info)
                         { return std::string(info.index == 0 ? "OAuthBearer" : "XOAuth2"); });
} // namespace
