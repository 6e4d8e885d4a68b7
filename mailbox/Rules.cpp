/*
 * Judges message records against the user's delete and keep rules, and turns rules and sizes into
 * text and back. RuleToDelete walks the rules in order and asks RuleMatches about each; that
 * checks the account first, then the size, then the decoded header values, by substring, wildcard
 * or junk mark. The record's header values may be absent, and each step has its answer for that.
 * The name and size functions keep no state, and the parsing ones return false and leave their
 * output as it was when the text is not understood.
 */
#include "mailbox/Rules.h"

#include "mailbox/HeaderText.h"
#include "mailbox/MessageInfo.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace
{
// One row ties a field to its stored name. RuleFieldName and RuleFieldFromName both search the
// table, so a new Field needs a row here: without one it would be written as "From" and could not
// be read back.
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
    FieldName{CRule::Field::Header, QT_TRANSLATE_NOOP("CRule", "Header")},
};

// The whole of value matches pattern, * standing for any run of
// characters and ? for one, in any case. By hand: Qt 6.4's wildcard
// conversion treats "/" as a path's separator, which * does not cross.
bool WildcardMatches(const QString& pattern, const QString& value)
{
    // Escaping keeps the pattern's other signs literal: "*.org" becomes ".*\.org", whose dot
    // matches a dot and not just any character.
    QString expression;
    for (const QChar c : pattern)
        expression += c == '*'   ? QStringLiteral(".*")
                      : c == '?' ? QStringLiteral(".")
                                 : QRegularExpression::escape(QString(c));
    // Anchoring makes the expression cover the whole value: "news*" does not match "old news". The
    // dot option lets * run across a line break inside the value.
    const QRegularExpression re(QRegularExpression::anchoredPattern(expression),
                                QRegularExpression::CaseInsensitiveOption |
                                    QRegularExpression::DotMatchesEverythingOption);
    return re.match(value).hasMatch();
}

bool TextMatches(const CRule& rule, const QString& value)
{
    // An empty text is a part of every value, so RuleMatches turns such a rule away before it gets
    // here.
    return rule.wildcard ? WildcardMatches(rule.contains, value)
                         : value.contains(rule.contains, Qt::CaseInsensitive);
}

bool JunkMatches(const QString& word, const QByteArray& mark)
{
    // A message without a mark has no verdict, so not even "any" matches it.
    if (mark.isEmpty())
        return false;
    if (word.compare("any", Qt::CaseInsensitive) == 0)
        return true;
    // The mark lists "Spam" first, then each failed check ("SPF softfail").
    const bool spam = mark == "Spam" || mark.startsWith("Spam, ");
    if (word.compare("spam", Qt::CaseInsensitive) == 0)
        return spam;
    // "Spam" alone is 4 characters and names no failed check; "Spam, SPF softfail" is longer and
    // does, and a mark that does not begin with the Spam entry, such as "SPF softfail", consists
    // of checks.
    if (word.compare("fail", Qt::CaseInsensitive) == 0)
        return !spam || mark.size() > 4;
    // An unknown word matches nothing, so a misspelt Delete rule marks no message.
    return false;
}

bool ForAccount(const CRule& rule, const CRuleAccount& account)
{
    // The id when the rule has one: a renamed account keeps its rules.
    if (!rule.accountId.isEmpty())
        return rule.accountId == account.id;
    // Without an id the name decides, compared exactly, so such a rule no longer applies once the
    // account is renamed. With no name either, it applies in every account.
    return rule.account.isEmpty() || rule.account == account.name;
}
} // namespace

QString JunkVerdictName(const QString& word)
{
    if (word == "spam")
        return QCoreApplication::translate("CRule", "flagged as spam");
    if (word == "fail")
        return QCoreApplication::translate("CRule", "a failed sender check");
    return QCoreApplication::translate("CRule", "any verdict");
}

bool IsHeaderFieldName(const QByteArray& name)
{
    if (name.isEmpty() || name.size() > 76)
        return false;
    // Bytes from 128 up fail on either kind of char: where it is signed they are negative and not
    // above the space, where it is unsigned they are not below 127.
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return c > ' ' && c < 127 && c != ':'; });
}

QByteArrayList RuleHeaderNames(const std::vector<CRule>& rules)
{
    QByteArrayList names;
    for (const CRule& rule : rules)
    {
        // Lower case makes "List-Id" and "LIST-ID" one entry. RuleMatches lowers the rule's name
        // in the same way before it compares.
        const QByteArray name = rule.header.toLower();
        if (rule.field == CRule::Field::Header && IsHeaderFieldName(name) && !names.contains(name))
            names.append(name);
    }
    return names;
}

namespace
{
// A unit's size in bytes: the list's units count by 1024.
int64_t UnitBytes(int unit)
{
    // Unit 0 gives 1, unit 1 gives 1024, unit 2 gives 1048576. The 1 is widened before the shift,
    // since an int of 32 bits could not hold the result for unit 4.
    return int64_t(1) << (10 * unit);
}
} // namespace

