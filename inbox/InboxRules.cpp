// The rules at work on the listed mailbox: what they mark goes out as
// Delete sends it, and stays marked until Reset or the commit.
#include "inbox/Inbox.h"

#include "mailbox/MessageList.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

void CInbox::ReloadRules()
{
    m_ruleBook.Load();
}

CRuleAccount CInbox::RuleAccount() const
{
    const int current = m_settings.CurrentAccount();
    return {m_settings.AccountName(current), m_settings.AccountId(current)};
}

void CInbox::RulesChanged()
{
    ReloadRules();
    if (!m_bConnected)
        return;
    RejudgeRuleMarks();
    ApplyRules();
}

int CInbox::ApplyRules(const std::vector<CMessageInfo*>* only)
{
    if (!m_bConnected || m_ruleBook.Rules().empty())
        return 0;
    const CRuleAccount account = RuleAccount();
    std::vector<CDeletion> deletions;
    const auto judge = [&](CMessageInfo& record)
    {
        if (record.m_bDeleted)
            return;
        if (const int rule =
                RuleToDelete(m_ruleBook.Rules(), record, m_messages.FindHeaders(record), account);
            rule >= 0)
            deletions.push_back({record.m_nNumber,
                                 &record,
                                 {CDeletionMark::By::Rule, m_ruleBook.Rules()[size_t(rule)].id}});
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
    if (deletions.empty())
        return 0;
    if (m_ruleBook.KeepUnread())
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
    const int marked = std::max(0, SendDeletions(deletions));
    const QString said =
        marked == 1
            ? QCoreApplication::translate("CInbox", "Rules marked 1 message")
            : QCoreApplication::translate("CInbox", "Rules marked %n messages", nullptr, marked);
    m_host.AppendLog(said.toUtf8() + "\r\n");
    return marked;
}

int CInbox::RejudgeRuleMarks()
{
    const CRuleAccount account = RuleAccount();
    std::unordered_map<uint32_t, CMessageInfo*> listed;
    for (POSITION pos = m_messages.GetHeadPosition(); pos;)
    {
        CMessageInfo& record = m_messages.GetNext(pos);
        listed[record.m_nNumber] = &record;
    }
    std::unordered_set<uint32_t> going;
    for (const uint32_t number : m_ledger.MarkedByRules())
    {
        const auto found = listed.find(number);
        if (found == listed.end())
            continue; // listed no more: nothing to judge it by
        const CMessageInfo& record = *found->second;
        const int rule =
            m_ruleBook.KeepUnread()
                ? -1
                : RuleToDelete(m_ruleBook.Rules(), record, m_messages.FindHeaders(record), account);
        if (rule >= 0)
            m_ledger.Mark(number, {CDeletionMark::By::Rule, m_ruleBook.Rules()[size_t(rule)].id});
        else
            going.insert(number);
    }
    const int unmarked = int(going.size());
    if (unmarked == 0)
        return 0;
    // POP3 unmarks only all at once: RSET, then DELE again for every mark
    // but the ones that go (the user's, the rules' that still stand, and
    // those of messages listed no more).
    std::vector<CDeletion> again;
    for (const auto& [number, mark] : m_ledger.Marks())
    {
        if (going.count(number))
            continue;
        const auto found = listed.find(number);
        again.push_back({number, found == listed.end() ? nullptr : found->second, mark});
    }
    // In the order of the list, as a person would have marked them.
    std::sort(again.begin(), again.end(),
              [](const CDeletion& a, const CDeletion& b) { return a.number < b.number; });
    Reset();
    if (m_ledger.Pending() > 0 || !m_bConnected)
        return 0; // the server kept its marks: nothing changed
    SendDeletions(again);
    const QString said = unmarked == 1
                             ? QCoreApplication::translate("CInbox", "Rules unmarked 1 message")
                             : QCoreApplication::translate("CInbox", "Rules unmarked %n messages",
                                                           nullptr, unmarked);
    m_host.AppendLog(said.toUtf8() + "\r\n");
    return unmarked;
}

int CInbox::MarkingRule(const CMessageInfo& record) const
{
    const CDeletionMark* mark = record.m_bDeleted ? m_ledger.Find(record.m_nNumber) : nullptr;
    if (!mark || mark->by != CDeletionMark::By::Rule)
        return -1;
    const std::vector<CRule>& rules = m_ruleBook.Rules();
    for (size_t i = 0; i < rules.size(); ++i)
        if (rules[i].id == mark->ruleId)
            return int(i);
    return -1;
}
