#include "inbox/MailCheck.h"

#include "inbox/SendersReport.h"
#include "inbox/UnattendedHost.h"
#include "mailbox/HeaderText.h"

#include "inbox/Inbox.h"
#include "mailbox/MessageList.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QUrl>

namespace
{
// The state file's first line; what follows is one unique id a line.
constexpr char kStateHeader[] = "Mailvane unique ids 1";
// How many new messages a notice names.
constexpr qsizetype kNoticeMessages = 3;
// A mailbox's ids take at most 70 bytes and a line end each.
constexpr qint64 kMostStateBytes = 256LL * 1024 * 1024;

// Nobody is there to answer: every question that guards the user is a
// No, and the commit is Yes only when the rules were asked to delete.

// A file name's most bytes on the usual file systems, with room for ".uids".
constexpr qsizetype kMostStateNameBytes = 255 - 5;
// What is kept of a long name's encoding in front of its hash.
constexpr qsizetype kStateNamePrefixBytes = 150;

QString StatePath(const QString& dir, const QByteArray& account)
{
    // Percent-encoded: no separator or other odd byte reaches the path.
    QByteArray name = QUrl::toPercentEncoding(account);
    if (name.size() > kMostStateNameBytes)
    {
        // A long name (48 Cyrillic letters encode to 576 bytes) keeps its
        // beginning, cut before an escape, and its hash, so it fits and
        // stays the account's own. "#" is always encoded in a short name:
        // the two kinds never meet.
        qsizetype cut = kStateNamePrefixBytes;
        if (const qsizetype escape = name.lastIndexOf('%', cut - 1); escape > cut - 3)
            cut = escape;
        name = name.left(cut) + '#' +
               QCryptographicHash::hash(account, QCryptographicHash::Sha256).toHex().left(32);
    }
    return dir + '/' + QString::fromLatin1(name) + ".uids";
}

// Before the ids, the mailbox's stamp at the last check where the server
// gives one (IMAP); no id starts so.
constexpr char kStampPrefix[] = "#stamp ";

// The ids seen at the last check, and the stamp; false with why when the
// file exists but cannot be read as ours.
bool ReadSeen(const QString& path, QSet<QByteArray>& seen, QByteArray& stamp, QString& why)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
    {
        why = file.errorString();
        return false;
    }
    if (file.size() > kMostStateBytes)
    {
        why = QCoreApplication::translate("MailCheck", "it is larger than any list of messages");
        return false;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.value(0) != kStateHeader)
    {
        why =
            QCoreApplication::translate("MailCheck", "it is not a list of messages Mailvane wrote");
        return false;
    }
    for (qsizetype i = 1; i < lines.size(); ++i)
    {
        if (lines[i].startsWith(kStampPrefix))
            stamp = lines[i].sliced(qsizetype(sizeof kStampPrefix) - 1);
        else if (!lines[i].isEmpty())
            seen.insert(lines[i]);
    }
    return true;
}

bool WriteSeen(const QString& path, const std::vector<QByteArray>& ids, const QByteArray& stamp,
               QString& why)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    {
        why = QCoreApplication::translate("MailCheck", "its folder cannot be made");
        return false;
    }
    // A link in the file's place is replaced, never written through: the
    // file it leads to is left as it was.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
    {
        why = QCoreApplication::translate("MailCheck", "a link in its place cannot be removed");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
    {
        why = file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray text = QByteArray(kStateHeader) + '\n';
    if (!stamp.isEmpty())
        text += kStampPrefix + stamp + '\n';
    for (const QByteArray& id : ids)
        if (!id.isEmpty())
            text += id + '\n';
    file.write(text);
    if (!file.commit())
    {
        why = file.errorString();
        return false;
    }
    return true;
}
} // namespace

QString CCheckResult::Line() const
{
    const QString name = QString::fromUtf8(account);
    if (!checked)
        return QCoreApplication::translate("MailCheck", "%1: not checked: %2").arg(name, problem);
    QString line = QCoreApplication::translate("MailCheck", "%1: %2 new of %3")
                       .arg(name)
                       .arg(fresh)
                       .arg(total);
    if (junk > 0)
        line += ' ' + QCoreApplication::translate("MailCheck", "(%1 junk)").arg(junk);
    if (deleted > 0)
        line +=
            ", " + QCoreApplication::translate("MailCheck", "%1 deleted by the rules").arg(deleted);
    return line;
}

QString CCheckResult::NoticeText() const
{
    if (newest.isEmpty())
        return Line();
    QString text = newest.join("; ");
    if (moreNew > 0)
        text += QCoreApplication::translate("MailCheck", "; and %n more", nullptr, moreNew);
    return Line() + '\n' + text;
}

QString CheckStateDir()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative path is ignored, as it would depend on the working directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + "/.local/state";
    return base + "/Mailvane";
}

// Says nothing of the password, which may be in the keyring; CheckAccount looks for it after
// reading that.
bool HasSavedLogin(const CSettings& settings)
{
    return settings.Save != 0 && !settings.Server.isEmpty() && !settings.SUser.isEmpty();
}

