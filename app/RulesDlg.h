#pragma once

#include "inbox/RuleBook.h"
#include "mailbox/Rules.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

#include <QStringList>
#include <functional>
#include <vector>

// The rules, in their order, and the one being written below them; how
// often the window checks for new mail. Every change is kept at once.
class CRulesDlg : public CDialog
{
    Q_OBJECT

public:
    // The accounts a rule may be for, by name.
    // The rules of book, kept there at every change; the accounts a rule
    // may be for, by their names and their ids.
    CRulesDlg(CRuleBook& book, const QByteArrayList& accounts, const QByteArrayList& accountIds,
              QWidget* parent = nullptr);
    // Checks the accounts now, as the timer does (the window's); the
    // button is grey without it.
    std::function<void()> checkNow;

    // Whether the rules or the check's minutes changed while it was open.
    bool Changed() const { return m_bChanged; }
    CListCtrl* ListView() const { return m_list; }

protected:
    bool OnInitDialog() override;
    bool OnContextHelp(const CHelpInfo& info) override;

private:
    class CRuleRows : public CListRows
    {
    public:
        explicit CRuleRows(const std::vector<CRule>& rules) : m_rules(rules) {}
        int RowCount() const override { return int(m_rules.size()); }
        QString Text(int row, int) const override { return m_rules[size_t(row)].Describe(); }
        int Image(int) const override { return -1; }
        quintptr Data(int row) const override { return quintptr(row); }

    private:
        const std::vector<CRule>& m_rules;
    };

    void OnRuleChosen();
    void OnFieldChanged();
    void OnAdd();
    void OnChange();
    void OnRemove();
    void OnMove(int by);
    void OnMinutesChanged();
    void OnHelpButton();
    // The rule the fields say; false with a message when it is not one.
    bool RuleFromFields(CRule& rule);
    // Keeps the rules and shows them, with row chosen.
    void Keep(int row);
    void EnableRowButtons();

    CRuleBook& m_book;
    QByteArrayList m_accounts;
    QByteArrayList m_accountIds;
    // What could not be read of the stored rules, said when the window opens.
    QStringList m_ruleProblems;
    std::vector<CRule> m_rules;
    CRuleRows m_rows{m_rules};
    CListCtrl* m_list = nullptr;
    bool m_bChanged = false;
};
