/*
 * Keeps the mail rules and the check interval in the settings file. LoadRules drops a rule whose
 * action, field, account or text it cannot read; problems says why, and keepUnread warns that a
 * Keep rule may be among the lost. SaveRules tests the whole list before it touches the stored
 * one, then replaces it. Both sides share the value names made by Name and the ids made by WithId,
 * so they must change together.
 */
#include "settings/RulesStore.h"

#include "platform/Registry.h"
#include "settings/Settings.h"
#include "settings/SettingsNames.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <algorithm>

namespace
{
constexpr char kRules[] = "Rules";
constexpr char kCheckEveryMinutes[] = "CheckEveryMinutes";
// A day: a longer pause is no schedule.
constexpr int32_t kMostMinutes = 24 * 60;

// The stored numbers start at 1: index 0 and "Field" give Rules/1/Field. Callers pass constData()
// of the temporary, which lives until the end of their whole call.
QByteArray Name(int index, const char* value)
{
    return QByteArray(kRules) + '/' + QByteArray::number(index + 1) + '/' + value;
}

// The id of a rule an older file keeps without one, made from what the
// rule says, so that it stays the same at every load until it is stored.
QByteArray IdOfContent(const CRule& rule)
{
    // The parts are joined by line breaks in a fixed order. Another order or separator would give
    // the rules stored without an id a new one. Two such rules with the same content get the same
    // id.
    QByteArray content = QByteArray(RuleFieldName(rule.field)) + '\n' + rule.contains.toUtf8() +
                         '\n' + QByteArray::number(rule.above) + '\n' +
                         RuleActionName(rule.action) + '\n' + rule.account + '\n' + rule.accountId;
    // What older files could not hold goes after, so that their ids stay.
    if (rule.field == CRule::Field::Header || rule.wildcard)
        content += '\n' + rule.header + (rule.wildcard ? "\nWildcard" : "");
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex().left(16);
}

// Works on a copy, so the caller's rule is unchanged. It has to run once all the fields are filled
// in, since a missing id is made from them.
CRule WithId(CRule rule)
{
    if (rule.id.isEmpty())
        rule.id = IdOfContent(rule);
    return rule;
}

QString Problem(int index, const char* what)
{
    return QCoreApplication::translate("RulesStore",
                                       "Rule %1 in the settings file was left out: %2")
        .arg(index + 1)
        .arg(QCoreApplication::translate("RulesStore", what));
}
} // namespace

