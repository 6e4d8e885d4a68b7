// The Senders window as the main window's button opens it after Details:
// the senders of the messages the list shows, the largest first; the
// one-click request sent once to the tests' HTTPS server after a question,
// then the sender's messages marked and a rule added; another sender's
// messages selected in the list; a sender that offers only its page gets
// the page, not the request.
#include "app/SendersDlg.h"
#include "platform/ui/ListCtrl.h"
#include "settings/RulesStore.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/FakePop3Server.h"
#include "tests/support/UnsubscribeEndpoint.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using Server = CFakePop3Server;
using Steps = std::vector<Server::Step>;

namespace
{
QByteArray Newsletter(const QByteArray& from, const QByteArray& domain, const QByteArray& uri,
                      const QByteArray& signedFields)
{
    return "Authentication-Results: mx.example.org; dkim=pass header.d=" + domain +
           "\r\nDKIM-Signature: v=1; d=" + domain + "; h=" + signedFields +
           "; b=x\r\nFrom: " + from + "\r\nSubject: Offers\r\nList-Unsubscribe: <" + uri +
           ">\r\nList-Unsubscribe-Post: List-Unsubscribe=One-Click\r\n";
}

class SendersWindow : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        QString why;
        ASSERT_TRUE(m_endpoint.Start(why)) << why.toStdString();
        Store([](CSettings& settings) { settings.UnsubscribeAllowPrivate = 1; });
    }

    CUnsubscribeEndpoint m_endpoint;
};
} // namespace

TEST_F(SendersWindow, ListsTheSendersUnsubscribesOnceAndSelectsInTheList)
{
    const QByteArray both = "from:list-unsubscribe:list-unsubscribe-post";
    const QByteArray headers[] = {
        "From: Ann <ann@example.org>\r\nSubject: Lunch\r\n",
        Newsletter("Shop News <news@shop.example>", "shop.example",
                   m_endpoint.Uri("localhost", "/ok/shop"), both),
        Newsletter("Deals <deals@other.example>", "other.example",
                   m_endpoint.Uri("localhost", "/ok/other"), "from"),
        Newsletter("Shop News <news@shop.example>", "shop.example",
                   m_endpoint.Uri("localhost", "/ok/shop"), both),
    };
    Steps steps = Server::Login() +
                  Steps{Server::Expect("list"),
                        Server::Send("+OK\r\n1 1000\r\n2 3000\r\n3 1500\r\n4 3000\r\n.\r\n"),
                        Server::Expect("capa"), Server::Send("-ERR\r\n")};
    for (int i = 0; i < 4; ++i)
    {
        steps.push_back(Server::Expect("top " + QByteArray::number(i + 1) + " 1"));
        steps.push_back(Server::Send("+OK\r\n" + headers[i] + "\r\n.\r\n"));
    }
    // The shop's two messages marked after the request, copies first.
    Server server(steps + Server::CopiedAndMarked(2) + Server::CopiedAndMarked(4));
    Open();
    LogIn(server.Port());
    Click(IDC_DETAILS);

    WhenModal<CSendersDlg>(
        [&](CSendersDlg& dlg)
        {
            CListCtrl* list = dlg.ListView();
            ASSERT_EQ(list->GetItemCount(), 3);
            EXPECT_EQ(dlg.windowTitle(), "Senders - 3 senders");
            // The largest first: who takes the room.
            EXPECT_EQ(list->GetItemText(0, 0), "Shop News <news@shop.example>");
            EXPECT_EQ(list->GetItemText(0, 1), "2");
            EXPECT_EQ(list->GetItemText(0, 5), "one click");
            EXPECT_EQ(list->GetItemText(1, 0), "Deals <deals@other.example>");
            EXPECT_EQ(list->GetItemText(1, 5), "its page") << "not signed: no one-click";
            EXPECT_EQ(list->GetItemText(2, 5), "");
            // Select in list (the default button) chooses its messages.
            list->SelectItems({0});
            dlg.Item<QPushButton>(IDC_SENDER_SELECT)->click();
        });
    Click(IDC_SENDERS);
    EXPECT_EQ(m_pDlg->ListView()->GetSelectedItems(), (std::vector<int>{1, 3}));

    QString opened;
    WhenModal<CSendersDlg>(
        [&](CSendersDlg& dlg)
        {
            dlg.openUrl = [&](const QUrl& url)
            {
                opened = url.toString();
                return true;
            };
            CListCtrl* list = dlg.ListView();
            list->SelectItems({0});
            // Yes to the request, to deleting its messages and to the rule.
            m_nAnswer = IDYES;
            dlg.Item<QPushButton>(IDC_SENDER_UNSUBSCRIBE)->click();
            EXPECT_TRUE(list->GetItemText(0, 5).startsWith("unsubscribed "))
                << list->GetItemText(0, 5).toStdString();
            EXPECT_GE(list->GetColumnWidth(5), list->GetStringWidth(list->GetItemText(0, 5)) + 20)
                << "the new text whole";
            EXPECT_TRUE(dlg.Item<QPlainTextEdit>(IDC_SENDER_NOTE)
                            ->toPlainText()
                            .contains("marked for deletion"));
            // The other offers its page: opened after a question, not posted.
            list->SelectItems({1});
            dlg.Item<QPushButton>(IDC_SENDER_UNSUBSCRIBE)->click();
            dlg.done(IDCANCEL);
        });
    Click(IDC_SENDERS);
    ASSERT_EQ(m_boxes.size(), 4u);
    EXPECT_TRUE(m_boxes[0].text.startsWith("Ask news@shop.example to stop sending mail to you?"))
        << m_boxes[0].text.toStdString();
    EXPECT_EQ(m_boxes[1].text, "Delete the 2 messages from news@shop.example as well?");
    EXPECT_EQ(m_boxes[2].text, "Always delete what news@shop.example sends from now on?");
    EXPECT_TRUE(m_boxes[3].text.startsWith("deals@other.example offers a page to unsubscribe"));
    EXPECT_EQ(opened, m_endpoint.Uri("localhost", "/ok/other"));

    const std::vector<QJsonObject> requests = m_endpoint.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].value("method").toString(), "POST");
    EXPECT_EQ(requests[0].value("body").toString(), "List-Unsubscribe=One-Click");
    EXPECT_EQ(m_pDlg->ListView()->GetItemImage(1), 1) << "marked";
    EXPECT_EQ(m_pDlg->ListView()->GetItemImage(3), 1);
    const std::vector<CRule> rules = LoadRules();
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].contains, "news@shop.example");
    EXPECT_TRUE(server.WaitDone()) << server.Failure().toStdString();
}

