// The main window's session as it goes on: at start, on a closed connection, on
// Escape, and when the account changes.
#include "tests/app/ConnectionFixture.h"

TEST_F(Connection, AutomaticConnectAtStart)
{
    Server server(Server::Login() + ListAnswer());
    StoreAutomaticLogin(server);
    Open();
    EXPECT_TRUE(m_pDlg->IsConnected());
    EXPECT_TRUE(m_pDlg->Log().startsWith("+OK ready\r\n")) << m_pDlg->Log().toStdString();
    EXPECT_TRUE(m_pDlg->Log().endsWith("2 2000\r\n.\r\n"));
    EXPECT_EQ(m_pDlg->ListView()->GetItemCount(), 2);
    EXPECT_EQ(m_pDlg->Settings().Pass, "pw") << "Save is on: the password stays";
}

TEST_F(Connection, AutomaticLoginShowsTheWindowBeforeItWaitsAndEscapeEndsIt)
{
    // A server that takes the connection and never greets.
    Server server({Server::Delay(3000)});
    StoreAutomaticLogin(server);
    bool shownWhileWaiting = false;
    QString saidWhileWaiting;
    QTimer::singleShot(CInboxDlg::kWaitNoticeMs + 300,
                       [&]
                       {
                           shownWhileWaiting = m_pDlg && m_pDlg->isVisible();
                           auto* said = m_pDlg->Item<QLabel>(IDC_SAID);
                           if (said->isVisible())
                               saidWhileWaiting = said->text();
                           QTest::keyClick(m_pDlg.get(), Qt::Key_Escape);
                       });
    Open();
    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_EQ(saidWhileWaiting, "Waiting for 127.0.0.1... Escape stops waiting.");
    EXPECT_EQ(m_pDlg->Item<QLabel>(IDC_SAID)->text(), "You stopped waiting for 127.0.0.1.");
    EXPECT_FALSE(m_pDlg->IsConnected());
    EXPECT_TRUE(m_pDlg->Log().endsWith("Cancelled by the user; the connection is closed\r\n"))
        << m_pDlg->Log().toStdString();
}

TEST_F(Connection, ServerThatClosesTheConnectionIsExplained)
{
    Server server(Server::Login() + ListAnswer() + Steps{Server::Expect("noop"), Server::Close()});
    Open();
    LogIn(server);
    m_pDlg->Dispatch(Notify::Timer, CInboxDlg::kKeepAliveTimer);
    EXPECT_TRUE(m_pDlg->Log().endsWith("noop\r\nThe server closed the connection\r\n"));
    EXPECT_FALSE(m_pDlg->IsConnected());
    EXPECT_EQ(EnabledControls(), kDisconnectedControls);
}

TEST_F(Connection, EscapeOrClosingTheWindowEndsAWaitAndNothingElse)
{
    const QByteArray cancelled = "Cancelled by the user; the connection is closed\r\n";
    for (const bool closeButton : {false, true})
    {
        Server server(Server::Login() + ListAnswer() +
                      Steps{Server::Expect("stat"), Server::Delay(5000)});
        Open(CInboxDlg::kKeepAlivePeriodMs, 60000);
        LogIn(server);
        QTimer::singleShot(300,
                           [&]
                           {
                               if (closeButton)
                                   m_pDlg->close();
                               else
                                   QTest::keyClick(m_pDlg->ListView(), Qt::Key_Escape);
                           });
        QElapsedTimer took;
        took.start();
        Click(IDC_STATUS);
        EXPECT_LT(took.elapsed(), 3000) << closeButton;
        EXPECT_TRUE(m_pDlg->Log().endsWith("stat\r\n\r\n" + cancelled)) << closeButton;
        EXPECT_FALSE(m_pDlg->IsConnected()) << closeButton;
        EXPECT_TRUE(m_pDlg->isVisible()) << "the key press does nothing else";
        EXPECT_EQ(EnabledControls(), kDisconnectedControls);
    }

    // Exit while the server never answers "quit": cancelled the same way,
    // and the program ends as Exit does.
    Server server(Server::Login() + ListAnswer() +
                  Steps{Server::Expect("quit"), Server::Delay(5000)});
    Open(CInboxDlg::kKeepAlivePeriodMs, 60000);
    LogIn(server);
    QTimer::singleShot(300, [&] { QTest::keyClick(m_pDlg->ListView(), Qt::Key_Escape); });
    Click(IDOK);
    EXPECT_TRUE(m_pDlg->Log().endsWith("quit\r\n\r\n" + cancelled));
    EXPECT_FALSE(m_pDlg->isVisible());
    EXPECT_TRUE(SettingsFileExists());
}