std::vector<CRule> LoadRules(QStringList* problems, bool* keepUnread)
{
    std::vector<CRule> rules;
    // Set before the first return, so that a settings file without rules does not count as a lost
    // Keep.
    if (keepUnread)
        *keepUnread = false;
    CRegistryKey key(kOrganisation, kApplication);
    int32_t count = 0;
    if (!key.OpenForRead() || !key.QueryDword((QByteArray(kRules) + "/size").constData(), count))
        return rules;
    const auto say = [problems](const QString& problem)
    {
        if (problems)
            problems->append(problem);
    };
    // A rule left out may have been a Keep: then no Delete rule may act, or
    // the friend it kept would go.
    const auto lost = [keepUnread](const CRule& rule, bool actionRead)
    {
        // rule.action means something only when actionRead is true; an action that could not be
        // read counts as a Keep. A lost Delete rule leaves the flag as it is.
        if (keepUnread && (!actionRead || rule.action == CRule::Action::Keep))
            *keepUnread = true;
    };
    using Text = CRegistryKey::Text;
    for (int i = 0; i < count; ++i)
    {
        // Reached only when size is above the limit. The rules beyond it are not looked at, so a
        // Keep among them cannot be ruled out.
        if (i == kMostStoredRules)
        {
            say(QCoreApplication::translate("RulesStore",
                                            "Only the first %1 rules in the settings file were "
                                            "read: Mailvane keeps at most %1 rules")
                    .arg(kMostStoredRules));
            lost({}, false);
            break;
        }
        CRule rule;
        QByteArray field, action, contains, account, above;
        // Action comes before the other values because lost needs it when a later one fails: a
        // Delete rule with a bad Field is just dropped, a Keep rule with the same fault sets
        // keepUnread.
        const bool actionRead = key.QueryWholeString(Name(i, "Action").constData(), action,
                                                     CSettings::kTextCapacity) == Text::Read &&
                                RuleActionFromName(action, rule.action);
        // Only reports; the caller has to go on with continue, or the faulty rule would still be
        // added.
        const auto leaveOut = [&](const char* why)
        {
            say(Problem(i, why));
            lost(rule, actionRead);
        };
        if (!actionRead)
        {
            leaveOut(QT_TRANSLATE_NOOP("RulesStore", "its Action is neither Delete nor Keep"));
            continue;
        }
        if (key.QueryWholeString(Name(i, "Field").constData(), field, CSettings::kTextCapacity) !=
                Text::Read ||
            !RuleFieldFromName(field, rule.field))
        {
            leaveOut(QT_TRANSLATE_NOOP("RulesStore", "its Field is none of From, To, "
                                                     "Subject, Size, Junk and Header"));
            continue;
        }
        if (rule.field == CRule::Field::Header)
        {
            QByteArray header;
            if (key.QueryWholeString(Name(i, "Header").constData(), header,
                                     CSettings::kTextCapacity) != Text::Read ||
                !IsHeaderFieldName(header.trimmed()))
            {
                leaveOut(QT_TRANSLATE_NOOP("RulesStore", "its Header is no header field's name"));
                continue;
            }
            rule.header = header.trimmed();
        }
        QByteArray match;
        // Match is optional, and a bad one does not cost the rule. Case and outer spaces do not
        // matter, so " wildcard " counts too.
        if (key.QueryWholeString(Name(i, "Match").constData(), match, CSettings::kTextCapacity) ==
            Text::Read)
            rule.wildcard = match.trimmed().compare("Wildcard", Qt::CaseInsensitive) == 0;
        // An Account that cannot be read is never taken as "every account":
        // a rule for one mailbox would then act on all of them.
        if (key.QueryWholeString(Name(i, "Account").constData(), account,
                                 CSettings::kTextCapacity) == Text::Unreadable)
        {
            leaveOut(QT_TRANSLATE_NOOP("RulesStore",
                                       "its Account is not one name of at most 258 bytes"));
            continue;
        }
        rule.account = account;
        QByteArray id;
        // The id ties the rule to one account as the name does, so an unreadable one is refused
        // for the same reason and with the same message.
        if (key.QueryWholeString(Name(i, "AccountId").constData(), id, CSettings::kTextCapacity) ==
            Text::Unreadable)
        {
            leaveOut(QT_TRANSLATE_NOOP("RulesStore",
                                       "its Account is not one name of at most 258 bytes"));
            continue;
        }
        rule.accountId = id;
        // Emptied because it still holds the account's id. A rule without a readable Id of its own
        // is kept all the same, and WithId makes one.
        id.clear();
        if (key.QueryWholeString(Name(i, "Id").constData(), id, CSettings::kTextCapacity) ==
            Text::Read)
            rule.id = id;
        if (rule.field == CRule::Field::Size)
        {
            bool number = key.QueryWholeString(Name(i, "Above").constData(), above,
                                               CSettings::kTextCapacity) == Text::Read;
            rule.above = above.trimmed().toLongLong(&number);
            if (!number || rule.above < 0)
            {
                leaveOut(QT_TRANSLATE_NOOP("RulesStore", "its Above is not a number of bytes"));
                continue;
            }
            // A Size rule is whole at this point. Going on would drop it, since SaveRules writes
            // no Contains for it and an empty one is refused below.
            rules.push_back(WithId(rule));
            continue;
        }
        const Text text = key.QueryWholeString(Name(i, "Contains").constData(), contains,
                                               CSettings::kTextCapacity);
        rule.contains = QString::fromUtf8(contains);
        if (text == Text::Unreadable)
        {
            leaveOut(QT_TRANSLATE_NOOP(
                "RulesStore",
                "its Contains is not one text of at most 258 bytes without a zero byte"));
            continue;
        }
        if (rule.contains.trimmed().isEmpty())
        {
            leaveOut(QT_TRANSLATE_NOOP("RulesStore", "its Contains is empty"));
            continue;
        }
        if (rule.field == CRule::Field::Junk)
        {
            // Done before WithId, so " SPAM " and "spam" become the same verdict and give the same
            // id.
            rule.contains = rule.contains.trimmed().toLower();
            if (std::none_of(std::begin(kJunkVerdictWords), std::end(kJunkVerdictWords),
                             [&](const char* word) { return rule.contains == word; }))
            {
                leaveOut(
                    QT_TRANSLATE_NOOP("RulesStore", "its verdict is none of any, spam and fail"));
                continue;
            }
        }
        rules.push_back(WithId(rule));
    }
    return rules;
}