CCheckResult CheckAccount(CSettings& settings, bool applyRules, const QString& stateDir,
                          int budgetMs, bool readSecrets)
{
    CCheckResult result;
    result.account = settings.AccountName(settings.CurrentAccount());
    if (!HasSavedLogin(settings))
    {
        result.problem = QCoreApplication::translate("MailCheck", "no login is saved for it");
        return result;
    }
    CUnattendedHost host(applyRules);
    CMessageList messages;
    CInbox inbox(settings, messages, host);
    inbox.SetBudget(budgetMs);
    if (!ConnectUnattended(inbox, settings, host, readSecrets, result.problem))
        return result;
    const auto failed = [&](const QString& fallback)
    {
        result.problem = UnattendedProblem(host, inbox, fallback);
        return result;
    };

    // Kept by the account's id, so that a rename keeps it; the file an
    // earlier version kept by the account's name is read until then.
    const QString path = StatePath(stateDir, settings.AccountId(settings.CurrentAccount()));
    const QString byName = StatePath(stateDir, result.account);
    QSet<QByteArray> seen;
    QByteArray seenStamp;
    QString why;
    const bool earlier = !QFileInfo::exists(path) && QFileInfo::exists(byName);
    const bool seenRead = ReadSeen(earlier ? byName : path, seen, seenStamp, why);
    // Where the server stamps its mailbox, a stamp as at the last check
    // means nothing arrived since: no listing is needed.
    QByteArray stamp;
    int stamped = 0;
    if (inbox.MailboxStamp(stamp, stamped) && seenRead && stamp == seenStamp && !earlier)
    {
        result.total = stamped;
        if (!inbox.Disconnect() || !inbox.Committed())
            return failed(QCoreApplication::translate("MailCheck",
                                                      "the server did not end the session well"));
        result.checked = true;
        return result;
    }
    inbox.List();
    std::vector<QByteArray> ids;
    int malformed = 0;
    if (!inbox.IsConnected())
        return failed(QCoreApplication::translate("MailCheck", "the connection was lost"));
    if (!inbox.UniqueIds(ids, malformed))
    {
        if (!inbox.IsConnected())
            return failed(QCoreApplication::translate("MailCheck", "the connection was lost"));
        // The server said no to UIDL: it keeps no ids a check could know
        // its messages by from one check to the next.
        result.problem = QCoreApplication::translate(
            "MailCheck", "the server offers no unique ids (UIDL), which the check needs to "
                         "tell new messages from those seen before");
        inbox.Disconnect();
        return result;
    }
    if (malformed > 0)
        result.notes << QCoreApplication::translate("MailCheck",
                                                    "Lines of the server's list of unique ids that "
                                                    "are no unique id: %1. Their messages "
                                                    "count as new.")
                            .arg(malformed);

    if (!seenRead)
    {
        seen.clear();
        result.notes << QCoreApplication::translate(
                            "MailCheck",
                            "The list of messages seen at the last check (%1) could not be read: "
                            "%2. Every message counts as new.")
                            .arg(path, why);
    }
    std::vector<CMessageInfo*> fresh;
    size_t i = 0;
    for (POSITION pos = messages.GetHeadPosition(); pos; ++i)
    {
        CMessageInfo& record = messages.GetNext(pos);
        if (i < ids.size() && !ids[i].isEmpty() && seen.contains(ids[i]))
            continue;
        fresh.push_back(&record);
    }
    result.total = int(messages.GetCount());
    result.fresh = int(fresh.size());
    if (!fresh.empty())
    {
        inbox.ReadHeaders(fresh);
        for (const CMessageInfo* record : fresh)
            if (!messages.Headers(*record).m_strJunk.isEmpty())
                ++result.junk;
        if (applyRules && inbox.IsConnected())
            result.deleted = inbox.ApplyRules(&fresh);
        for (const CMessageInfo* record : fresh)
        {
            if (record->m_bDeleted)
                continue;
            if (result.newest.size() == kNoticeMessages)
            {
                ++result.moreNew;
                continue;
            }
            const CMessageHeaders& headers = messages.Headers(*record);
            QString sender = SenderName(headers.m_strFrom);
            if (sender.isEmpty())
                sender = QString::fromUtf8(SenderAddress(headers.m_strFrom));
            result.newest << sender + QString::fromUtf8(" \u2014 ") +
                                 DecodeHeaderText(headers.m_strSubject);
        }
    }
    if (!inbox.IsConnected())
        return failed(QCoreApplication::translate("MailCheck", "the connection was lost"));
    // QUIT: with the rules' deletions it commits them (the host's Yes).
    if (!inbox.Disconnect() || !inbox.Committed())
    {
        result.deleted = 0;
        return failed(
            QCoreApplication::translate("MailCheck", "the server did not end the session well"));
    }
    // What was deleted is not seen again; the rest is seen now.
    for (CMessageInfo* record : fresh)
        if (record->m_bDeleted && size_t(record->m_nNumber) - 1 < ids.size())
            ids[size_t(record->m_nNumber) - 1].clear();
    if (!WriteSeen(path, ids, stamp, why))
        result.notes << QCoreApplication::translate(
                            "MailCheck",
                            "The list of messages seen (%1) could not be written: %2. The next "
                            "check counts these messages as new again.")
                            .arg(path, why);
    else if (earlier)
        QFile::remove(byName);
    result.checked = true;
    return result;
}
