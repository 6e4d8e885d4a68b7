/*
 * Runs the main window through logins, commands, lost connections and Exit, against a scripted
 * POP3 server on the loopback address or a port that refuses. Settings a test needs are written
 * with Store before Open, and a server they name is made earlier still, because they take its
 * port. The function given to Connect works on the dialog while it is up and has to end it by OK
 * or Cancel; what can be seen only then is copied to locals and checked afterwards. Message boxes
 * gather in m_boxes, and the window's log, controls and settings are read once the login or
 * command has returned.
 */
#include "tests/app/ConnectionFixture.h"

TEST_F(Connection, EmptyServerIsRefusedWithTheDialogKeptOpen)
{
    Open();
    bool stillOpen = false;
    QString userKept;
    Connect(
        [&](CConnectDlg& dlg)
        {
            Fill(dlg, IDC_USER, "bob");
            ClickOk(dlg);
            stillOpen = dlg.isVisible();
            userKept = dlg.Item<QLineEdit>(IDC_USER)->text();
            // The refused OK has left the dialog up, so the test has to end it itself. Cancel also
            // shows that giving up after a refusal leaves the log empty and the window
            // disconnected.
            QTest::mouseClick(dlg.Item<QPushButton>(IDCANCEL), Qt::LeftButton);
        });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(userKept, "bob");
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "Please enter the POP3 mail server that you wish to connect to.");
    EXPECT_EQ(m_boxes[0].caption, "Mailvane");
    EXPECT_EQ(m_boxes[0].icon, MbIcon::Warning);
    EXPECT_EQ(m_pDlg->Log(), "");
    EXPECT_EQ(EnabledControls(), kDisconnectedControls);
}

TEST_F(Connection, APortOutsideOneTo65535KeepsTheDialogOpen)
{
    // Two checks refuse a port. "pop3" is no number and fails the first, which names the whole
    // unsigned 32-bit range; 70000 and 0 are numbers, pass it, and fail the narrower one from 1 to
    // 65535.
    const struct
    {
        const char* port;
        const char* said;
    } cases[] = {
        {"pop3", "Please enter a whole number from 0 to 4294967295."},
        {"70000", "Please enter a whole number from 1 to 65535."},
        {"0", "Please enter a whole number from 1 to 65535."},
    };
    Open();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.port);
        // The boxes of the case before would still be here, and the count of 1 below is meant for
        // this case alone.
        m_boxes.clear();
        bool stillOpen = false;
        Connect(
            [&](CConnectDlg& dlg)
            {
                Fill(dlg, IDC_SERVER, "127.0.0.1");
                Fill(dlg, IDC_PORT, c.port);
                ClickOk(dlg);
                stillOpen = dlg.isVisible();
                dlg.done(IDCANCEL);
            });
        EXPECT_TRUE(stillOpen);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, c.said);
        // Nothing was stored before Open, so 110, the standard POP3 port, is the default. It is
        // still there because a refused OK writes none of the dialog's fields to the settings.
        EXPECT_EQ(m_pDlg->Settings().Port, 110);
        EXPECT_EQ(m_pDlg->Log(), "") << "nothing was tried";
    }
}

TEST_F(Connection, LoginAutomaticallyOnlyWhileSaveIsTicked)
{
    const uint16_t closedPort = ClosedPort();
    Store(
        [&](CSettings& s)
        {
            s.Save = 0;
            s.Auto = 1;
            s.Server = "127.0.0.1";
            s.Port = closedPort;
        });
    Open();
    // Save 0 emptied the server; Auto still tries it at start.
    EXPECT_TRUE(m_pDlg->Log().startsWith("Failed to connect socket: "));
    Connect(
        [&](CConnectDlg& dlg)
        {
            Fill(dlg, IDC_SERVER, "127.0.0.1");
            QCheckBox* save = dlg.Item<QCheckBox>(IDC_SAVE);
            QCheckBox* autoLogin = dlg.Item<QCheckBox>(IDC_AUTO);
            // An account from a file without the value lists as it did.
            EXPECT_FALSE(dlg.Item<QCheckBox>(IDC_DETAILS_AFTER)->isChecked());
            // The file said Auto 1, but with Save off the box comes up unticked and cannot be
            // ticked.
            EXPECT_FALSE(autoLogin->isChecked());
            EXPECT_FALSE(autoLogin->isEnabled());
            QTest::mouseClick(save, Qt::LeftButton);
            EXPECT_TRUE(autoLogin->isEnabled());
            // Ticking Save only makes the automatic login available; it does not bring back the 1
            // from the file.
            EXPECT_FALSE(autoLogin->isChecked());
            QTest::mouseClick(autoLogin, Qt::LeftButton);
            EXPECT_TRUE(autoLogin->isChecked());
            // Taking the tick from Save has to clear the other box too, not just disable it, or OK
            // would store an automatic login with nothing saved to log in with.
            QTest::mouseClick(save, Qt::LeftButton);
            EXPECT_FALSE(autoLogin->isEnabled());
            EXPECT_FALSE(autoLogin->isChecked());
            ClickOk(dlg);
        });
    EXPECT_EQ(m_pDlg->Settings().Auto, 0);
    EXPECT_EQ(m_pDlg->Settings().Save, 0);

    // The refused connection: one failure line, still disconnected.
    EXPECT_TRUE(m_pDlg->Log().startsWith("Failed to connect socket: 111"))
        << m_pDlg->Log().toStdString();
    // Two logins have failed by now, one at start and one from Connect. A single line shows that
    // the second began a new log instead of adding to the first; 111 is Linux's number for a
    // refused connection.
    EXPECT_EQ(m_pDlg->Log().count("\r\n"), 1);
    EXPECT_EQ(EnabledControls(), kDisconnectedControls);
    EXPECT_FALSE(m_pDlg->IsConnected());
}