QString StorableRuleProblem(const CRule& rule)
{
    // The capacity counts a terminator, so the longest text is one byte shorter. Bytes of UTF-8
    // count, not characters: an "é" takes two.
    const auto fits = [](const QByteArray& text)
    { return !text.contains('\0') && text.size() < CSettings::kTextCapacity; };
    if (rule.field != CRule::Field::Size && !fits(rule.contains.toUtf8()))
        return QCoreApplication::translate("RulesStore",
                                           "The text to look for takes %1 bytes; the settings "
                                           "file keeps at most %2.")
            .arg(rule.contains.toUtf8().size())
            .arg(CSettings::kTextCapacity - 1);
    if (rule.field == CRule::Field::Header && !IsHeaderFieldName(rule.header))
        return QCoreApplication::translate("RulesStore",
                                           "Please enter the name of a header field, such as "
                                           "List-Id, without a colon or spaces.");
    if (!fits(rule.account) || !fits(rule.accountId) || !fits(rule.id))
        return QCoreApplication::translate("RulesStore",
                                           "The account's name is too long to keep with a rule.");
    return {};
}

bool SaveRules(const std::vector<CRule>& rules, QString& why)
{
    CRegistryKey key(kOrganisation, kApplication);
    if (!key.CreateForWrite())
    {
        why = key.FailureReason();
        return false;
    }
    // A rule that would not read back as it is must not be kept as
    // something else.
    for (const CRule& rule : rules)
        if (const QString problem = StorableRuleProblem(rule); !problem.isEmpty())
        {
            why = problem;
            return false;
        }
    // The same limit LoadRules stops at, so a list that passes here is not cut short there.
    if (rules.size() > size_t(kMostStoredRules))
    {
        why = QCoreApplication::translate("RulesStore", "Mailvane keeps at most %1 rules.")
                  .arg(kMostStoredRules);
        return false;
    }
    // The old list goes first, after the last test that can refuse the new one. Match, Header,
    // Account and AccountId are written only when they apply, so one left from an earlier rule
    // with the same number would change the new rule's meaning.
    key.DeleteValue(kRules);
    key.SetDword((QByteArray(kRules) + "/size").constData(), int32_t(rules.size()));
    for (int i = 0; i < int(rules.size()); ++i)
    {
        const CRule& rule = rules[size_t(i)];
        key.SetString(Name(i, "Field").constData(), RuleFieldName(rule.field));
        if (rule.field == CRule::Field::Size)
            key.SetString(Name(i, "Above").constData(), QByteArray::number(qlonglong(rule.above)));
        else
            key.SetString(Name(i, "Contains").constData(), rule.contains.toUtf8());
        if (rule.field == CRule::Field::Header)
            key.SetString(Name(i, "Header").constData(), rule.header);
        if (rule.wildcard)
            key.SetString(Name(i, "Match").constData(), "Wildcard");
        key.SetString(Name(i, "Action").constData(), RuleActionName(rule.action));
        if (!rule.account.isEmpty())
            key.SetString(Name(i, "Account").constData(), rule.account);
        if (!rule.accountId.isEmpty())
            key.SetString(Name(i, "AccountId").constData(), rule.accountId);
        // An id made from the content is stored here and read back from then on, so it no longer
        // depends on what the rule says. The caller's own rule still has none.
        key.SetString(Name(i, "Id").constData(), WithId(rule).id);
    }
    if (!key.Close())
    {
        why = key.FailureReason();
        return false;
    }
    return true;
}

int32_t CheckEveryMinutes()
{
    CRegistryKey key(kOrganisation, kApplication);
    int32_t minutes = 0;
    if (!key.OpenForRead() || !key.QueryDword(kCheckEveryMinutes, minutes))
        return 0;
    // A number out of range is brought into it: -5 gives 0 and 2000 gives 1440. Nothing stored
    // gives 0 as well.
    return std::clamp(minutes, 0, kMostMinutes);
}

bool SetCheckEveryMinutes(int32_t minutes, QString& why)
{
    CRegistryKey key(kOrganisation, kApplication);
    if (!key.CreateForWrite())
    {
        why = key.FailureReason();
        return false;
    }
    // Out of range is no error: 3000 is stored as 1440, and the caller is not told.
    key.SetDword(kCheckEveryMinutes, std::clamp(minutes, 0, kMostMinutes));
    if (!key.Close())
    {
        why = key.FailureReason();
        return false;
    }
    return true;
}
