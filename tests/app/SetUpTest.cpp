// Setting an account up as a new user does: from the address and the
// password alone, at the first start and from "New account..."; what Find
// says always fits; Cancel changes nothing, and a connected account can be
// renamed.
#include "app/AccountNameDlg.h"
#include "tests/app/ConnectionFixture.h"
#include "tests/support/AutoconfigServer.h"

#include <QDir>
#include <QFile>

namespace
{
class SetUp : public Connection
{
protected:
    // The settings of an address come from the tests' autoconfig server,
    // which names a POP3 server on localhost at port, unencrypted.
    void PublishSettings(uint16_t port)
    {
        QString why;
        ASSERT_TRUE(m_autoconfig.Start(why)) << why.toStdString();
        QDir().mkpath(m_config.path() + "/Quorvik");
        QFile conf(m_config.path() + "/Quorvik/Mailvane.conf");
        ASSERT_TRUE(conf.open(QIODevice::Append));
        conf.write("[Autoconfig]\nSources=\"" +
                   m_autoconfig.Source("pop3-at/" + QByteArray::number(port)) + "\"\n");
    }
    // Types into the dialog's control with the focus, as a person does;
    // asked of the dialog, which may not be the active window yet.
    static void Type(QWidget& dlg, const QString& text)
    {
        QTest::keyClicks(dlg.focusWidget(), text);
    }
    static void Press(QWidget& dlg, Qt::Key key) { QTest::keyClick(dlg.focusWidget(), key); }

    CAutoconfigServer m_autoconfig;
};
} // namespace

TEST_F(SetUp, AFirstStartSetsItselfUpFromTheAddressAndThePassword)
{
    Server server(
        Steps{Server::Send("+OK ready\r\n"), Server::Expect("capa"), Server::Send("-ERR\r\n"),
              Server::Expect("user alice"), Server::Send("+OK\r\n"), Server::Expect("pass secret"),
              Server::Send("+OK in\r\n")} +
        ListAnswer() +
        // An account set up now lists with its senders and subjects.
        Steps{Server::Expect("capa"), Server::Send("-ERR\r\n"), Server::Expect("top 1 1"),
              Server::Send("+OK\r\nFrom: Ann <ann@example.org>\r\nSubject: Lunch\r\n"
                           "\r\n.\r\n"),
              Server::Expect("top 2 1"), Server::Send("+OK\r\nSubject: Second\r\n\r\n.\r\n")});
    PublishSettings(server.Port());
    QString emptyLine, serverFound, said;
    bool firstIsAddress = false, stayedForOk = false;
    WhenModal<CConnectDlg>(
        [&](CConnectDlg& dlg)
        {
            emptyLine = m_pDlg->ListView()->EmptyText();
            // The dialog gives its first control the focus as it shows.
            ASSERT_TRUE(WaitFor([&] { return dlg.focusWidget() != nullptr; }));
            firstIsAddress = dlg.focusWidget() == dlg.GetDlgItem(IDC_EMAIL);
            Type(dlg, "alice@localhost");
            Press(dlg, Qt::Key_Tab);
            Type(dlg, "secret");
            // Enter in the password: nothing was found yet, so Find runs and
            // the dialog stays for a look at what it found.
            Press(dlg, Qt::Key_Return);
            stayedForOk = dlg.isVisible();
            serverFound = dlg.Item<QLineEdit>(IDC_SERVER)->text();
            said = dlg.Item<QLabel>(IDC_FOUND)->text();
            Press(dlg, Qt::Key_Return);
        });
    m_pDlg = std::make_unique<CInboxDlg>();
    m_pDlg->SetSessionBudget(3000);
    m_pDlg->SetSetUpAtFirstStart(true);
    m_pDlg->Create();
    ASSERT_TRUE(WaitFor([&] { return m_pDlg->ListView()->GetItemCount() == 2; }))
        << m_pDlg->Log().toStdString();
    EXPECT_EQ(emptyLine, "No account yet: type your e-mail address to set one up");
    EXPECT_TRUE(firstIsAddress);
    EXPECT_TRUE(stayedForOk);
    EXPECT_EQ(serverFound, "localhost");
    EXPECT_TRUE(said.startsWith("POP3 localhost, port " + QString::number(server.Port())))
        << said.toStdString();
    EXPECT_TRUE(m_pDlg->IsConnected());
    ASSERT_TRUE(WaitFor([&] { return m_pDlg->ListView()->GetItemText(1, 4) == "Second"; }))
        << m_pDlg->Log().toStdString();
    EXPECT_EQ(m_pDlg->ListView()->GetItemText(0, 4), "Lunch");
    EXPECT_EQ(m_pDlg->Settings().DetailsAfterList, 1);
    EXPECT_EQ(m_pDlg->ListView()->EmptyText(), "") << "an account now";
    EXPECT_EQ(m_pDlg->Item<QComboBox>(IDC_ACCOUNT)->currentText(), "alice@localhost");
}