// An OAuth 2.0 refresh token is the account's: another user or server in
// Connect starts without it, and the same account keeps it.
TEST_F(Connection, ARefreshTokenGoesWhenTheUserOrServerChanges)
{
    // The token is kept or dropped when OK takes the dialog's fields, so the login itself may
    // fail, and a refused port makes it fail quickly.
    const uint16_t closedPort = ClosedPort();
    const struct
    {
        const char* user;
        const char* server;
        bool kept;
    } cases[] = {
        {"bob", "127.0.0.1", true}, {"carol", "127.0.0.1", false}, {"bob", "localhost", false}};
    for (const auto& c : cases)
    {
        // Written anew for each case, since OK in the case before may have changed the user or
        // server and dropped the token.
        Store(
            [&](CSettings& s)
            {
                s.Save = 1;
                s.Server = "127.0.0.1";
                s.Port = closedPort;
                s.SUser = "bob";
                s.Pass = "pw";
                s.RefreshToken = "rt-of-bob";
                s.Security = static_cast<int32_t>(Security::None);
                s.Auth = static_cast<int32_t>(Auth::UserPass);
            });
        Open();
        Connect(
            [&](CConnectDlg& dlg)
            {
                Fill(dlg, IDC_USER, c.user);
                Fill(dlg, IDC_SERVER, c.server);
                ClickOk(dlg);
            });
        EXPECT_EQ(m_pDlg->Settings().RefreshToken.isEmpty(), !c.kept) << c.user << '@' << c.server;
    }
}

// A password is bytes: ones the locale's charset cannot show go to the
// server and back to the file as they are.
TEST_F(Connection, ASavedPasswordKeepsItsBytesThroughConnectAndExit)
{
    // Eight bytes, of which e4 and f6 are not valid UTF-8 where they stand. A hex escape runs on
    // over any hex digits that follow, so the letters after these two matter: s and r are none and
    // end them.
    const QByteArray password = "p\xe4ssw\xf6rd";
    Server server(Server::Login("bob", password) + ListAnswer() +
                  Steps{Server::Expect("quit"), Server::Send("+OK\r\n")});
    Store(
        [&](CSettings& s)
        {
            s.Save = 1;
            s.Server = "127.0.0.1";
            s.Port = server.Port();
            s.SUser = "bob";
            s.Pass = password;
            s.Auth = static_cast<int32_t>(Auth::UserPass);
            s.Security = static_cast<int32_t>(Security::None);
        });
    Open();
    // OK with no field touched: the password must come through the dialog's text field unchanged.
    Connect([&](CConnectDlg& dlg) { ClickOk(dlg); });
    EXPECT_TRUE(m_pDlg->IsConnected()) << m_pDlg->Log().toStdString();
    Click(IDOK);
    // The script expects the password's exact bytes at login, so reaching its end shows what was
    // sent; the line after checks what Exit wrote to the file.
    EXPECT_TRUE(server.WaitDone()) << server.Failure().toStdString();
    EXPECT_EQ(Stored().Pass, password);
}