bool ParseSizeText(const QString& text, int64_t& bytes)
{
    // A number with at most one fraction, then letters or nothing. There is no place for a sign,
    // so a negative size is refused; a comma is taken as the decimal sign, so "1,5 GB" is one and
    // a half.
    static const QRegularExpression form(
        QStringLiteral("^\\s*([0-9]+(?:[.,][0-9]+)?)\\s*([A-Za-z]*)\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    QString written = match.captured(2).toUpper();
    if (written.size() == 1 && written != "B")
        written += 'B'; // "2 M", "500k"
    // The index of the unit that SizeUnit names is also its power of 1024, which UnitBytes relies
    // on.
    for (int unit = 0; unit < kSizeUnitCount; ++unit)
    {
        // The first unit, "Bytes", also goes by none, "B" and "Byte".
        const bool named = unit == 0 ? written.isEmpty() || written == "B" || written == "BYTE" ||
                                           written == "BYTES"
                                     : written == QString::fromLatin1(SizeUnit(unit));
        if (!named)
            continue;
        bool ok = false;
        const double number = match.captured(1).replace(',', '.').toDouble(&ok);
        // The bound lies just under the largest int64_t (about 9.22e18), because converting a
        // larger double would be undefined.
        if (!ok || number * double(UnitBytes(unit)) > 9.0e18)
            return false;
        // Adding a half rounds to the nearest byte: "1.5 KB" gives 1536, and "0.3 KB", 307.2
        // bytes, gives 307.
        bytes = int64_t(number * double(UnitBytes(unit)) + 0.5);
        return true;
    }
    return false;
}

QString SizeRuleText(int64_t bytes)
{
    // From the largest unit down, so the first that divides evenly is the answer: 2097152 is "2
    // MB", while 1536 is no whole number of any unit and is shown in bytes. The check that bytes
    // reaches the unit keeps 0, which every unit divides, out of the loop's answer.
    for (int unit = kSizeUnitCount - 1; unit > 0; --unit)
    {
        if (bytes >= UnitBytes(unit) && bytes % UnitBytes(unit) == 0)
            return QLocale().toString(qlonglong(bytes / UnitBytes(unit))) + ' ' +
                   QString::fromLatin1(SizeUnit(unit));
    }
    return QCoreApplication::translate("CRule", "%1 bytes")
        .arg(QLocale().toString(qlonglong(bytes)));
}

QByteArray NewRuleId()
{
    // Padding with zeros gives each id the same 16 hexadecimal digits, even when the random number
    // is small.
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
    // The names match in any case, so a file edited by hand with "subject" still reads.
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
    // A Header rule shows the field name the user gave, untranslated; the others show the
    // translated name from the table.
    const QString name = field == Field::Header
                             ? QString::fromLatin1(header)
                             : QCoreApplication::translate("CRule", RuleFieldName(field));
    // Size and Junk are settled before wildcard is looked at, since that flag has no meaning for
    // them.
    const QString what =
        field == Field::Size
            ? QCoreApplication::translate("CRule", "Size above %1").arg(SizeRuleText(above))
        : field == Field::Junk
            ? QCoreApplication::translate("CRule", "Junk: %1").arg(JunkVerdictName(contains))
        : wildcard ? QCoreApplication::translate("CRule", "%1 matches \"%2\"").arg(name, contains)
                   : QCoreApplication::translate("CRule", "%1 contains \"%2\"").arg(name, contains);
    const QString act = action == Action::Keep ? QCoreApplication::translate("CRule", "Keep")
                                               : QCoreApplication::translate("CRule", "Delete");
    // The values go in with one arg call, which does not search them for markers: a rule text
    // holding "%2" appears as written. The account shown is the stored name, even when the id is
    // what ForAccount compares.
    return account.isEmpty() ? QString("%1: %2").arg(what, act)
                             : QCoreApplication::translate("CRule", "%1: %2 (account %3)")
                                   .arg(what, act, QString::fromUtf8(account));
}

bool RuleMatches(const CRule& rule, const CMessageInfo& record, const CMessageHeaders* headers,
                 const CRuleAccount& account)
{
    if (!ForAccount(rule, account))
        return false;
    // Size comes before the check for headers because it needs none. A message of exactly that
    // many bytes does not match.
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
        // Otherwise an empty text would be found in every value, and one unfinished Delete rule
        // would match all mail.
        if (rule.contains.isEmpty())
            return false;
        const QByteArray& raw = rule.field == CRule::Field::From ? headers->m_strFrom
                                : rule.field == CRule::Field::To ? headers->m_strTo
                                                                 : headers->m_strSubject;
        // The raw value may hold encoded words, so it is decoded before it is compared with what
        // the user typed.
        return TextMatches(rule, DecodeHeaderText(raw));
    }
    case CRule::Field::Header:
    {
        if (rule.contains.isEmpty())
            return false;
        // Each field of that name by itself: one of them matching is enough.
        const QByteArray name = rule.header.toLower();
        for (const auto& [kept, value] : headers->m_ruleFields)
        {
            if (kept == name && TextMatches(rule, DecodeHeaderText(value)))
                return true;
        }
        return false;
    }
    case CRule::Field::Junk:
        return JunkMatches(rule.contains, headers->m_strJunk);
    // Answered before the switch; listed so that the switch names every field.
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
        // A Keep rule that cannot be checked yet might protect this message, so nothing is marked,
        // not even by a Size rule that matches. Keep rules of other accounts do not hold it back.
        for (const CRule& rule : rules)
            if (ForAccount(rule, account) && rule.action == CRule::Action::Keep &&
                rule.NeedsHeaders())
                return -1;
    }
    int marking = -1;
    // The search goes on after the first matching Delete rule, because a Keep rule further down
    // still wins: with "Size above 1 MB: Delete" first and a matching "From contains anna: Keep"
    // second, the result is -1. Otherwise it is the index in rules of the first Delete match.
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
