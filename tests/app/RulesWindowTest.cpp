// Rules as a person makes them in the window: from a row's menu and in the
// Rules window; and the check for new mail the window runs on its timer.
#include "app/MailWatch.h"
#include "app/RulesDlg.h"
#include "platform/ui/ListCtrl.h"
#include "settings/RulesStore.h"
#include "tests/app/WindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <unistd.h>

namespace
{
// The first and third messages come from one address, written with other letter case and another
// display name. A sender rule made from row 0 must therefore also catch row 2, while Bob's message
// shows that the others are left alone.
const std::vector<QByteArray> kMessages = {
    "From: Ann <ann@example.org>\nSubject: One\n\nfirst\n",
    "From: Bob <bob@example.org>\nSubject: Two\n\nsecond\n",
    "From: \"Ann at home\" <ANN@example.org>\nSubject: Three\n\nthird\n",
};

class RulesWindow : public DovecotWindowTest
{
protected:
    RulesWindow() : DovecotWindowTest(kMessages) {}

    void LogInAndReadDetails()
    {
        LogIn(m_server.Port(), CDovecotServer::kUser, CDovecotServer::kPassword);
        ASSERT_TRUE(m_pDlg->IsConnected()) << m_pDlg->Log().toStdString();
        Click(IDC_DETAILS);
    }
    // The current account logs in to the private Dovecot, its login saved.
    void SavedLogin(CAccount& account) const
    {
        account.Server = "127.0.0.1";
        account.Port = m_server.Port();
        account.SUser = CDovecotServer::kUser;
        account.Pass = CDovecotServer::kPassword;
        account.Save = 1;
        account.Security = int32_t(Security::None);
        account.Auth = int32_t(Auth::UserPass);
    }
    std::vector<bool> Marks()
    {
        std::vector<bool> marks;
        for (POSITION pos = m_pDlg->Messages().GetHeadPosition(); pos;)
            marks.push_back(m_pDlg->Messages().GetNext(pos).m_bDeleted);
        return marks;
    }
};
} // namespace

TEST_F(RulesWindow, TheRowMenuMakesASendersRuleThatMarksItsMessagesAndKeepWins)
{
    Open();
    LogInAndReadDetails();
    ChooseFromRowMenu(0, "&Always delete from this sender");
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false, true}));
    ASSERT_EQ(LoadRules().size(), 1u);
    EXPECT_EQ(LoadRules()[0].contains, "ann@example.org");
    EXPECT_TRUE(m_pDlg->Log().contains("Rules marked 2 messages"));
    // The row says which rule marked it.
    EXPECT_EQ(m_pDlg->ListView()->GetItemToolTip(0, 0),
              "Marked for deletion by the rule From contains \"ann@example.org\": Delete");

    Click(IDC_RESET);
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false}));
    // A friend after all: Keep wins over Delete, and Details marks nothing.
    ChooseFromRowMenu(2, "&Never delete from this sender");
    Click(IDC_DETAILS);
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(LoadRules().size(), 2u);
}

