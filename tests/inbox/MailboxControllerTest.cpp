// What the main window decides, tested without a window: the accounts as
// Connect and the account choice change them, the accounts a timed check
// looks into, and the rules the row menu adds.
#include "inbox/MailboxController.h"
#include "settings/RulesStore.h"
#include "tests/inbox/InboxFixture.h"
#include "tests/support/FakePop3Server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

using Server = CFakePop3Server;
using Steps = std::vector<Server::Step>;

namespace
{
class MailboxController : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        m_pController = std::make_unique<CMailboxController>(m_host);
        m_pController->Inbox().SetBudget(3000);
    }
    static CConnectChoice Choice(const QByteArray& user, uint16_t port, int32_t save = 1)
    {
        CConnectChoice choice;
        choice.server = "127.0.0.1";
        choice.port = port;
        choice.security = int(Security::None);
        choice.auth = int(Auth::UserPass);
        choice.user = user;
        choice.password = "pw";
        choice.save = save;
        return choice;
    }

    QTemporaryDir m_config;
    CRecordingHost m_host;
    std::unique_ptr<CMailboxController> m_pController;
};
} // namespace

// Connect's choice is the account's, in the file at once; a new name keeps
// the account's id (and so its rules and its check's state); another user
// or server forgets the refresh token, which was another login's.
TEST_F(MailboxController, ConnectsChoiceIsKeptAtOnceAndANewLoginForgetsTheToken)
{
    CSettings& settings = m_pController->Settings();
    QString why;
    CConnectChoice first = Choice("bob", 110);
    first.accountName = "Home";
    ASSERT_TRUE(m_pController->ApplyConnect(first, why)) << why.toStdString();
    const QByteArray id = settings.AccountId(0);
    EXPECT_EQ(CSettings().AccountName(0), "Home");

    settings.RefreshToken = "rt-of-bob";
    first.accountName = "Renamed";
    ASSERT_TRUE(m_pController->ApplyConnect(first, why));
    EXPECT_EQ(settings.RefreshToken, "rt-of-bob") << "the same login keeps its token";
    const CSettings stored;
    EXPECT_EQ(stored.AccountName(0), "Renamed");
    EXPECT_EQ(stored.AccountId(0), id);

    ASSERT_TRUE(m_pController->ApplyConnect(Choice("carol", 110), why));
    EXPECT_TRUE(settings.RefreshToken.isEmpty());
    // Without a name, the account is named by the address it came from.
    CConnectChoice found = Choice("carol", 110);
    found.email = "carol@example.org";
    ASSERT_TRUE(m_pController->ApplyConnect(found, why));
    EXPECT_EQ(settings.AccountName(0), "carol@example.org");
}

// A new account is current once begun; one removed goes from the file at
// once.
TEST_F(MailboxController, ANewAccountIsCurrentAndARemovedOneIsForgotten)
{
    QString why;
    ASSERT_TRUE(m_pController->ApplyConnect(Choice("bob", 110), why));
    CSettings& settings = m_pController->Settings();
    ASSERT_EQ(m_pController->BeginNewAccount(), 1);
    EXPECT_EQ(settings.CurrentAccount(), 1);
    ASSERT_TRUE(m_pController->ApplyConnect(Choice("carol", 111), why));
    EXPECT_EQ(CSettings().AccountCount(), 2);
    ASSERT_TRUE(m_pController->RemoveCurrentAccount(why)) << why.toStdString();
    EXPECT_EQ(settings.AccountCount(), 1);
    EXPECT_EQ(settings.SUser, "bob");
    EXPECT_EQ(CSettings().AccountCount(), 1);
    EXPECT_FALSE(m_pController->RemoveCurrentAccount(why)) << "the only account stays";
}

