/*
 * Checks a server name by its form alone, with no lookup, and words the refusal with the name
 * escaped for one line.
 */
#include "setup/HostName.h"

#include "setup/AccountSetup.h"

#include <QCoreApplication>
#include <algorithm>
#include <arpa/inet.h>

bool IsHostName(const QByteArray& name)
{
    constexpr qsizetype kMostNameBytes = 253;
    constexpr qsizetype kMostLabelBytes = 63;
    // A host name has no colon, so this can only be an IPv6 address, written without brackets.
    if (name.contains(':'))
    {
        in6_addr address;
        return inet_pton(AF_INET6, name.constData(), &address) == 1;
    }
    if (name.isEmpty() || name.size() > kMostNameBytes)
        return false;
    // split keeps empty parts, so "a..b" and a name ending in a dot are refused. An IPv4 address
    // passes as four labels of digits.
    for (const QByteArray& label : name.split('.'))
    {
        if (label.isEmpty() || label.size() > kMostLabelBytes || label.startsWith('-') ||
            label.endsWith('-'))
            return false;
        if (!std::all_of(label.begin(), label.end(),
                         [](char c)
                         { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }))
            return false;
    }
    return true;
}

QString NotAHostName(const QByteArray& name)
{
    return QCoreApplication::translate("FindSettings", "the server name \"%1\" is no host name")
        .arg(QString::fromUtf8(EscapedForOneLine(name)));
}