TEST_F(RulesWindow, TheRulesWindowAddsChangesOrdersAndRemovesAndSaysWhatItCannotTake)
{
    // A rule damaged in the file is said at start, not passed over.
    Store([](CSettings&) {});
    {
        QSettings file(m_config.path() + "/Quorvik/Mailvane.conf", QSettings::IniFormat);
        file.setValue("Rules/size", 1);
        file.setValue("Rules/1/Field", "Sender");
        file.setValue("Rules/1/Action", "Delete");
    }
    Open();
    ASSERT_TRUE(WaitFor([this] { return !m_boxes.empty(); }));
    EXPECT_TRUE(m_boxes[0].text.startsWith("Rule 1 in the settings file was left out"))
        << m_boxes[0].text.toStdString();
    m_boxes.clear();
    LogInAndReadDetails();
    WhenModal<CRulesDlg>(
        [this](CRulesDlg& dlg)
        {
            // The window says it too: a change keeps only what it lists.
            ASSERT_TRUE(WaitFor([this] { return !m_boxes.empty(); }));
            EXPECT_TRUE(m_boxes[0].text.startsWith("Rule 1 in the settings file was left out"));
            EXPECT_TRUE(m_boxes[0].text.endsWith("A change here keeps only the rules listed."));
            m_boxes.clear();
            dlg.Item<QComboBox>(IDC_RULE_FIELD)->setCurrentIndex(int(CRule::Field::Size));
            dlg.Item<QLineEdit>(IDC_RULE_VALUE)->setText("large");
            m_nAnswer = IDOK;
            dlg.Dispatch(Notify::Clicked, IDC_RULE_ADD);
            EXPECT_EQ(m_boxes.size(), 1u);
            EXPECT_TRUE(LoadRules().empty());
            // Nor a text longer than the settings file keeps.
            dlg.Item<QComboBox>(IDC_RULE_FIELD)->setCurrentIndex(int(CRule::Field::Subject));
            dlg.Item<QLineEdit>(IDC_RULE_VALUE)->setText(QString(259, 'x'));
            dlg.Dispatch(Notify::Clicked, IDC_RULE_ADD);
            ASSERT_EQ(m_boxes.size(), 2u);
            EXPECT_TRUE(m_boxes[1].text.contains("at most 258")) << m_boxes[1].text.toStdString();
            EXPECT_TRUE(LoadRules().empty());
            dlg.Item<QComboBox>(IDC_RULE_FIELD)->setCurrentIndex(int(CRule::Field::Size));
            dlg.Item<QLineEdit>(IDC_RULE_VALUE)->setText("10");
            dlg.Dispatch(Notify::Clicked, IDC_RULE_ADD);
            dlg.Item<QComboBox>(IDC_RULE_FIELD)->setCurrentIndex(int(CRule::Field::Subject));
            dlg.Item<QLineEdit>(IDC_RULE_VALUE)->setText("Two");
            dlg.Item<QComboBox>(IDC_RULE_ACTION)->setCurrentIndex(int(CRule::Action::Keep));
            dlg.Dispatch(Notify::Clicked, IDC_RULE_ADD);
            // The Keep rule first, then its text changed.
            dlg.Dispatch(Notify::Clicked, IDC_RULE_UP);
            dlg.Item<QLineEdit>(IDC_RULE_VALUE)->setText("Three");
            dlg.Dispatch(Notify::Clicked, IDC_RULE_CHANGE);
            const std::vector<CRule> rules = LoadRules();
            ASSERT_EQ(rules.size(), 2u);
            EXPECT_EQ(rules[0].action, CRule::Action::Keep);
            EXPECT_EQ(rules[0].contains, "Three");
            EXPECT_EQ(rules[1].above, 10);
            EXPECT_EQ(rules[1].account, "") << "for every account unless one is chosen";
            // An account chosen: the rule is that account's.
            dlg.Item<QComboBox>(IDC_RULE_ACCOUNT)->setCurrentIndex(1);
            dlg.Dispatch(Notify::Clicked, IDC_RULE_CHANGE);
            EXPECT_EQ(LoadRules()[0].account, m_pDlg->Settings().AccountName(0));
            ClickOk(dlg);
        });
    Click(IDC_RULES);
    // Every message is larger than 10 bytes; the third is kept.
    EXPECT_EQ(Marks(), (std::vector<bool>{true, true, false}));

    WhenModal<CRulesDlg>(
        [](CRulesDlg& dlg)
        {
            dlg.ListView()->SelectItems({1});
            dlg.Dispatch(Notify::Clicked, IDC_RULE_REMOVE);
            EXPECT_EQ(LoadRules().size(), 1u);
            ClickOk(dlg);
        });
    Click(IDC_RULES);
}

// Rules as people write them: a verdict chosen from names, a size with its
// unit, any header by name and "matches" with * and ?.
TEST_F(RulesWindow, VerdictsSizesHeadersAndPatternsAreChosenAsWords)
{
    Open();
    QStringList verdicts;
    bool valueHidden = false;
    WhenModal<CRulesDlg>(
        [&](CRulesDlg& dlg)
        {
            const auto field = [&](CRule::Field chosen)
            {
                dlg.Item<QComboBox>(IDC_RULE_FIELD)->setCurrentIndex(int(chosen));
                dlg.Dispatch(Notify::SelChange, IDC_RULE_FIELD);
            };
            field(CRule::Field::Junk);
            auto* verdict = dlg.Item<QComboBox>(IDC_RULE_VERDICT);
            for (int i = 0; i < verdict->count(); ++i)
                verdicts << verdict->itemText(i);
            valueHidden = dlg.GetDlgItem(IDC_RULE_VALUE)->isHidden() && !verdict->isHidden();
            verdict->setCurrentIndex(1);
            dlg.Dispatch(Notify::Clicked, IDC_RULE_ADD);
            field(CRule::Field::Size);
            dlg.Item<QLineEdit>(IDC_RULE_VALUE)->setText("2 MB");
            dlg.Dispatch(Notify::Clicked, IDC_RULE_ADD);
            field(CRule::Field::Header);
            dlg.Item<QLineEdit>(IDC_RULE_HEADER)->setText("List-Id");
            dlg.Item<QComboBox>(IDC_RULE_MATCH)->setCurrentIndex(1);
            dlg.Item<QLineEdit>(IDC_RULE_VALUE)->setText("*<news.*>");
            dlg.Dispatch(Notify::Clicked, IDC_RULE_ADD);
            ClickOk(dlg);
        });
    Click(IDC_RULES);
    EXPECT_EQ(verdicts, (QStringList{"any verdict", "flagged as spam", "a failed sender check"}));
    EXPECT_TRUE(valueHidden);
    const std::vector<CRule> rules = LoadRules();
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].contains, "spam");
    EXPECT_EQ(rules[1].above, 2 << 20);
    EXPECT_EQ(rules[2].header, "List-Id");
    EXPECT_TRUE(rules[2].wildcard);
    EXPECT_EQ(rules[2].Describe(), "List-Id matches \"*<news.*>\": Delete");
}

