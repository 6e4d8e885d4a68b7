#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// One answer to an RFC 6186 SRV question: the host and port that offer the
// service, after the record's priority and weight; empty host: none.
struct CSrvTarget
{
    QByteArray host;
    uint16_t port = 0;
    // Why none was found, in words; empty when the name has no such record.
    QString problem;
};

// The SRV record of name (e.g. "_pop3s._tcp.example.org") through c-ares,
// whose target must resolve too, within budgetMs (Escape ends the wait).
// server: "HOST:PORT" of the DNS server to ask; empty: the system's.
CSrvTarget LookUpSrv(const QByteArray& name, const QByteArray& server, int budgetMs);