TEST_F(Connection, APasswordTooLongToKeepIsRefusedWithTheDialogKeptOpen)
{
    Store([](CSettings& s) { s.Save = 1; });
    Open();
    bool stillOpen = false;
    Connect(
        [&](CConnectDlg& dlg)
        {
            Fill(dlg, IDC_SERVER, "127.0.0.1");
            // An x is one byte, so characters and bytes count alike: with the limit of 129 that
            // the message names, 130 are refused here and 129 are taken below.
            Fill(dlg, IDC_PASSWORD, QString(CSettings::kMostPasswordBytes + 1, 'x'));
            ClickOk(dlg);
            stillOpen = dlg.isVisible();
            // The longest that is kept is taken.
            Fill(dlg, IDC_PASSWORD, QString(CSettings::kMostPasswordBytes, 'x'));
            // The port is needed only now, as the first OK was refused before any connection. This
            // login fails too, but the password is in the settings by then.
            Fill(dlg, IDC_PORT, QString::number(ClosedPort()));
            ClickOk(dlg);
        });
    EXPECT_TRUE(stillOpen);
    // One box for two presses of OK: the failed connection goes to the log and opens none.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "The password is longer than Mailvane can keep: at most 129 bytes.");
    EXPECT_EQ(m_pDlg->Settings().Pass, QByteArray(CSettings::kMostPasswordBytes, 'x'));
}

// A saved login without its password is no reason to send an empty one:
// the user is asked.
TEST_F(Connection, AnAutomaticLoginWithoutAPasswordAsksForIt)
{
    // The greeting is ready, so a login tried in spite of the missing password would show up in
    // what the server received.
    Server server({Server::Send("+OK ready\r\n"), Server::Quiet(300)});
    StoreAutomaticLogin(server);
    // Changes only the password of the login stored just above; the rest still asks for an
    // automatic login.
    Store([](CSettings& s) { s.Pass.clear(); });
    bool asked = false;
    // Has to be in place before Open, because the window brings up Connect by itself.
    WhenModal<CConnectDlg>(
        [&](CConnectDlg& dlg)
        {
            asked = true;
            dlg.done(IDCANCEL);
        });
    Open();
    EXPECT_TRUE(WaitFor([&] { return asked; }));
    EXPECT_EQ(m_pDlg->Log(), "No password of bob@127.0.0.1 is saved\r\nMailvane does not log in "
                             "automatically without it; please enter it in Connect\r\n");
    EXPECT_TRUE(server.Received().isEmpty());
    EXPECT_FALSE(m_pDlg->IsConnected());
}

TEST_F(Connection, KeepAliveSendsNoopAndWaitsForARunningCommand)
{
    // The List step is spelled out so that the delay falls between the command and its answer;
    // back() takes just the Send step from ListAnswer, whose Expect has already been given.
    Server server(Server::Login() + ListAnswer() +
                  Steps{Server::Expect("noop"), Server::Send("+OK still here\r\n")} +
                  Steps{Server::Expect("list"), Server::Delay(600), ListAnswer().back()} +
                  Steps{Server::Expect("noop"), Server::Send("+OK\r\n")});
    Open(150);
    // The keep-alive stops once its first NOOP is out: on a busy machine a
    // second tick could come before the test stops it, where the script
    // expects the List. The stopper ticks more often, so it runs first.
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout,
                     [&]
                     {
                         if (!server.Received().contains("noop"))
                             return;
                         m_pDlg->KillTimer(CInboxDlg::kKeepAliveTimer);
                         stopper.stop();
                     });
    stopper.start(1);
    LogIn(server);
    ASSERT_TRUE(m_pDlg->IsConnected());
    EXPECT_EQ(EnabledControls(), kConnectedControls);

    ASSERT_TRUE(WaitFor([&] { return m_pDlg->Log().contains("+OK still here"); }));
    EXPECT_TRUE(m_pDlg->Log().endsWith("noop\r\n+OK still here\r\n"));

    // The List below takes 600 ms; a tick that comes meanwhile (delivered
    // as the timer delivers it, from the wait's first turn of events: a
    // real timer's tick could come after the answer on a busy machine)
    // runs after the command.
    m_pDlg->KillTimer(CInboxDlg::kKeepAliveTimer);
    // Queued before the click, because Click returns only after the List has been answered and the
    // tick has to arrive during that wait.
    QTimer::singleShot(0, [&] { m_pDlg->Dispatch(Notify::Timer, CInboxDlg::kKeepAliveTimer); });
    const qsizetype before = m_pDlg->Log().size();
    Click(IDC_LIST);
    // Stopped before the log is read: another tick would send a noop for which the script has no
    // step.
    m_pDlg->KillTimer(CInboxDlg::kKeepAliveTimer);
    // Only what came after the first noop is compared. The List's answer stands whole before the
    // second noop, so the tick was held back and not dropped.
    EXPECT_EQ(m_pDlg->Log().mid(before),
              "list\r\n+OK 2 messages\r\n1 1200\r\n2 2000\r\n.\r\nnoop\r\n+OK\r\n");
    EXPECT_TRUE(server.WaitDone()) << server.Failure().toStdString();
}