// The account choice beside the filter: switching disconnects first, with
// the commit question when deletions are pending (No keeps the session),
// and logs in to the other account when it logs in by itself; removing an
// account asks first; a new account that Connect is cancelled for goes.
TEST_F(Connection, SwitchingAccountsDisconnectsFirstAndAsksAboutDeletions)
{
    Server first(Server::Login() + ListAnswer() + Server::CopiedAndMarked(1, "+OK\r\n", true) +
                 Steps{Server::Expect("quit"), Server::Send("+OK\r\n")});
    Server second(Server::Login("carol", "pw2") + ListAnswer() +
                  Steps{Server::Expect("quit"), Server::Send("+OK\r\n")});
    Store(
        [&](CSettings& s)
        {
            s.AddAccount("work");
            AutomaticLogin(s, second, "carol", "pw2");
        });
    Open();
    auto* accounts = m_pDlg->Item<QComboBox>(IDC_ACCOUNT);
    const auto choose = [&](const QString& entry)
    { ASSERT_TRUE(ChooseAccountEntry(entry)) << entry.toStdString(); };
    EXPECT_EQ(accounts->currentText(), "New account");
    LogIn(first);
    ASSERT_TRUE(m_pDlg->IsConnected());
    EXPECT_EQ(accounts->currentText(), "bob@127.0.0.1");
    ClickRow(0);
    Click(IDC_DELETE);

    m_nAnswer = IDNO;
    choose("work");
    EXPECT_TRUE(m_pDlg->IsConnected());
    EXPECT_EQ(accounts->currentText(), "bob@127.0.0.1");
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].text.contains("deleted")) << m_boxes[0].text.toStdString();

    m_nAnswer = IDYES;
    choose("work");
    EXPECT_TRUE(first.WaitDone()) << first.Failure().toStdString();
    ASSERT_TRUE(WaitFor([&] { return m_pDlg->IsConnected(); })) << m_pDlg->Log().toStdString();
    EXPECT_EQ(accounts->currentText(), "work");
    EXPECT_EQ(m_pDlg->Settings().SUser, "carol");

    // Removing the account the window is on: asked, then back on the first.
    m_boxes.clear();
    choose("Remove this account...");
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].text.contains("Remove the account work"))
        << m_boxes[0].text.toStdString();
    EXPECT_TRUE(second.WaitDone()) << second.Failure().toStdString();
    EXPECT_EQ(m_pDlg->Settings().AccountCount(), 1);
    EXPECT_EQ(accounts->currentText(), "bob@127.0.0.1");
    EXPECT_EQ(accounts->findText("Remove this account..."), -1);

    // A new account is set up in Connect; cancelled, it goes again.
    bool asked = false;
    WhenModal<CConnectDlg>(
        [&](CConnectDlg& dlg)
        {
            asked = true;
            EXPECT_TRUE(dlg.Item<QLineEdit>(IDC_SERVER)->text().isEmpty());
            dlg.done(IDCANCEL);
        });
    choose("New account...");
    EXPECT_TRUE(asked);
    EXPECT_EQ(m_pDlg->Settings().AccountCount(), 1);
    EXPECT_EQ(m_pDlg->Settings().SUser, "bob");
    EXPECT_EQ(accounts->currentText(), "bob@127.0.0.1");
}

