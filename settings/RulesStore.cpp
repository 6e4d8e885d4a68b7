/*
 * Reads and writes the rules and the check interval through a CRegistryKey opened anew in each
 * call, so no state is kept between calls. LoadRules checks each stored rule and skips the ones it
 * cannot use, while SaveRules replaces the whole array. Both build their value names with Name,
 * which keeps the two sides in step.
 */
#include "settings/RulesStore.h"

#include "platform/Registry.h"
#include "settings/Settings.h"
#include "settings/SettingsNames.h"

#include <QCoreApplication>

namespace
{
constexpr char kRules[] = "Rules";
constexpr char kCheckEveryMinutes[] = "CheckEveryMinutes";
// A day: a longer pause is no schedule.
constexpr int32_t kMostMinutes = 24 * 60;

// Indexes count from 0 in memory and from 1 in the file: Name(0, "Field") is "Rules/1/Field".
QByteArray Name(int index, const char* value)
{
    return QByteArray(kRules) + '/' + QByteArray::number(index + 1) + '/' + value;
}

// The reason is looked up by a variable, which text extraction cannot follow; callers therefore
// mark their literals with QT_TRANSLATE_NOOP in this same context.
QString Problem(int index, const char* what)
{
    return QCoreApplication::translate("RulesStore",
                                       "Rule %1 in the settings file was left out: %2")
        .arg(index + 1)
        .arg(QCoreApplication::translate("RulesStore", what));
}
} // namespace

std::vector<CRule> LoadRules(QStringList* problems)
{
    std::vector<CRule> rules;
    CRegistryKey key(kOrganisation, kApplication);
    int32_t count = 0;
    // No file or no size means no rules, and is not reported as a problem.
    if (!key.OpenForRead() || !key.QueryDword((QByteArray(kRules) + "/size").constData(), count))
        return rules;
    const auto say = [problems](const QString& problem)
    {
        if (problems)
            problems->append(problem);
    };
    // The upper bound keeps a damaged size from running the loop for ages; a negative one gives no
    // pass at all.
    for (int i = 0; i < count && i < 10000; ++i)
    {
        CRule rule;
        QByteArray field, action, contains, account, above;
        if (!key.QueryString(Name(i, "Field").constData(), field, CSettings::kTextCapacity) ||
            !RuleFieldFromName(field, rule.field))
        {
            say(Problem(i, QT_TRANSLATE_NOOP("RulesStore", "its Field is none of From, To, "
                                                           "Subject, Size and Junk")));
            continue;
        }
        if (!key.QueryString(Name(i, "Action").constData(), action, CSettings::kTextCapacity) ||
            !RuleActionFromName(action, rule.action))
        {
            say(Problem(i,
                        QT_TRANSLATE_NOOP("RulesStore", "its Action is neither Delete nor Keep")));
            continue;
        }
        // Neither result is tested: Account may be absent, and Contains is judged further down by
        // whether it is blank.
        key.QueryString(Name(i, "Contains").constData(), contains, CSettings::kTextCapacity);
        key.QueryString(Name(i, "Account").constData(), account, CSettings::kTextCapacity);
        rule.contains = QString::fromUtf8(contains);
        rule.account = account;
        if (rule.field == CRule::Field::Size)
        {
            bool number =
                key.QueryString(Name(i, "Above").constData(), above, CSettings::kTextCapacity);
            // The text alone decides: " 2048 " is taken as 2048, while "12k", "-1" and an empty
            // text leave the rule out.
            rule.above = above.trimmed().toLongLong(&number);
            if (!number || rule.above < 0)
            {
                say(Problem(i,
                            QT_TRANSLATE_NOOP("RulesStore", "its Above is not a number of bytes")));
                continue;
            }
        }
        else if (rule.contains.trimmed().isEmpty())
        {
            say(Problem(i, QT_TRANSLATE_NOOP("RulesStore", "its Contains is empty")));
            continue;
        }
        rules.push_back(rule);
    }
    return rules;
}

bool SaveRules(const std::vector<CRule>& rules, QString& why)
{
    CRegistryKey key(kOrganisation, kApplication);
    if (!key.CreateForWrite())
    {
        why = key.FailureReason();
        return false;
    }
    // Without this, saving one rule over three would leave the values of Rules/2 and Rules/3
    // behind.
    key.DeleteValue(kRules);
    key.SetDword((QByteArray(kRules) + "/size").constData(), int32_t(rules.size()));
    for (int i = 0; i < int(rules.size()); ++i)
    {
        const CRule& rule = rules[size_t(i)];
        key.SetString(Name(i, "Field").constData(), RuleFieldName(rule.field));
        // Only the value that LoadRules requires for this field is written: a Size rule's Contains
        // is not kept.
        if (rule.field == CRule::Field::Size)
            key.SetString(Name(i, "Above").constData(), QByteArray::number(qlonglong(rule.above)));
        else
            key.SetString(Name(i, "Contains").constData(), rule.contains.toUtf8());
        key.SetString(Name(i, "Action").constData(), RuleActionName(rule.action));
        if (!rule.account.isEmpty())
            key.SetString(Name(i, "Account").constData(), rule.account);
    }
    // A write that fails shows here, so success is not known before Close returns.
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
    // Limited on reading as well, since the file can hold any number: 5000 becomes 1440 and -3
    // becomes 0, which is off.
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
    // The value is limited without telling the caller: 2000 is stored as 1440.
    key.SetDword(kCheckEveryMinutes, std::clamp(minutes, 0, kMostMinutes));
    if (!key.Close())
    {
        why = key.FailureReason();
        return false;
    }
    return true;
}
