/*
 * Drives the Connect dialog's Security choice from the list entry through the connection to what
 * is stored and logged. Three kinds of server answer: a Dovecot with a self-signed certificate, a
 * scripted one that refuses STLS, and a Dovecot without TLS. Questions the window asks are
 * answered with m_nAnswer, so it is set before the login that raises them, and they collect in
 * m_boxes. As that list is not emptied between logins, its size tells whether a further question
 * came. A second Open in one test stands for a later run on the same settings.
 */
#include "platform/ui/ListCtrl.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/DovecotFixture.h"
#include "tests/support/FakePop3Server.h"
#include "tests/support/TestCertificates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

namespace
{
// These values serve both as positions in the Security list and as the stored Security setting, so
// the order of the list and the numbers have to stay in step.
enum SecurityChoice
{
    kNone = 0,
    kStls = 1,
    kSslTls = 2
};

// Chooses an entry of the Security (or another) list as the user would.
void Choose(CConnectDlg& dlg, int index, int list = IDC_SECURITY)
{
    auto* box = dlg.Item<QComboBox>(list);
    box->setCurrentIndex(index);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by hand
    // for whatever the dialog does on that signal, such as moving the port.
    emit box->activated(index);
}

QString PortText(CConnectDlg& dlg)
{
    return dlg.Item<QLineEdit>(IDC_PORT)->text();
}

// Against a Dovecot that shows a self-signed certificate, over TLS from the
// start, as the user names it in the Connect dialog.
class UntrustedServer : public DovecotWindowTest
{
protected:
    UntrustedServer() : DovecotWindowTest({"Subject: hello\n\nbody\n"}) {}
    void SetUp() override
    {
        // Goes past the direct base's SetUp, because the server is started below with the
        // self-signed certificate instead.
        WindowTest::SetUp();
        REQUIRE_DOVECOT();
        TrustTestAuthority();
        QString why;
        ASSERT_TRUE(m_server.Start(m_messages, why, "self-signed")) << why.toStdString();
    }

    void LogIn()
    {
        Connect(
            [&](CConnectDlg& dlg)
            {
                Fill(dlg, IDC_SERVER, "localhost");
                // The port is filled in before the security is chosen: a port that is not one of
                // the usual ones survives that choice.
                Fill(dlg, IDC_PORT, QString::number(m_server.TlsPort()));
                Choose(dlg, kSslTls);
                Fill(dlg, IDC_USER, CDovecotServer::kUser);
                Fill(dlg, IDC_PASSWORD, CDovecotServer::kPassword);
                ClickOk(dlg);
            });
    }

    QByteArray Trusted() const
    {
        // Trust is kept per host name and port, so the name has to be the "localhost" that LogIn
        // types. The result is empty while nothing is trusted.
        return CSettings::TrustedCertificate("localhost", m_server.TlsPort());
    }
};
} // namespace