// Set up from an address: Find fills in the server, port, security and
// login, and says what it found and where; the account is named by the
// address.
TEST_F(Connection, FindFillsConnectFromTheAddressAndNamesTheAccountByIt)
{
    Open();
    QString said;
    Connect(
        [&](CConnectDlg& dlg)
        {
            Fill(dlg, IDC_EMAIL, "not an address");
            QTest::mouseClick(dlg.Item<QPushButton>(IDC_FIND), Qt::LeftButton);
            EXPECT_TRUE(dlg.Item<QLabel>(IDC_FOUND)->text().contains("Please enter an e-mail"));
            Fill(dlg, IDC_EMAIL, "alice@gmail.com");
            QTest::mouseClick(dlg.Item<QPushButton>(IDC_FIND), Qt::LeftButton);
            said = dlg.Item<QLabel>(IDC_FOUND)->text();
            EXPECT_EQ(dlg.Item<QComboBox>(IDC_PROTOCOL)->currentText(), "IMAP");
            EXPECT_TRUE(dlg.Item<QLineEdit>(IDC_MAILBOX)->isEnabled());
            EXPECT_EQ(dlg.Item<QLineEdit>(IDC_SERVER)->text(), "imap.gmail.com");
            EXPECT_EQ(dlg.Item<QLineEdit>(IDC_PORT)->text(), "993");
            EXPECT_EQ(dlg.Item<QComboBox>(IDC_SECURITY)->currentText(), "SSL/TLS");
            EXPECT_EQ(dlg.Item<QComboBox>(IDC_AUTH)->currentText(), "OAuth 2.0");
            EXPECT_EQ(dlg.Item<QLineEdit>(IDC_USER)->text(), "alice@gmail.com");
            EXPECT_FALSE(dlg.Item<QLineEdit>(IDC_PASSWORD)->isEnabled());
            dlg.done(IDCANCEL);
        });
    EXPECT_EQ(said, "IMAP imap.gmail.com, port 993, SSL/TLS, OAuth 2.0 login: from Mailvane's "
                    "list of providers.");
}

// An account added, or changed in Connect, is kept at once: the window
// closed by Escape (which saves no settings) leaves it for the next start.
TEST_F(Connection, AnAccountAddedIsThereAfterTheWindowClosesByEscape)
{
    Server first(Server::Login() + ListAnswer() +
                 Steps{Server::Expect("quit"), Server::Send("+OK\r\n")});
    Server second(Server::Login("carol", "pw2") + ListAnswer());
    Open();
    LogIn(first);
    ASSERT_TRUE(m_pDlg->IsConnected());
    auto* accounts = m_pDlg->Item<QComboBox>(IDC_ACCOUNT);
    WhenModal<CConnectDlg>(
        [&](CConnectDlg& dlg)
        {
            Fill(dlg, IDC_ACCOUNT_NAME, "Second");
            Fill(dlg, IDC_SERVER, "127.0.0.1");
            Fill(dlg, IDC_PORT, QString::number(second.Port()));
            Fill(dlg, IDC_USER, "carol");
            Fill(dlg, IDC_PASSWORD, "pw2");
            dlg.Item<QComboBox>(IDC_SECURITY)->setCurrentIndex(int(Security::None));
            dlg.Item<QComboBox>(IDC_AUTH)->setCurrentIndex(int(Auth::UserPass));
            // A new account lists with Details unless told not to.
            EXPECT_TRUE(dlg.Item<QCheckBox>(IDC_DETAILS_AFTER)->isChecked());
            dlg.Item<QCheckBox>(IDC_DETAILS_AFTER)->setChecked(false);
            ClickOk(dlg);
        });
    ASSERT_TRUE(ChooseAccountEntry("New account..."));
    ASSERT_TRUE(WaitFor([&] { return m_pDlg->IsConnected(); })) << m_pDlg->Log().toStdString();
    EXPECT_EQ(accounts->currentText(), "Second");
    // Save was off: the session keeps its login, the file does not.
    EXPECT_EQ(m_pDlg->Settings().SUser, "carol");

    QTest::keyClick(m_pDlg->ListView(), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !m_pDlg->isVisible(); }));
    const CSettings stored;
    ASSERT_EQ(stored.AccountCount(), 2);
    EXPECT_EQ(stored.AccountName(1), "Second");
}
