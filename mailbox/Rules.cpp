#include "mailbox/Rules.h"

#include "mailbox/HeaderText.h"
#include "mailbox/MessageInfo.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRandomGenerator>
#include <array>

namespace
{
struct FieldName
{
    CRule::Field field;
    const char* name;
};
// The names stored, which a rule's description shows in the user's words.
constexpr std::array kFieldNames = {
    FieldName{CRule::Field::From, QT_TRANSLATE_NOOP("CRule", "From")},
    FieldName{CRule::Field::To, QT_TRANSLATE_NOOP("CRule", "To")},
    FieldName{CRule::Field::Subject, QT_TRANSLATE_NOOP("CRule", "Subject")},
    FieldName{CRule::Field::Size, QT_TRANSLATE_NOOP("CRule", "Size")},
    FieldName{CRule::Field::Junk, QT_TRANSLATE_NOOP("CRule", "Junk")},
};

bool JunkMatches(const QString& word, const QByteArray& mark)
{
    if (mark.isEmpty())
        return false;
    if (word.compare("any", Qt::CaseInsensitive) == 0)
        return true;
    // The mark lists "Spam" first, then each failed check ("SPF softfail").
    const bool spam = mark == "Spam" || mark.startsWith("Spam, ");
    if (word.compare("spam", Qt::CaseInsensitive) == 0)
        return spam;
    if (word.compare("fail", Qt::CaseInsensitive) == 0)
        return !spam || mark.size() > 4;
    return false;
}

bool ForAccount(const CRule& rule, const CRuleAccount& account)
{
    // The id when the rule has one: a renamed account keeps its rules.
    if (!rule.accountId.isEmpty())
        return rule.accountId == account.id;
    return rule.account.isEmpty() || rule.account == account.name;
}
} // namespace

QByteArray NewRuleId()
{
    return QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
}

const char* RuleFieldName(CRule::Field field)
{
    for (const FieldName& f : kFieldNames)
        if (f.field == field)
            return f.name;
    return "From";
}

bool RuleFieldFromName(const QByteArray& name, CRule::Field& field)
{
    for (const FieldName& f : kFieldNames)
        if (name.compare(f.name, Qt::CaseInsensitive) == 0)
        {
            field = f.field;
            return true;
        }
    return false;
}

const char* RuleActionName(CRule::Action action)
{
    return action == CRule::Action::Keep ? "Keep" : "Delete";
}

bool RuleActionFromName(const QByteArray& name, CRule::Action& action)
{
    if (name.compare("Delete", Qt::CaseInsensitive) == 0)
        action = CRule::Action::Delete;
    else if (name.compare("Keep", Qt::CaseInsensitive) == 0)
        action = CRule::Action::Keep;
    else
        return false;
    return true;
}

QString CRule::Describe() const
{
    const QString what =
        field == Field::Size ? QCoreApplication::translate("CRule", "Size above %1 bytes")
                                   .arg(QLocale().toString(qlonglong(above)))
        : field == Field::Junk
            ? QCoreApplication::translate("CRule", "Junk is %1").arg(contains)
            : QCoreApplication::translate("CRule", "%1 contains \"%2\"")
                  .arg(QCoreApplication::translate("CRule", RuleFieldName(field)), contains);
    const QString act = action == Action::Keep ? QCoreApplication::translate("CRule", "Keep")
                                               : QCoreApplication::translate("CRule", "Delete");
    return account.isEmpty() ? QString("%1: %2").arg(what, act)
                             : QCoreApplication::translate("CRule", "%1: %2 (account %3)")
                                   .arg(what, act, QString::fromUtf8(account));
}

bool RuleMatches(const CRule& rule, const CMessageInfo& record, const CMessageHeaders* headers,
                 const CRuleAccount& account)
{
    if (!ForAccount(rule, account))
        return false;
    if (rule.field == CRule::Field::Size)
        return record.m_nSize > rule.above;
    if (!headers)
        return false;
    switch (rule.field)
    {
    case CRule::Field::From:
    case CRule::Field::To:
    case CRule::Field::Subject:
    {
        if (rule.contains.isEmpty())
            return false;
        const QByteArray& raw = rule.field == CRule::Field::From ? headers->m_strFrom
                                : rule.field == CRule::Field::To ? headers->m_strTo
                                                                 : headers->m_strSubject;
        return DecodeHeaderText(raw).contains(rule.contains, Qt::CaseInsensitive);
    }
    case CRule::Field::Junk:
        return JunkMatches(rule.contains, headers->m_strJunk);
    case CRule::Field::Size:
        break;
    }
    return false;
}

int RuleToDelete(const std::vector<CRule>& rules, const CMessageInfo& record,
                 const CMessageHeaders* headers, const CRuleAccount& account)
{
    if (!headers)
    {
        for (const CRule& rule : rules)
            if (ForAccount(rule, account) && rule.action == CRule::Action::Keep &&
                rule.NeedsHeaders())
                return -1;
    }
    int marking = -1;
    for (size_t i = 0; i < rules.size(); ++i)
    {
        if (!RuleMatches(rules[i], record, headers, account))
            continue;
        if (rules[i].action == CRule::Action::Keep)
            return -1;
        if (marking < 0)
            marking = int(i);
    }
    return marking;
}