// Enter in the address finds; a result of many words wraps and the dialog
// grows to show all of it.
TEST_F(SetUp, EnterInTheAddressFindsAndEveryWordOfTheResultShows)
{
    Open();
    bool open = false;
    int labelHeight = 0, needed = 0, dialogBottom = 0, labelBottom = 0, lastTop = 0, lastBottom = 0;
    Connect(
        [&](CConnectDlg& dlg)
        {
            // Nothing at the sources: a long sentence of why.
            dlg.m_findSettings = [](const QByteArray&)
            {
                CFoundSettings none;
                none.problems << QString("Every source was asked and none of them knew this "
                                         "domain, which is said at some length here so that the "
                                         "sentence needs more lines than the line has room for.")
                                     .repeated(2);
                return none;
            };
            auto* address = dlg.Item<QLineEdit>(IDC_EMAIL);
            address->setFocus();
            QTest::keyClicks(address, "ann@nowhere.example");
            QTest::keyClick(address, Qt::Key_Return);
            open = dlg.isVisible();
            auto* label = dlg.Item<QLabel>(IDC_FOUND);
            labelHeight = label->height();
            needed = label->heightForWidth(label->width());
            labelBottom = label->geometry().bottom();
            // The controls below it moved down, and the dialog with them.
            lastTop = dlg.Item<QCheckBox>(IDC_AUTO)->geometry().top();
            lastBottom = dlg.Item<QCheckBox>(IDC_AUTO)->geometry().bottom();
            dialogBottom = dlg.height();
            dlg.done(IDCANCEL);
        });
    EXPECT_TRUE(open) << "Enter found, it did not press OK";
    EXPECT_GE(labelHeight, needed);
    EXPECT_GT(lastTop, labelBottom);
    EXPECT_LT(lastBottom, dialogBottom);
}

// "New account..." and Cancel: still connected to the account before, and
// nothing added; that account can be renamed while connected.
TEST_F(SetUp, CancelLeavesTheSessionAndAConnectedAccountCanBeRenamed)
{
    Server server(Server::Login() + ListAnswer());
    Open();
    LogIn(server);
    ASSERT_TRUE(m_pDlg->IsConnected());
    auto* accounts = m_pDlg->Item<QComboBox>(IDC_ACCOUNT);
    const auto choose = [&](const QString& entry)
    { ASSERT_TRUE(ChooseAccountEntry(entry)) << entry.toStdString(); };
    WhenModal<CConnectDlg>(
        [&](CConnectDlg& dlg)
        {
            EXPECT_TRUE(dlg.Item<QLineEdit>(IDC_SERVER)->text().isEmpty());
            dlg.done(IDCANCEL);
        });
    choose("New account...");
    EXPECT_TRUE(m_pDlg->IsConnected());
    EXPECT_EQ(m_pDlg->Settings().AccountCount(), 1);
    EXPECT_EQ(accounts->currentText(), "bob@127.0.0.1");
    EXPECT_EQ(m_pDlg->ListView()->GetItemCount(), 2);

    WhenModal<CAccountNameDlg>(
        [&](CAccountNameDlg& dlg)
        {
            auto* name = dlg.Item<QLineEdit>(IDC_ACCOUNT_NAME);
            name->setFocus();
            QTest::keyClicks(name, "Home");
            QTest::keyClick(name, Qt::Key_Return);
        });
    choose("Rename this account...");
    EXPECT_TRUE(m_pDlg->IsConnected());
    EXPECT_EQ(accounts->currentText(), "Home");
    EXPECT_EQ(CSettings().AccountName(0), "Home") << "kept at once";
}

// A button's underlined letter presses it at once: Alt+F has found (or
// said why not) when the key is through, not a tenth of a second later.
TEST_F(SetUp, AnUnderlinedLetterPressesItsButtonAtOnce)
{
    Open();
    QString said;
    Connect(
        [&](CConnectDlg& dlg)
        {
            ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &dlg; }));
            QTest::keyClick(&dlg, Qt::Key_F, Qt::AltModifier);
            said = dlg.Item<QLabel>(IDC_FOUND)->text();
            dlg.done(IDCANCEL);
        });
    EXPECT_EQ(said, "Please enter an e-mail address, such as alice@example.org.");
}