TEST_F(Connection, DisconnectSendsQuitAndResetsTheWindow)
{
    Server server(Server::Login() + ListAnswer() +
                  Steps{Server::Expect("quit"), Server::Send("+OK bye\r\n")});
    Open();
    LogIn(server);
    ASSERT_TRUE(m_pDlg->IsConnected());
    // The two listed messages have 1200 and 2000 bytes, 3200 together, shown as 3 KB.
    EXPECT_EQ(m_pDlg->GetWindowText(), "Mailvane - 3 KB");
    EXPECT_EQ(m_pDlg->ListView()->GetItemCount(), 2);
    CMessageList& messages = m_pDlg->Messages();
    // The List answer brings only numbers and sizes. A subject put in by hand gives column 4 a
    // width, so that finding it at 0 after the disconnect means something.
    messages.EditHeaders(messages.GetAt(messages.GetHeadPosition())).m_strSubject = "Hello";
    m_pDlg->RefreshMessageList();
    const int idWidth = m_pDlg->ListView()->GetColumnWidth(0);
    const int sizeWidth = m_pDlg->ListView()->GetColumnWidth(1);
    EXPECT_GT(m_pDlg->ListView()->GetColumnWidth(4), 0);

    Click(IDC_DISCONNECT);
    EXPECT_TRUE(m_boxes.empty()) << "no deletion pending, no question";
    EXPECT_TRUE(m_pDlg->Log().endsWith("quit\r\n+OK bye\r\n"));
    // The log outlives the disconnect. The password appears as six stars although "pw" has two
    // characters, so its length is not given away either.
    EXPECT_TRUE(m_pDlg->Log().startsWith("+OK ready\r\nuser bob\r\n+OK\r\npass ******\r\n"));
    EXPECT_EQ(m_pDlg->GetWindowText(), "Mailvane");
    EXPECT_EQ(m_pDlg->ListView()->GetItemCount(), 0);
    EXPECT_TRUE(m_pDlg->Messages().IsEmpty());
    EXPECT_EQ(m_pDlg->ListView()->GetColumnWidth(0), idWidth);
    EXPECT_EQ(m_pDlg->ListView()->GetColumnWidth(1), sizeWidth);
    for (int column : {2, 3, 4, 5})
        EXPECT_EQ(m_pDlg->ListView()->GetColumnWidth(column), 0);
    EXPECT_EQ(EnabledControls(), kDisconnectedControls);
    EXPECT_FALSE(m_pDlg->HasTimer(CInboxDlg::kKeepAliveTimer));
}

TEST_F(Connection, ConnectionLostDuringACommandReturnsToDisconnected)
{
    const struct
    {
        const char* name;
        int command; // a button, or 0 for a keep-alive tick
        QByteArray sent;
    } cases[] = {{"list", IDC_LIST, "list"}, {"keep-alive", 0, "noop"}};
    for (const auto& c : cases)
    {
        // For the List the answer breaks off inside a line, before the closing dot, so the command
        // is still waiting when the reset comes. 104 below is Linux's number for a connection
        // reset by the peer.
        Server server(Server::Login() + ListAnswer() +
                      Steps{Server::Expect(c.sent), Server::Send("+OK\r\n1 5"), Server::Reset()});
        Open();
        LogIn(server);
        ASSERT_TRUE(m_pDlg->IsConnected()) << c.name;
        if (c.command)
            Click(c.command);
        else
            m_pDlg->Dispatch(Notify::Timer, CInboxDlg::kKeepAliveTimer);
        EXPECT_FALSE(m_pDlg->IsConnected()) << c.name;
        EXPECT_TRUE(m_pDlg->Log().contains("Failed to receive data: 104")) << c.name;
        // The connection is already gone, so the window must go back to disconnected without the
        // usual quit.
        EXPECT_FALSE(server.Received().contains("quit")) << c.name;
        EXPECT_EQ(EnabledControls(), kDisconnectedControls) << c.name;
        EXPECT_EQ(m_pDlg->GetWindowText(), "Mailvane") << c.name;
        EXPECT_FALSE(m_pDlg->HasTimer(CInboxDlg::kKeepAliveTimer)) << c.name;
    }
}