TEST_F(WindowTest, SecurityChoiceIsKeptAndMovesTheUsualPort)
{
    // Settings from a run that chose no encryption.
    Store([](CSettings& s) { s.Security = 0; });
    Open();
    Connect(
        [&](CConnectDlg& dlg)
        {
            EXPECT_EQ(dlg.Item<QComboBox>(IDC_SECURITY)->currentText(), "None");
            EXPECT_EQ(PortText(dlg), "110");
            // The port follows security and protocol together: POP3 uses 110, or 995 with SSL/TLS,
            // and IMAP 143, or 993. STARTTLS begins on the plain port, so it goes back to 110.
            Choose(dlg, kSslTls);
            EXPECT_EQ(PortText(dlg), "995");
            Choose(dlg, kStls);
            EXPECT_EQ(PortText(dlg), "110");
            // The protocol moves it too, and the folder is IMAP's.
            EXPECT_FALSE(dlg.Item<QLineEdit>(IDC_MAILBOX)->isEnabled());
            Choose(dlg, static_cast<int>(Protocol::Imap), IDC_PROTOCOL);
            EXPECT_EQ(PortText(dlg), "143");
            EXPECT_TRUE(dlg.Item<QLineEdit>(IDC_MAILBOX)->isEnabled());
            Choose(dlg, kSslTls);
            EXPECT_EQ(PortText(dlg), "993");
            Choose(dlg, static_cast<int>(Protocol::Pop3), IDC_PROTOCOL);
            EXPECT_EQ(PortText(dlg), "995");
            Choose(dlg, kStls);
            Fill(dlg, IDC_PORT, "2995");
            Choose(dlg, kSslTls);
            EXPECT_EQ(PortText(dlg), "2995") << "a port of the user's own stays";
            Fill(dlg, IDC_SERVER, "127.0.0.1");
            Fill(dlg, IDC_PORT, "1"); // nothing listens there
            dlg.Item<QCheckBox>(IDC_SAVE)->click();
            ClickOk(dlg);
        });
    // The connection fails, yet the choice has to be kept: Save was ticked, and the window is
    // closed before the stored settings are read.
    EXPECT_FALSE(m_pDlg->IsConnected());
    Click(IDOK);
    EXPECT_EQ(Stored().Security, kSslTls);

    Open();
    Connect(
        [&](CConnectDlg& dlg)
        {
            EXPECT_EQ(dlg.Item<QComboBox>(IDC_SECURITY)->currentText(), "SSL/TLS");
            dlg.done(IDCANCEL);
        });
}

TEST_F(UntrustedServer, NoStoresNothingAndYesTrustsThisCertificateFromThenOn)
{
    Open();
    m_nAnswer = IDNO;
    LogIn();
    EXPECT_FALSE(m_pDlg->IsConnected());
    ASSERT_EQ(m_boxes.size(), 1u);
    const MessageBoxCall question = m_boxes[0];
    EXPECT_EQ(question.buttons, MbButtons::YesNoDefaultNo);
    EXPECT_TRUE(question.text.contains("Reason: self-signed certificate\n"));
    EXPECT_TRUE(question.text.contains("Subject: CN=localhost,O=Someone Else\n"))
        << question.text.toStdString();
    // 32 bytes written as AA:BB:... have one pair without a colon in front and 31 with one, hence
    // the count.
    EXPECT_TRUE(question.text.contains(QRegularExpression("(:[0-9A-F]{2}){31}")));
    EXPECT_FALSE(question.text.contains("WARNING"));
    EXPECT_TRUE(m_pDlg->Log().startsWith("Refused the certificate of localhost:"));
    // The refusal comes before the login, so no user command has gone out.
    EXPECT_FALSE(m_pDlg->Log().contains("user"));
    EXPECT_EQ(Trusted(), "");

    m_nAnswer = IDYES;
    LogIn();
    ASSERT_TRUE(m_pDlg->IsConnected()) << m_pDlg->Log().toStdString();
    EXPECT_EQ(m_boxes.size(), 2u);
    // The text stored as trusted is the very text the question showed.
    EXPECT_TRUE(m_boxes[1].text.contains(QString::fromLatin1(Trusted())));
    EXPECT_TRUE(m_pDlg->Log().contains("; certificate trusted by you for localhost:"));
    EXPECT_TRUE(m_pDlg->Log().contains("\r\nlist\r\n+OK 1 messages"));
    Click(IDC_DISCONNECT);

    LogIn();
    EXPECT_TRUE(m_pDlg->IsConnected());
    EXPECT_EQ(m_boxes.size(), 2u) << "no question for the certificate trusted before";
    EXPECT_TRUE(m_pDlg->Log().startsWith("Secured with TLSv1."));
}

