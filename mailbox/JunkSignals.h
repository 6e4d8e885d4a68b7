#pragma once

#include <QByteArray>
#include <iterator>

// The headers in which mail servers write what their checks and filters
// found: the first (topmost) of each name only. Headers are added at the
// top as a message travels, so the topmost one is the receiving server's
// own; any below it may come from the sender, who can write "pass" as
// easily as anything else.
struct CJunkHeaders
{
    QByteArray m_strAuthenticationResults;
    QByteArray m_strReceivedSpf;
    QByteArray m_strSpamFlag;
    QByteArray m_strSpamStatus;
    QByteArray m_strSpamScore;
    QByteArray m_strSpamLevel;

    bool IsEmpty() const;
};

// Each of those headers' name, as the verdicts show it (matched without
// regard to case), and where its value goes: the one list that both the
// header parser and the verdicts read.
struct CJunkHeaderName
{
    const char* name;
    QByteArray CJunkHeaders::*field;
};
inline constexpr CJunkHeaderName kJunkHeaderNames[] = {
    {"Authentication-Results", &CJunkHeaders::m_strAuthenticationResults},
    {"Received-SPF", &CJunkHeaders::m_strReceivedSpf},
    {"X-Spam-Flag", &CJunkHeaders::m_strSpamFlag},
    {"X-Spam-Status", &CJunkHeaders::m_strSpamStatus},
    {"X-Spam-Score", &CJunkHeaders::m_strSpamScore},
    {"X-Spam-Level", &CJunkHeaders::m_strSpamLevel},
};
inline constexpr int kJunkHeaderCount = int(std::size(kJunkHeaderNames));

// A short mark of what went wrong: "Spam" when a filter said so, then each
// failed check with its result ("SPF softfail", "DKIM fail", "DMARC fail"),
// joined by ", ". Empty when nothing was said or everything passed; "none"
// (nothing to check) and temporary errors are no failure.
QByteArray JunkMark(const CJunkHeaders& headers);

// Each verdict as written, one "Name: value" line each.
QByteArray JunkVerdicts(const CJunkHeaders& headers);
