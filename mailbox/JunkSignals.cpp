#include "mailbox/JunkSignals.h"

#include <QByteArrayView>
#include <QList>
#include <array>
#include <iterator>

namespace
{
// The checks whose failure the mark shows, in the order it shows them.
struct Check
{
    QByteArrayView method; // as the headers name it
    const char* shown;
};
constexpr std::array<Check, 3> kChecks = {{{"spf", "SPF"}, {"dkim", "DKIM"}, {"dmarc", "DMARC"}}};

// What the headers said of one check: passed at least once, and the first
// failing result.
struct Outcome
{
    bool passed = false;
    QByteArray failed;
};

bool IsFailure(QByteArrayView result)
{
    return result == "fail" || result == "softfail" || result == "permerror";
}

void Record(std::array<Outcome, kChecks.size()>& outcomes, QByteArrayView method,
            const QByteArray& result)
{
    for (size_t i = 0; i < kChecks.size(); ++i)
    {
        if (method.compare(kChecks[i].method, Qt::CaseInsensitive) != 0)
            continue;
        if (result == "pass")
            outcomes[i].passed = true;
        else if (IsFailure(result) && outcomes[i].failed.isEmpty())
            outcomes[i].failed = result;
    }
}

// The text without its comments (in parentheses, which nest) and with the
// quoted strings' semicolons kept from splitting it.
QByteArray WithoutComments(const QByteArray& value)
{
    QByteArray out;
    out.reserve(value.size());
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i)
    {
        const char c = value[i];
        if (quoted)
        {
            if (c == '\\' && i + 1 < value.size())
                ++i;
            else if (c == '"')
                quoted = false;
            out += c == ';' ? ' ' : c;
            continue;
        }
        if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
            --depth;
        else if (depth == 0)
        {
            quoted = c == '"';
            out += c;
        }
    }
    return out;
}

// The first word of a text, in lower case.
QByteArray FirstWord(QByteArrayView text)
{
    text = text.trimmed();
    qsizetype end = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != ';')
        ++end;
    return text.first(end).toByteArray().toLower();
}

// "authserv-id; method=result ...; method=result ..." (RFC 8601). The
// first part names the server; "none" says nothing was checked.
void ReadAuthenticationResults(const QByteArray& value,
                               std::array<Outcome, kChecks.size()>& outcomes)
{
    const QList<QByteArray> parts = WithoutComments(value).split(';');
    for (qsizetype i = 1; i < parts.size(); ++i)
    {
        const QByteArray pair = FirstWord(parts[i]);
        const qsizetype equals = pair.indexOf('=');
        if (equals <= 0)
            continue;
        QByteArrayView method = QByteArrayView(pair).first(equals);
        // A method may carry its version: "dkim/1".
        if (const qsizetype slash = method.indexOf('/'); slash >= 0)
            method = method.first(slash);
        Record(outcomes, method, pair.mid(equals + 1));
    }
}
} // namespace

bool CJunkHeaders::IsEmpty() const
{
    return m_strAuthenticationResults.isEmpty() && m_strReceivedSpf.isEmpty() &&
           m_strSpamFlag.isEmpty() && m_strSpamStatus.isEmpty() && m_strSpamScore.isEmpty() &&
           m_strSpamLevel.isEmpty();
}

QByteArray JunkMark(const CJunkHeaders& headers)
{
    std::array<Outcome, kChecks.size()> outcomes;
    ReadAuthenticationResults(headers.m_strAuthenticationResults, outcomes);
    // "Received-SPF: Fail (reason) client-ip=…": the result comes first.
    if (!headers.m_strReceivedSpf.isEmpty())
        Record(outcomes, "spf", FirstWord(WithoutComments(headers.m_strReceivedSpf)));

    QByteArray mark;
    const auto add = [&mark](const QByteArray& word)
    {
        if (!mark.isEmpty())
            mark += ", ";
        mark += word;
    };
    const bool spam = FirstWord(headers.m_strSpamFlag) == "yes" ||
                      FirstWord(QByteArray(headers.m_strSpamStatus).replace(',', ' ')) == "yes";
    if (spam)
        add("Spam");
    for (size_t i = 0; i < kChecks.size(); ++i)
    {
        // Several signatures: one that holds is enough.
        if (!outcomes[i].passed && !outcomes[i].failed.isEmpty())
            add(kChecks[i].shown + (' ' + outcomes[i].failed));
    }
    return mark;
}

QByteArray JunkVerdicts(const CJunkHeaders& headers)
{
    QByteArray lines;
    for (const auto& [name, field] : kJunkHeaderNames)
    {
        const QByteArray& value = headers.*field;
        if (value.isEmpty())
            continue;
        if (!lines.isEmpty())
            lines += '\n';
        lines += name;
        lines += ": ";
        lines += value;
    }
    return lines;
}
