#pragma once

// What was asked of each sender to unsubscribe, and what it answered: kept
// per sender address in $XDG_STATE_HOME/Mailvane/unsubscribed.json
// (owner-only), so that the Senders view can say "unsubscribed 3 January".
#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>

struct CUnsubscribeEntry
{
    int64_t whenMs = 0;
    QByteArray uri; // where the request went
    int status = 0; // its HTTP status, 0 when none came
    bool accepted = false;
    QString said; // the answer in words
};

class CUnsubscribeHistory
{
public:
    // path: the file (DefaultPath()).
    explicit CUnsubscribeHistory(QString path = DefaultPath());
    static QString DefaultPath();

    // The last request to that sender; false when none was sent.
    bool Find(const QByteArray& address, CUnsubscribeEntry& entry) const;
    // Every sender's last, by address.
    QHash<QByteArray, CUnsubscribeEntry> All() const;
    // Keeps it as that sender's last; false with why.
    bool Record(const QByteArray& address, const CUnsubscribeEntry& entry, QString& why);

private:
    QString m_strPath;
};
