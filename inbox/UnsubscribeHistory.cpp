/*
 * Keeps the last unsubscribe request for each sender in one JSON object on disk, keyed by the
 * address in lower case. Nothing is cached: a lookup reads and parses the whole file again, and
 * recording reads it, replaces one member and writes everything back.
 */
#include "inbox/UnsubscribeHistory.h"

#include "inbox/MailCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace
{
// A history far larger than any person's is not read.
constexpr qint64 kMostHistoryBytes = 4 * 1024 * 1024;

// A missing, unreadable, oversized or malformed file gives an empty object, just like a history
// with no entries.
QJsonObject ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMostHistoryBytes)
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}
} // namespace

CUnsubscribeHistory::CUnsubscribeHistory(QString path) : m_strPath(std::move(path)) {}

QString CUnsubscribeHistory::DefaultPath()
{
    return CheckStateDir() + "/unsubscribed.json";
}

namespace
{
CUnsubscribeEntry EntryOf(const QJsonObject& item)
{
    CUnsubscribeEntry entry;
    // JSON numbers are read as doubles, which hold whole milliseconds exactly up to 2^53, far
    // beyond present-day times.
    entry.whenMs = int64_t(item.value("when").toDouble());
    entry.uri = item.value("uri").toString().toUtf8();
    entry.status = item.value("status").toInt();
    entry.accepted = item.value("accepted").toBool();
    entry.said = item.value("said").toString();
    return entry;
}
} // namespace

bool CUnsubscribeHistory::Find(const QByteArray& address, CUnsubscribeEntry& entry) const
{
    // Record() stores its keys in lower case, so the lookup has to fold the address the same way.
    const QJsonValue value = ReadAll(m_strPath).value(QString::fromUtf8(address.toLower()));
    if (!value.isObject())
        return false;
    entry = EntryOf(value.toObject());
    return true;
}

QHash<QByteArray, CUnsubscribeEntry> CUnsubscribeHistory::All() const
{
    QHash<QByteArray, CUnsubscribeEntry> all;
    const QJsonObject object = ReadAll(m_strPath);
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.value().isObject())
            all.insert(it.key().toUtf8(), EntryOf(it.value().toObject()));
    return all;
}

bool CUnsubscribeHistory::Record(const QByteArray& address, const CUnsubscribeEntry& entry,
                                 QString& why)
{
    QJsonObject all = ReadAll(m_strPath);
    all.insert(QString::fromUtf8(address.toLower()),
               QJsonObject{{"when", double(entry.whenMs)},
                           {"uri", QString::fromUtf8(entry.uri)},
                           {"status", entry.status},
                           {"accepted", entry.accepted},
                           {"said", entry.said}});
    QDir().mkpath(QFileInfo(m_strPath).absolutePath());
    // QSaveFile writes to a temporary file that replaces the old one only in commit(), so a
    // failure at an earlier step leaves the previous history in place. The permissions are
    // narrowed before the first write, so the content goes only into a file its owner alone can
    // read.
    QSaveFile file(m_strPath);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(QJsonDocument(all).toJson(QJsonDocument::Compact)) < 0 || !file.commit())
    {
        why = QCoreApplication::translate("UnsubscribeHistory", "%1 cannot be written: %2")
                  .arg(m_strPath, file.errorString());
        return false;
    }
    return true;
}
