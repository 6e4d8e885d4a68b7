/*
 * Edits an ordered list of rules and writes all of it to the rule book after each change. m_rules
 * is the working copy, which the list view reads through m_rows. OnRuleChosen spreads a rule over
 * the fields and RuleFromFields gathers one from them; OnAdd, OnChange, OnRemove and OnMove alter
 * m_rules first and then call Keep, which stores it, refreshes the view and sets the selection.
 * The minutes take a path of their own through OnMinutesChanged.
 */
#include "app/RulesDlg.h"

#include "help/HtmlHelp.h"
#include "platform/ui/MessageBox.h"
#include "res/HelpIds.h"
#include "res/Resources.h"
#include "settings/RulesStore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <iterator>

// book is held by reference and must outlive the dialog. accounts and accountIds run in parallel:
// the same index means the same account in both.
CRulesDlg::CRulesDlg(CRuleBook& book, const QByteArrayList& accounts,
                     const QByteArrayList& accountIds, QWidget* parent)
    : CDialog(LoadDialogTemplate(IDD_RULES), parent), m_book(book), m_accounts(accounts),
      m_accountIds(accountIds)
{
    // As the file has them now, with what could not be read of them.
    m_book.Load();
    m_ruleProblems = m_book.Problems();
    m_rules = m_book.Rules();
    SetDispatchTable({
        {Notify::ItemClick, IDC_RULE_LIST, Call(&CRulesDlg::OnRuleChosen)},
        {Notify::SelChange, IDC_RULE_LIST, Call(&CRulesDlg::OnRuleChosen)},
        {Notify::SelChange, IDC_RULE_FIELD, Call(&CRulesDlg::OnFieldChanged)},
        {Notify::Clicked, IDC_RULE_ADD, Call(&CRulesDlg::OnAdd)},
        {Notify::Clicked, IDC_RULE_CHANGE, Call(&CRulesDlg::OnChange)},
        {Notify::Clicked, IDC_RULE_REMOVE, Call(&CRulesDlg::OnRemove)},
        {Notify::Clicked, IDC_RULE_UP, [this](int) { OnMove(-1); }},
        {Notify::Clicked, IDC_RULE_DOWN, [this](int) { OnMove(1); }},
        {Notify::Changed, IDC_CHECK_MINUTES, Call(&CRulesDlg::OnMinutesChanged)},
        {Notify::Clicked, IDC_HELP_RULES, Call(&CRulesDlg::OnHelpButton)},
        {Notify::Clicked, IDC_CHECK_NOW,
         [this](int)
         {
             if (checkNow)
                 checkNow();
         }},
    });
}

bool CRulesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list = Item<CListCtrl>(IDC_RULE_LIST);
    m_list->SetFullRowSelect(true);
    m_list->InsertColumn(0, tr("Rule"), m_list->width() - 4);
    // The view gets its row count and texts from m_rules, so Keep calls ShowAllItems again after a
    // change there.
    m_list->SetRows(&m_rows);
    m_list->ShowAllItems();
    auto* account = Item<QComboBox>(IDC_RULE_ACCOUNT);
    account->clear(); // the template's empty entry
    // This entry takes index 0, so account n of m_accounts sits at n + 1; OnRuleChosen and
    // RuleFromFields convert accordingly.
    account->addItem(tr("Every account"));
    for (const QByteArray& name : m_accounts)
        account->addItem(QString::fromUtf8(name));
    account->setCurrentIndex(0);
    Item<QLineEdit>(IDC_CHECK_MINUTES)->setText(QString::number(CheckEveryMinutes()));
    EnableDlgItem(IDC_CHECK_NOW, bool(checkNow));
    auto* verdicts = Item<QComboBox>(IDC_RULE_VERDICT);
    verdicts->clear();
    for (const char* word : kJunkVerdictWords)
        verdicts->addItem(JunkVerdictName(word));
    OnFieldChanged();
    EnableRowButtons();
    // Queued, so the message comes when the event loop runs again, after this function has
    // returned; with this as context the call is dropped if the dialog is gone by then.
    if (!m_ruleProblems.isEmpty())
        QMetaObject::invokeMethod(
            this,
            [this]
            {
                MessageBox(this,
                           m_ruleProblems.join('\n') + "\n\n" +
                               tr("A change here keeps only the rules listed."),
                           MbIcon::Warning, MbButtons::Ok);
            },
            Qt::QueuedConnection);
    return true;
}

bool CRulesDlg::OnContextHelp(const CHelpInfo& info)
{
    return ShowContextHelp(info, kRulesHelpIds);
}