TEST_F(RulesWindow, TheTimersCheckCountsWhatIsNewWhereTheWindowIsNotConnectedAndAClickLogsIn)
{
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    Store([this](CSettings& settings) { SavedLogin(settings); });
    Open();
    CMailWatch* watch = m_pDlg->MailWatch();
    ASSERT_NE(watch, nullptr);
    // Check now in the Rules window checks as the timer does.
    WhenModal<CRulesDlg>(
        [](CRulesDlg& dlg)
        {
            EXPECT_TRUE(dlg.IsDlgItemEnabled(IDC_CHECK_NOW));
            dlg.Dispatch(Notify::Clicked, IDC_CHECK_NOW);
            ClickOk(dlg);
        });
    Click(IDC_RULES);
    EXPECT_TRUE(WaitFor([watch] { return !watch->NewCounts().empty(); }, 30000));
    EXPECT_EQ(watch->NewCounts(), (std::map<QByteArray, int>{{"alice@127.0.0.1", 3}}));
    EXPECT_EQ(watch->Summary(), "Mailvane: alice@127.0.0.1: 3 new");

    // A click on the notice or the tray: the window logs in to that
    // account with its saved login, and what was new is seen.
    watch->onShow("alice@127.0.0.1");
    ASSERT_TRUE(m_pDlg->IsConnected()) << m_pDlg->Log().toStdString();
    EXPECT_EQ(m_pDlg->Messages().GetCount(), 3);
    EXPECT_TRUE(watch->NewCounts().empty());
    // Connected to it, the window leaves it alone; the tray's menu checks
    // now as well, opens the window and quits.
    ASSERT_NE(watch->Menu(), nullptr);
    QStringList entries;
    for (const QAction* action : watch->Menu()->actions())
        entries << action->text();
    EXPECT_EQ(entries, (QStringList{"&Check now", "&Open", "&Quit"}));
    watch->Menu()->actions()[0]->trigger();
    EXPECT_FALSE(WaitFor([watch] { return !watch->NewCounts().empty(); }, 1000));
}

// The timed check works on the window's own accounts, in the program: an
// account added in this run is checked at once, without a restart and
// without a process of its own.
TEST_F(RulesWindow, TheTimersCheckSeesAnAccountAddedNowWithoutAProcess)
{
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    Open();
    CSettings& settings = m_pDlg->Settings();
    const int first = settings.CurrentAccount();
    settings.AddAccount("Added now");
    SavedLogin(settings);
    settings.SelectAccount(first);

    CMailWatch* watch = m_pDlg->MailWatch();
    ASSERT_NE(watch, nullptr);
    // The processes this test started (its Dovecot): the check adds none.
    const auto children = []
    {
        QFile file(QString("/proc/self/task/%1/children").arg(getpid()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
    };
    const QByteArray before = children();
    ASSERT_EQ(m_pDlg->Controller().AccountsToCheck(), QByteArrayList{"Added now"});
    watch->CheckNow();
    ASSERT_TRUE(watch->Checking());
    EXPECT_EQ(children(), before) << "the check started a process";
    EXPECT_TRUE(WaitFor([watch] { return !watch->NewCounts().empty(); }, 30000));
    EXPECT_EQ(watch->NewCounts(), (std::map<QByteArray, int>{{"Added now", 3}}));
}
