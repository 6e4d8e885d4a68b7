#include "platform/ui/ListCtrl.h"
#include "platform/ui/LogBox.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/DovecotFixture.h"

#include <QLineEdit>

namespace
{
const std::vector<QByteArray> kMessages = {
    "From: Ann <ann@example.org>\nTo: alice@example.org\nSubject: One\n\nfirst\n",
    "From: Bob <bob@example.org>\nTo: alice@example.org\nSubject: Two\n\n" + QByteArray(3000, 'z') +
        "\n",
};

class ConnectionToDovecot : public DovecotWindowTest
{
protected:
    ConnectionToDovecot() : DovecotWindowTest(kMessages) {}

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
    EXPECT_TRUE(log.contains("\r\npass ******\r\n+OK"));
    EXPECT_FALSE(log.contains(CDovecotServer::kPassword));
    EXPECT_TRUE(log.contains("\r\nlist\r\n+OK 2 messages"));
    CListCtrl* list = m_pDlg->ListView();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), "1");
    EXPECT_EQ(list->GetItemText(1, 1), "2 KB"); // 3071 bytes on the wire
    const int total = kMessages[0].size() + kMessages[0].count('\n') + kMessages[1].size() +
                      kMessages[1].count('\n');
    EXPECT_EQ(m_pDlg->GetWindowText(), QString("Mailvane - %1 KB").arg(total / 1024));
    EXPECT_EQ(EnabledControls(), (std::vector<int>{IDC_STATUS, IDC_LIST, IDC_DETAILS, IDC_RESET,
                                                   IDC_DISCONNECT, IDC_HELP_MAIN, IDOK}));
    Click(IDC_DISCONNECT);
    EXPECT_TRUE(m_pDlg->Log().endsWith("quit\r\n+OK Logging out.\r\n"));
}

TEST_F(ConnectionToDovecot, WrongPasswordIsForgottenWithoutSave)
{
    Open();
    LogIn("wrong-password");
    EXPECT_FALSE(m_pDlg->IsConnected());
    const QByteArray log = m_pDlg->Log();
    EXPECT_TRUE(log.startsWith("+OK")) << log.toStdString();
    EXPECT_TRUE(log.contains("\r\nuser alice\r\n+OK\r\npass ******\r\n-ERR")) << log.toStdString();
    EXPECT_FALSE(log.contains("wrong-password"));
    EXPECT_EQ(EnabledControls(), (std::vector<int>{IDC_CONNECT, IDC_HELP_MAIN, IDOK}));

    QString password = "unset", server;
    Connect(
        [&](CConnectDlg& dlg)
        {
            password = dlg.Item<QLineEdit>(IDC_PASSWORD)->text();
            server = dlg.Item<QLineEdit>(IDC_SERVER)->text();
            dlg.done(IDCANCEL);
        });
    EXPECT_EQ(password, "");
    EXPECT_EQ(server, "127.0.0.1") << "the rest is kept for this run";
}