void CRulesDlg::OnHelpButton()
{
    ShowHtmlHelp(this, kHelpRulesTopic, HH_DISPLAY_TOC, 0);
}

// With three rules, row 0 cannot go up and row 2 cannot go down, as 2 + 1 < 3 fails. A negative
// row, no selection, greys all four buttons.
void CRulesDlg::EnableRowButtons()
{
    const int row = m_list->GetSelectedItem();
    GetDlgItem(IDC_RULE_REMOVE)->setEnabled(row >= 0);
    GetDlgItem(IDC_RULE_CHANGE)->setEnabled(row >= 0);
    GetDlgItem(IDC_RULE_UP)->setEnabled(row > 0);
    GetDlgItem(IDC_RULE_DOWN)->setEnabled(row >= 0 && row + 1 < int(m_rules.size()));
}

void CRulesDlg::OnRuleChosen()
{
    EnableRowButtons();
    const int row = m_list->GetSelectedItem();
    if (row < 0 || row >= int(m_rules.size()))
        return;
    const CRule& rule = m_rules[size_t(row)];
    // The enum's value serves as the index, here and for the action, so the template must list the
    // entries in the enum's order.
    Item<QComboBox>(IDC_RULE_FIELD)->setCurrentIndex(int(rule.field));
    // Has to come before the match box is set: it refills that box, and after a size or junk rule
    // index 1 would not exist yet.
    OnFieldChanged();
    Item<QLineEdit>(IDC_RULE_VALUE)
        ->setText(rule.field == CRule::Field::Size ? SizeRuleText(rule.above) : rule.contains);
    Item<QLineEdit>(IDC_RULE_HEADER)->setText(QString::fromLatin1(rule.header));
    Item<QComboBox>(IDC_RULE_MATCH)->setCurrentIndex(rule.wildcard ? 1 : 0);
    int verdict = 0;
    for (int i = 0; i < int(std::size(kJunkVerdictWords)); ++i)
        if (rule.contains == kJunkVerdictWords[i])
            verdict = i;
    Item<QComboBox>(IDC_RULE_VERDICT)->setCurrentIndex(verdict);
    Item<QComboBox>(IDC_RULE_ACTION)->setCurrentIndex(int(rule.action));
    // The id decides where the rule has one; the name is looked up for rules without.
    const int account = rule.accountId.isEmpty() ? m_accounts.indexOf(rule.account)
                                                 : m_accountIds.indexOf(rule.accountId);
    Item<QComboBox>(IDC_RULE_ACCOUNT)->setCurrentIndex(account < 0 ? 0 : account + 1);
}

void CRulesDlg::OnFieldChanged()
{
    // What the value is, and how it is compared, follow the field chosen.
    const auto field = CRule::Field(Item<QComboBox>(IDC_RULE_FIELD)->currentIndex());
    const bool size = field == CRule::Field::Size;
    const bool junk = field == CRule::Field::Junk;
    auto* match = Item<QComboBox>(IDC_RULE_MATCH);
    // Read before clear() loses it, so "matches" survives a move from one text field to another; a
    // stop at size or junk resets it to "contains".
    const int wildcard = match->currentIndex() == 1 ? 1 : 0;
    match->clear();
    if (size)
        match->addItem(tr("above"));
    else if (junk)
        match->addItem(tr("is"));
    else
        match->addItems({tr("contains"), tr("matches")});
    match->setCurrentIndex(size || junk ? 0 : wildcard);
    auto* value = Item<QLineEdit>(IDC_RULE_VALUE);
    value->setVisible(!junk);
    match->setVisible(!junk);
    GetDlgItem(IDC_RULE_VERDICT)->setVisible(junk);
    value->setAccessibleName(size ? tr("Size") : tr("Text"));
    value->setPlaceholderText(size ? tr("2 MB") : QString());
    value->setToolTip(size ? QString()
                           : tr("With \"matches\": * stands for any text, ? for one "
                                "character."));
    EnableDlgItem(IDC_RULE_HEADER, field == CRule::Field::Header);
    Item<QLineEdit>(IDC_RULE_HEADER)->setPlaceholderText(tr("for example List-Id"));
}