// The timed check looks into every account with a saved login that the
// session is not on, an account added a moment ago included.
TEST_F(MailboxController, TheCheckLooksIntoTheAccountsWithASavedLoginButTheSessions)
{
    Server server(Server::Login() + Steps{Server::Expect("quit"), Server::Send("+OK\r\n")});
    QString why;
    ASSERT_TRUE(m_pController->ApplyConnect(Choice("bob", server.Port()), why));
    ASSERT_EQ(m_pController->BeginNewAccount(), 1);
    ASSERT_TRUE(m_pController->ApplyConnect(Choice("carol", 111), why));
    ASSERT_EQ(m_pController->BeginNewAccount(), 2);
    ASSERT_TRUE(m_pController->ApplyConnect(Choice("dan", 112, 0), why));
    EXPECT_EQ(m_pController->AccountsToCheck(),
              (QByteArrayList{"bob@127.0.0.1", "carol@127.0.0.1"}));

    ASSERT_TRUE(m_pController->Inbox().SwitchAccount(0));
    ASSERT_TRUE(m_pController->Inbox().Connect()) << m_host.m_strLog.toStdString();
    EXPECT_EQ(m_pController->AccountsToCheck(), QByteArrayList{"carol@127.0.0.1"});
    EXPECT_TRUE(m_pController->Inbox().Disconnect());
}

// The row menu's rules on a sender: kept once however often asked, and at
// work at once.
TEST_F(MailboxController, ASendersRuleIsKeptOnceAndAtWorkAtOnce)
{
    QString why;
    ASSERT_TRUE(m_pController->AddSenderRule("news@shop.example", CRule::Action::Delete, why));
    ASSERT_TRUE(m_pController->AddSenderRule("news@shop.example", CRule::Action::Delete, why));
    ASSERT_TRUE(m_pController->AddSenderRule("friend@example.org", CRule::Action::Keep, why));
    const std::vector<CRule> rules = LoadRules();
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].contains, "news@shop.example");
    EXPECT_EQ(rules[1].action, CRule::Action::Keep);
    EXPECT_EQ(m_pController->Inbox().Rules(), rules);
}

// The timed check runs the check on a thread of its own and hands its
// result back, on this thread, as a value.
TEST_F(MailboxController, TheTimedCheckHandsItsResultBackAsAValue)
{
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    Server server(Server::Login() +
                  Steps{Server::Expect("list"), Server::Send("+OK\r\n1 100\r\n2 200\r\n.\r\n"),
                        Server::Expect("uidl"), Server::Send("+OK\r\n1 a\r\n2 b\r\n.\r\n"),
                        Server::Expect("capa"), Server::Send("-ERR\r\n"), Server::Expect("top 1 1"),
                        Server::Send("+OK\r\n\r\n.\r\n"), Server::Expect("top 2 1"),
                        Server::Send("+OK\r\n\r\n.\r\n"), Server::Expect("quit"),
                        Server::Send("+OK\r\n")});
    QString why;
    ASSERT_TRUE(m_pController->ApplyConnect(Choice("bob", server.Port()), why));
    CCheckScheduler& checks = m_pController->Checks();
    checks.SetBudget(3000);
    const Qt::HANDLE owner = QThread::currentThreadId();
    std::vector<std::pair<QByteArray, CCheckResult>> results;
    checks.onResult = [&](const QByteArray& account, const CCheckResult& result)
    {
        EXPECT_EQ(QThread::currentThreadId(), owner);
        results.emplace_back(account, result);
    };
    checks.CheckNow();
    EXPECT_TRUE(checks.Checking());
    QElapsedTimer clock;
    clock.start();
    while (results.empty() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].first, "bob@127.0.0.1");
    EXPECT_TRUE(results[0].second.checked) << results[0].second.problem.toStdString();
    EXPECT_EQ(results[0].second.fresh, 2);
    EXPECT_FALSE(checks.Checking());
}

// While a check is being started (its settings taken, its keyring read,
// a wait that lets timers in) no other check starts over it.
TEST_F(MailboxController, NoCheckStartsWhileAnotherIsBeingStarted)
{
    CCheckScheduler checks;
    int asked = 0;
    checks.accounts = [&]
    {
        ++asked;
        return QByteArrayList{"nowhere"};
    };
    int ticks = 0;
    checks.settings = [&]
    {
        if (++ticks == 1)
            checks.CheckNow(); // as a timer's tick during the keyring's wait
        return CSettings{CSettings::SecretsLater{}};
    };
    checks.CheckNow();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(checks.Checking());
}