TEST_F(UntrustedServer, ACertificateOtherThanTheTrustedOneIsRefusedWithAWarning)
{
    // As long as 32 hex pairs with 31 colons between them, 95 characters, but without a colon, so
    // it cannot equal the server's own.
    const QByteArray before(32 * 3 - 1, 'A');
    CSettings::TrustCertificate("localhost", m_server.TlsPort(), before);
    Open();
    m_nAnswer = IDNO;
    LogIn();
    EXPECT_FALSE(m_pDlg->IsConnected());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].text.startsWith("WARNING: the certificate of localhost:"));
    EXPECT_TRUE(m_pDlg->Log().contains("it is not the one you trusted for this server"));
    // Answering No leaves the earlier trust in place; the new certificate does not replace it.
    EXPECT_EQ(Trusted(), before);
}

TEST_F(WindowTest, AFirstStartUsesStartTlsAndAsksBeforeSendingThePasswordUnprotected)
{
    using Server = CFakePop3Server;
    using Steps = std::vector<Server::Step>;
    // The script ends at the refusal, so a user or pass command has no step to answer it.
    const Steps refusesStls = {Server::Send("+OK ready\r\n"), Server::Expect("stls"),
                               Server::Send("-ERR no TLS here\r\n")};
    const QString question = "127.0.0.1:%1\n\nThis server offers no encryption. Send your "
                             "password unprotected?";
    // No: nothing of the login goes out.
    {
        Server server(refusesStls);
        Open();
        m_nAnswer = IDNO;
        Connect(
            [&](CConnectDlg& dlg)
            {
                EXPECT_EQ(dlg.Item<QComboBox>(IDC_SECURITY)->currentText(), "STARTTLS (STLS)");
                EXPECT_EQ(PortText(dlg), "110");
                Fill(dlg, IDC_SERVER, "127.0.0.1");
                Fill(dlg, IDC_PORT, QString::number(server.Port()));
                Fill(dlg, IDC_USER, "bob");
                Fill(dlg, IDC_PASSWORD, "pw");
                dlg.Item<QComboBox>(IDC_AUTH)->setCurrentIndex(int(Auth::UserPass));
                ClickOk(dlg);
            });
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, question.arg(server.Port()));
        EXPECT_FALSE(m_pDlg->IsConnected());
        EXPECT_TRUE(server.WaitDone()) << server.Failure().toStdString();
        // stls is all the server got: neither name nor password was sent.
        EXPECT_EQ(server.Received(), QByteArrayList{"stls"});
        // No also leaves STARTTLS chosen; it does not fall back to no encryption.
        EXPECT_EQ(m_pDlg->Settings().Security, kStls);
    }
}

// A Dovecot without TLS answers STLS with -ERR, and takes a second
// connection after the question.
class ServerWithoutTls : public DovecotWindowTest
{
protected:
    // Uses the inherited SetUp unchanged, unlike UntrustedServer.
    ServerWithoutTls() : DovecotWindowTest({"Subject: hello\n\nbody\n"}) {}
};

TEST_F(ServerWithoutTls, YesToTheQuestionLogsInUnprotectedAndKeepsThatChoice)
{
    Open();
    // Security is left at the STARTTLS of a first start, which is what leads to the question.
    m_nAnswer = IDYES;
    Connect(
        [&](CConnectDlg& dlg)
        {
            Fill(dlg, IDC_SERVER, "127.0.0.1");
            Fill(dlg, IDC_PORT, QString::number(m_server.Port()));
            Fill(dlg, IDC_USER, CDovecotServer::kUser);
            Fill(dlg, IDC_PASSWORD, CDovecotServer::kPassword);
            dlg.Item<QCheckBox>(IDC_SAVE)->click();
            ClickOk(dlg);
        });
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].text.endsWith("This server offers no encryption. Send your password "
                                         "unprotected?"));
    EXPECT_TRUE(m_pDlg->IsConnected()) << m_pDlg->Log().toStdString();
    EXPECT_EQ(m_pDlg->ListView()->GetItemCount(), 1);
    Click(IDOK);
    // Yes turns the STARTTLS choice into 0, None, and with Save ticked that is what the settings
    // hold after the window closes.
    EXPECT_EQ(Stored().Security, 0);
}
