#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <cstdint>
#include <vector>

class CMessageInfo;
struct CMessageHeaders;

// What the user decided once about messages: a sender that always goes, a
// friend who is never touched, a subject, a size, a spam verdict.
struct CRule
{
    enum class Field
    {
        From,
        To,
        Subject,
        Size,
        Junk,
        Header // any other header field, by its name
    };
    enum class Action
    {
        Delete,
        Keep
    };

    Field field = Field::From;
    // For From, To, Subject and Header a text, matched in the decoded value
    // in any case; for Junk one of "any", "spam" and "fail".
    QString contains;
    // For Header: the field's name ("List-Id").
    QByteArray header;
    // The text is a pattern the whole value matches, * for any run of
    // characters and ? for one, instead of a part of the value.
    bool wildcard = false;
    // For Size: a message larger than this many bytes matches.
    int64_t above = 0;
    Action action = Action::Delete;
    // The account it is for: by its stable id, and by the name it had
    // (what an older file has alone); both empty: every account.
    QByteArray account;
    QByteArray accountId;
    // Its own stable id, which a mark it made names: kept through
    // reordering and changes of the other rules.
    QByteArray id;

    // The same rule: the same meaning, whatever its id.
    bool operator==(const CRule& other) const
    {
        return field == other.field && contains == other.contains && header == other.header &&
               wildcard == other.wildcard && above == other.above && action == other.action &&
               account == other.account && accountId == other.accountId;
    }

    // Whether it can judge a record whose header was not read.
    bool NeedsHeaders() const { return field != Field::Size; }
    // What the user reads of it: "From contains newsletter: Delete".
    QString Describe() const;
};

// The names kept in the settings file, and read back.
const char* RuleFieldName(CRule::Field field);
bool RuleFieldFromName(const QByteArray& name, CRule::Field& field);
const char* RuleActionName(CRule::Action action);
bool RuleActionFromName(const QByteArray& name, CRule::Action& action);
// The Junk rule's words, and what the user reads of each.
inline constexpr const char* kJunkVerdictWords[] = {"any", "spam", "fail"};
QString JunkVerdictName(const QString& word);
// A header field's name as a rule may hold it: printable ASCII without a
// colon or space (RFC 5322), at most 76 characters.
bool IsHeaderFieldName(const QByteArray& name);
// The header fields the rules look at by name, each once.
QByteArrayList RuleHeaderNames(const std::vector<CRule>& rules);
// A size as people write it: "2 MB", "500 KB", "1.5 GB", "5000000" (bytes;
// "KB" and the others count by 1024, as the list shows sizes); false for
// anything else.
bool ParseSizeText(const QString& text, int64_t& bytes);
// A size in the largest unit it is a whole number of ("2 MB"), else in
// bytes.
QString SizeRuleText(int64_t bytes);

// The account a rule is judged in: its stable id and its name.
struct CRuleAccount
{
    CRuleAccount(QByteArray name, QByteArray id = {}) : name(std::move(name)), id(std::move(id)) {}
    CRuleAccount(const char* name) : name(name) {}
    QByteArray name;
    QByteArray id;
};

// A new rule's id: random, so that no two rules share one.
QByteArray NewRuleId();

// Whether rule matches record in account; headers are the record's values,
// none when its header was not read: a rule that needs the header matches
// no record without one.
bool RuleMatches(const CRule& rule, const CMessageInfo& record, const CMessageHeaders* headers,
                 const CRuleAccount& account);

// The rule that marks record for deletion: the first Delete rule that
// matches, when no Keep rule does; -1 for none. Without the header read, a
// record is judged only when no Keep rule for the account needs it, so
// that a friend's large message is never passed over for want of it.
int RuleToDelete(const std::vector<CRule>& rules, const CMessageInfo& record,
                 const CMessageHeaders* headers, const CRuleAccount& account);
