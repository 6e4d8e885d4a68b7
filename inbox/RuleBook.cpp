#include "inbox/RuleBook.h"

#include "settings/RulesStore.h"

#include <algorithm>

void CRuleBook::Load()
{
    m_problems.clear();
    m_rules = LoadRules(&m_problems, &m_bKeepUnread);
}

bool CRuleBook::Replace(const std::vector<CRule>& rules, QString& why)
{
    if (!SaveRules(rules, why))
        return false;
    // Read back, so that each rule has the id the file keeps.
    Load();
    return true;
}

bool CRuleBook::Add(CRule rule, QString& why)
{
    Load();
    std::vector<CRule> rules = m_rules;
    // The same rule twice says nothing more.
    if (std::find(rules.begin(), rules.end(), rule) != rules.end())
        return true;
    if (rule.id.isEmpty())
        rule.id = NewRuleId();
    rules.push_back(rule);
    return Replace(rules, why);
}