TEST_F(Connection, ExitSavesPlacementAndTopLinesConnectedOrNot)
{
    // The server is made in both rounds but used only in the connected one, so the script's end is
    // not waited for.
    for (const bool connected : {false, true})
    {
        Server server(Server::Login() + ListAnswer() +
                      Steps{Server::Expect("quit"), Server::Send("+OK bye\r\n")});
        Open();
        if (connected)
        {
            LogIn(server);
            ASSERT_TRUE(m_pDlg->IsConnected());
        }
        m_pDlg->SetWindowRect(QRect(12, 34, 700, 520));
        m_pDlg->Item<QLineEdit>(IDC_TOPLINES)->setText("17");
        Click(IDOK);
        EXPECT_FALSE(m_pDlg->isVisible());
        if (connected)
        {
            EXPECT_TRUE(server.Received().contains("quit"));
        }
        const CSettings stored = Stored();
        EXPECT_EQ(QRect(stored.MainX, stored.MainY, stored.MainWidth, stored.MainHeight),
                  QRect(12, 34, 700, 520));
        // Save governs the login only: the window's place and the number of top lines are written
        // even with it off.
        EXPECT_EQ(stored.TopLen, 17);
        EXPECT_EQ(stored.Server, "") << "Save is off";
    }
}

// The log is the transcript exactly, and the log box shows it, however the
// window grows it: by an answer longer than the log so far, and by short
// ones after.
TEST_F(Connection, LogHoldsEveryExchangeInOrder)
{
    // About 2900 bytes, against some 60 in the log when the answer arrives: this is the answer
    // longer than the log so far.
    QByteArray list = "+OK 300 messages\r\n";
    for (int i = 1; i <= 300; ++i)
        list += QByteArray::number(i) + " " + QByteArray::number(1000 + i) + "\r\n";
    list += ".\r\n";
    Server server(Server::Login() + Steps{Server::Expect("list"), Server::Send(list)} +
                  Steps{Server::Expect("stat"), Server::Send("+OK 300 345000\r\n")} +
                  Steps{Server::Expect("stat"), Server::Send("+OK 300 345000\r\n")});
    StoreAutomaticLogin(server);
    Open();
    ASSERT_TRUE(m_pDlg->IsConnected());
    Click(IDC_STATUS);
    Click(IDC_STATUS);
    // The listed sizes add up to 345150, not 345000, so this line must come from the stat answer
    // and not from the list. The number is written by the default locale, as its digit grouping
    // differs from one locale to another.
    const QByteArray words =
        "300 messages, " + QLocale().toString(345000).toUtf8() + " bytes in all\r\n";
    const QByteArray expected =
        "+OK ready\r\nuser bob\r\n+OK\r\npass ******\r\n+OK logged in\r\nlist\r\n" + list +
        "stat\r\n+OK 300 345000\r\n" + words + "stat\r\n+OK 300 345000\r\n" + words;
    EXPECT_EQ(m_pDlg->Log().toStdString(), expected.toStdString());
    // The log ends its lines with a carriage return and a line feed, while the box's plain text
    // has the line feed alone.
    EXPECT_EQ(m_pDlg->Item<CLogBox>(IDC_LOG)->ToPlainText().toStdString(),
              QString::fromLatin1(expected).replace("\r\n", "\n").toStdString());
}

// A second login starts the log afresh, though its first lines come in
// one piece longer than the whole log before: the box shows the new log's
// lines, not the new bytes cut where the old log's lines ended.
TEST_F(Connection, TheLogBoxShowsASecondLoginsLogAsItIs)
{
    Open();
    // A refused login leaves a short log behind, the old one that the next login has to replace.
    LogIn(ClosedPort());
    ASSERT_FALSE(m_pDlg->Log().isEmpty());
    // The greeting is measured on the old log, so it must be built before the second login clears
    // that. With 50 bytes logged it would be 4 + 100 + 2 = 106 bytes, longer than everything the
    // box showed before.
    Server server(Steps{Server::Send("+OK " + QByteArray(2 * m_pDlg->Log().size(), 'g') + "\r\n"),
                        Server::Expect("user bob"), Server::Send("+OK\r\n"),
                        Server::Expect("pass pw"), Server::Send("+OK logged in\r\n")} +
                  ListAnswer());
    LogIn(server);
    ASSERT_TRUE(m_pDlg->IsConnected()) << m_pDlg->Log().toStdString();
    EXPECT_EQ(m_pDlg->Item<CLogBox>(IDC_LOG)->ToPlainText().toStdString(),
              QString::fromLatin1(m_pDlg->Log()).replace("\r\n", "\n").toStdString());
}
