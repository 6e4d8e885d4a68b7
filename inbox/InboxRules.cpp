// The rules at work on the listed mailbox: what they mark goes out as
// Delete sends it, and stays marked until Reset or the commit.
#include "inbox/Inbox.h"

#include "mailbox/MessageList.h"
#include "settings/RulesStore.h"
#include "settings/Settings.h"

#include <QCoreApplication>

void CInbox::ReloadRules()
{
    m_ruleProblems.clear();
    m_rules = LoadRules(&m_ruleProblems, &m_bKeepRuleUnread);
}

QByteArray CInbox::AccountName() const
{
    return m_settings.AccountName(m_settings.CurrentAccount());
}

int CInbox::ApplyRules(const std::vector<CMessageInfo*>* only)
{
    if (!m_bConnected || m_rules.empty())
        return 0;
    const QByteArray account = AccountName();
    std::vector<CMessageInfo*> records;
    std::vector<int> marking;
    const auto judge = [&](CMessageInfo& record)
    {
        if (record.m_bDeleted)
            return;
        if (const int rule = RuleToDelete(m_rules, record, m_messages.FindHeaders(record), account);
            rule >= 0)
        {
            records.push_back(&record);
            marking.push_back(rule);
        }
    };
    if (only)
    {
        for (CMessageInfo* record : *only)
            judge(*record);
    }
    else
    {
        for (POSITION pos = m_messages.GetHeadPosition(); pos;)
            judge(m_messages.GetNext(pos));
    }
    if (records.empty())
        return 0;
    if (m_bKeepRuleUnread)
    {
        // The rule that was left out may keep some of these.
        m_host.AppendLog(QCoreApplication::translate(
                             "CInbox", "The rules mark nothing: a Keep rule in the settings file "
                                       "could not be read (see the Rules window)")
                             .toUtf8() +
                         "\r\n");
        return 0;
    }
    // One alone goes out as Delete sends one; several, pipelined.
    Delete(records);
    int marked = 0;
    for (size_t i = 0; i < records.size(); ++i)
    {
        if (!records[i]->m_bDeleted)
            continue;
        m_ruleMarks[records[i]->m_nNumber] = marking[i];
        ++marked;
    }
    const QString said =
        marked == 1
            ? QCoreApplication::translate("CInbox", "Rules marked 1 message")
            : QCoreApplication::translate("CInbox", "Rules marked %n messages", nullptr, marked);
    m_host.AppendLog(said.toUtf8() + "\r\n");
    return marked;
}

int CInbox::MarkingRule(const CMessageInfo& record) const
{
    if (!record.m_bDeleted)
        return -1;
    const auto found = m_ruleMarks.find(record.m_nNumber);
    return found == m_ruleMarks.end() ? -1 : found->second;
}
