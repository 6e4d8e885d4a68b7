#pragma once

#include <QByteArray>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Who marked a message for deletion: the user, or a rule by its id.
struct CDeletionMark
{
    enum class By
    {
        User,
        Rule
    };
    By by = By::User;
    QByteArray ruleId;

    bool operator==(const CDeletionMark&) const = default;
};

// The one place that knows which messages of the listed mailbox are marked
// for deletion and who marked each: the pending count, the crossed-out rows,
// the rule a row names, Reset and the commit questions all read it. The
// commit takes every mark, and the session's end clears them. A mark is
// kept by the account's id and the message's number in the session.
class CDeletionLedger
{
public:
    // A new listing, or another account: no marks.
    void Clear(const QByteArray& accountId = {});
    const QByteArray& AccountId() const { return m_strAccountId; }

    void Mark(uint32_t number, CDeletionMark mark);
    void Unmark(uint32_t number);
    // The mark of a message; null when it is not marked.
    const CDeletionMark* Find(uint32_t number) const;
    // Marked and not yet taken by a commit.
    int Pending() const { return int(m_marks.size()); }
    // The messages a rule marked, in no order.
    std::vector<uint32_t> MarkedByRules() const;
    // Every mark, by message number: as a person reads the log.
    std::vector<std::pair<uint32_t, CDeletionMark>> Marks() const;

private:
    QByteArray m_strAccountId;
    std::unordered_map<uint32_t, CDeletionMark> m_marks;
};
