#pragma once

#include <QByteArray>
#include <QString>

// Whether name is a host name as RFC 1123 writes one (labels of 1 to 63
// letters, digits and inner hyphens, 253 bytes in all) or an IP address:
// nothing else may change what a lookup or a certificate check is about.
bool IsHostName(const QByteArray& name);

// Says, in words, that name was refused for not being one.
QString NotAHostName(const QByteArray& name);
