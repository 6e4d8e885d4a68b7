#pragma once

#include "mailbox/Rules.h"

#include <QString>
#include <QStringList>
#include <vector>

// The rules the user keeps: the one place they are read from the settings
// file and written to it. What could not be read of them is kept with
// them, and whether a Keep rule may be among what was lost.
class CRuleBook
{
public:
    // Reads them from the settings file again.
    void Load();

    const std::vector<CRule>& Rules() const { return m_rules; }
    // What could not be read of the stored rules, a line each.
    const QStringList& Problems() const { return m_problems; }
    // A stored rule that may have been a Keep could not be read: the rules
    // must delete nothing.
    bool KeepUnread() const { return m_bKeepUnread; }

    // Keeps rules in place of the ones before; false with why when the
    // file could not take them. What could not be read before is gone then.
    bool Replace(const std::vector<CRule>& rules, QString& why);
    // Adds rule at the end unless the same rule is there; false with why as
    // Replace.
    bool Add(CRule rule, QString& why);

private:
    std::vector<CRule> m_rules;
    QStringList m_problems;
    bool m_bKeepUnread = false;
};