// Fills rule as it goes, so after false its contents are not to be used. The id is left to the
// caller: OnAdd makes a new one, OnChange keeps the old.
bool CRulesDlg::RuleFromFields(CRule& rule)
{
    rule.field = CRule::Field(Item<QComboBox>(IDC_RULE_FIELD)->currentIndex());
    rule.action = CRule::Action(Item<QComboBox>(IDC_RULE_ACTION)->currentIndex());
    const int account = Item<QComboBox>(IDC_RULE_ACCOUNT)->currentIndex();
    rule.account = account > 0 ? m_accounts.value(account - 1) : QByteArray();
    rule.accountId = account > 0 ? m_accountIds.value(account - 1) : QByteArray();
    const QString value = Item<QLineEdit>(IDC_RULE_VALUE)->text().trimmed();
    rule.wildcard = Item<QComboBox>(IDC_RULE_MATCH)->currentIndex() == 1 &&
                    rule.field != CRule::Field::Size && rule.field != CRule::Field::Junk;
    QString problem;
    if (rule.field == CRule::Field::Size)
    {
        if (!ParseSizeText(value, rule.above))
            problem = tr("Please enter the size above which messages match, for example 2 MB, "
                         "500 KB or 5000000 (bytes).");
    }
    else if (rule.field == CRule::Field::Junk)
    {
        const int verdict = Item<QComboBox>(IDC_RULE_VERDICT)->currentIndex();
        // The clamp turns -1, no selection, into the first word. The 2 is the last index allowed
        // and has to follow the length of kJunkVerdictWords.
        rule.contains = kJunkVerdictWords[std::clamp(verdict, 0, 2)];
    }
    else
    {
        rule.contains = value;
        if (value.isEmpty())
            problem = tr("Please enter the text to look for.");
        if (rule.field == CRule::Field::Header)
            rule.header = Item<QLineEdit>(IDC_RULE_HEADER)->text().trimmed().toLatin1();
    }
    if (problem.isEmpty())
        problem = StorableRuleProblem(rule);
    if (problem.isEmpty())
        return true;
    MessageBox(this, problem, MbIcon::Warning, MbButtons::Ok);
    GetDlgItem(IDC_RULE_VALUE)->setFocus();
    return false;
}

// Called with m_rules already changed. The whole list is stored, as a move alters nothing but the
// order. A negative row, left when the only rule is removed, selects nothing.
void CRulesDlg::Keep(int row)
{
    QString why;
    if (!m_book.Replace(m_rules, why))
        MessageBox(this, tr("The rules could not be kept: %1").arg(why), MbIcon::Warning,
                   MbButtons::Ok);
    m_bChanged = true;
    m_list->ShowAllItems();
    if (row >= 0 && row < int(m_rules.size()))
        m_list->SelectItems({row});
    EnableRowButtons();
}

void CRulesDlg::OnAdd()
{
    CRule rule;
    if (!RuleFromFields(rule))
        return;
    rule.id = NewRuleId();
    m_rules.push_back(rule);
    Keep(int(m_rules.size()) - 1);
}

void CRulesDlg::OnChange()
{
    const int row = m_list->GetSelectedItem();
    CRule rule;
    // The row is tested first, so no message about the fields appears when no rule is chosen.
    if (row < 0 || row >= int(m_rules.size()) || !RuleFromFields(rule))
        return;
    // Still the same rule, changed: a mark it made is judged again.
    rule.id = m_rules[size_t(row)].id;
    m_rules[size_t(row)] = rule;
    Keep(row);
}

void CRulesDlg::OnRemove()
{
    const int row = m_list->GetSelectedItem();
    if (row < 0 || row >= int(m_rules.size()))
        return;
    m_rules.erase(m_rules.begin() + row);
    // The next rule moves into the gap and is chosen. Removing row 2 of three gives min(2, 1) = 1,
    // the new last row; removing the only rule gives -1.
    Keep(std::min(row, int(m_rules.size()) - 1));
}

void CRulesDlg::OnMove(int by)
{
    const int row = m_list->GetSelectedItem();
    const int to = row + by;
    // row is tested by itself because -1 + 1 gives 0, which would pass the tests on to.
    if (row < 0 || to < 0 || to >= int(m_rules.size()))
        return;
    std::swap(m_rules[size_t(row)], m_rules[size_t(to)]);
    Keep(to);
}

void CRulesDlg::OnMinutesChanged()
{
    bool number = false;
    const int minutes = Item<QLineEdit>(IDC_CHECK_MINUTES)->text().trimmed().toInt(&number);
    // Runs as the box is edited, so a text that is empty or no number for the moment leaves the
    // stored minutes alone. 0 is let through.
    if (!number || minutes < 0)
        return;
    QString why;
    if (SetCheckEveryMinutes(minutes, why))
        m_bChanged = true;
}
