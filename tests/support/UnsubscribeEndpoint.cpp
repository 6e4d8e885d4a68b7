/*
 * Runs the script server with the log's path as its argument and reads the requests back from that
 * log, one JSON object a line.
 */
#include "tests/support/UnsubscribeEndpoint.h"

#include <QFile>
#include <QJsonDocument>

bool CUnsubscribeEndpoint::Start(QString& why)
{
    return m_server.Start("scripts/serve-unsubscribe", {Log()}, why);
}

QByteArray CUnsubscribeEndpoint::Uri(const char* host, const char* path) const
{
    return "https://" + QByteArray(host) + ':' + QByteArray::number(m_server.Port()) + path;
}

std::vector<QJsonObject> CUnsubscribeEndpoint::Requests() const
{
    std::vector<QJsonObject> requests;
    QFile file(Log());
    // A log that cannot be opened gives an empty list, not an error.
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                requests.push_back(QJsonDocument::fromJson(line).object());
    return requests;
}