// Unsubscribe on a message, from its row menu: the same request after the
// same question; No to deleting and to the rule leaves the list as it was.
TEST_F(SendersWindow, AMessagesRowMenuUnsubscribesFromItsSender)
{
    const QByteArray shop = Newsletter("Shop News <news@shop.example>", "shop.example",
                                       m_endpoint.Uri("localhost", "/ok/row"),
                                       "from:list-unsubscribe:list-unsubscribe-post");
    Server server(Server::Login() +
                  Steps{Server::Expect("list"), Server::Send("+OK\r\n1 1000\r\n2 900\r\n.\r\n"),
                        Server::Expect("capa"), Server::Send("-ERR\r\n"), Server::Expect("top 1 1"),
                        Server::Send("+OK\r\nFrom: Ann <ann@example.org>\r\n\r\n.\r\n"),
                        Server::Expect("top 2 1"), Server::Send("+OK\r\n" + shop + "\r\n.\r\n")});
    Open();
    LogIn(server.Port());
    Click(IDC_DETAILS);
    m_nAnswer = IDYES;
    m_boxes.clear();
    // Yes to the request; the two offers after it are answered No.
    SetMessageBoxAnswerer(
        [this](const MessageBoxCall& call)
        {
            m_boxes.push_back(call);
            return m_boxes.size() == 1 ? IDYES : IDNO;
        });
    ChooseFromRowMenu(1, "&Unsubscribe...");
    ASSERT_EQ(m_boxes.size(), 3u);
    EXPECT_TRUE(m_boxes[0].text.startsWith("Ask news@shop.example to stop sending mail to you?"));
    EXPECT_EQ(m_endpoint.Requests().size(), 1u);
    EXPECT_TRUE(m_pDlg->Log().contains("news@shop.example: the sender's server accepted the "
                                       "request (200)"));
    EXPECT_EQ(m_pDlg->ListView()->GetItemImage(1), 0) << "not marked";
    // Ann's message offers nothing: the entry is there, and grey.
    bool offered = true;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout,
                     [poll, &offered]
                     {
                         auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                         if (!menu)
                             return;
                         poll->deleteLater();
                         for (QAction* action : menu->actions())
                             if (action->text() == "&Unsubscribe...")
                                 offered = action->isEnabled();
                         menu->close();
                     });
    poll->start(10);
    ClickRow(0);
    emit m_pDlg->ListView()->RowMenu(0);
    EXPECT_FALSE(offered);
}
