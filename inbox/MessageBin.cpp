/*
 * Keeps copies of messages on disk, each as a message file with a JSON note beside it, and lists,
 * reads, prunes and prints them. A write goes to a file under the account's tmp folder and is then
 * renamed into cur or notes, so a reader never meets half a file. Keep writes the note and then
 * the message; MarkCommitted later appends the copy's name to a per-account journal, and List
 * joins notes, message files and journal into one sorted view that Prune and ListingText work
 * from. Between BeginBatch and EndBatch the single flushes are skipped, so those copies count as
 * being on disk only once EndBatch has returned true.
 */
#include "inbox/MessageBin.h"

#include "mailbox/HeaderText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The context given here must stay the one in the QT_TRANSLATE_NOOP marks: with another, the
// lookup finds no translation and the English text shows.
QString Said(const char* text)
{
    return QCoreApplication::translate("CMessageBin", text);
}

// Reads errno as it stands at the call, so it has to come before anything that could overwrite it.
QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A folder made owner-only if it is not there.
bool MakeDir(const QString& path, QString& why)
{
    // mkpath also succeeds on a folder that exists, and makes missing parents. The chmod after it
    // reaches only the last folder of the path, and tightens one that was already there.
    if (!QDir().mkpath(path))
    {
        why = Said(QT_TRANSLATE_NOOP("CMessageBin", "the folder %1 cannot be made")).arg(path);
        return false;
    }
    ::chmod(QFile::encodeName(path).constData(), 0700);
    return true;
}

// A rename changes the folder, not the file, so fsync on the file alone could still lose the new
// name in a crash. The folder is opened and flushed for that.
bool SyncDir(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// bytes into path by way of a file in tmp beside it, on disk (the file and
// the folder it moved into) before this returns: a crash leaves the old
// file or the new, never a part. With timeMs, the file's time is that.
bool WriteDurably(const QString& tmpDir, const QString& path, const QByteArray& bytes, bool sync,
                  QString& why, int64_t timeMs = -1)
{
    // The temporary file takes the target's own name. A note ends in .json and a message in ":2,",
    // so the two files of one copy do not collide in tmp.
    const QString temporary = tmpDir + '/' + QFileInfo(path).fileName();
    const QByteArray tmpName = QFile::encodeName(temporary);
    // O_TRUNC lets a leftover of the same name from an interrupted write be reused, and 0600 keeps
    // the content to its owner from the first byte.
    const int fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        why = Said(QT_TRANSLATE_NOOP("CMessageBin", "%1 cannot be written: %2"))
                  .arg(temporary, SystemError());
        return false;
    }
    qsizetype written = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. A signal
    // (EINTR) just repeats the call; other errors, or 0 bytes taken, end the loop with written
    // short of the size.
    while (written < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    const bool whole = written == bytes.size();
    // Saved at once, because the calls below, close among them, may change errno before the
    // message is made.
    const int writeErrno = errno;
    if (whole && timeMs >= 0)
    {
        // Splits milliseconds into seconds and nanoseconds: 1700000000123 becomes 1700000000 s and
        // 123000000 ns. Access and modification time both get it; Prune reads the latter as the
        // time of deletion.
        const timespec time{time_t(timeMs / 1000), long(timeMs % 1000) * 1000000};
        const timespec times[2] = {time, time};
        ::futimens(fd, times);
    }
    // The time is set before this fsync, so that it is flushed along with the bytes. Without sync,
    // a whole write is enough here and the flush is left to the caller.
    const bool synced = whole && (!sync || ::fsync(fd) == 0);
    const int syncErrno = errno;
    ::close(fd);
    if (!whole || !synced)
    {
        errno = !whole ? writeErrno : syncErrno;
        why = Said(QT_TRANSLATE_NOOP("CMessageBin", "%1 cannot be written: %2"))
                  .arg(temporary, SystemError());
        ::unlink(tmpName.constData());
        return false;
    }
    // rename replaces the target in one step, which needs tmp and the target on one file system;
    // both lie in the account's folder.
    if (::rename(tmpName.constData(), QFile::encodeName(path).constData()) != 0 ||
        (sync && !SyncDir(QFileInfo(path).absolutePath())))
    {
        why = Said(QT_TRANSLATE_NOOP("CMessageBin", "%1 cannot be written: %2"))
                  .arg(path, SystemError());
        ::unlink(tmpName.constData());
        return false;
    }
    return true;
}

// JSON strings hold Unicode, while header values may be bytes in any charset, so the byte fields
// are percent-encoded: byte 0xE9 is stored as %E9. Common punctuation stays readable, and the
// percent sign itself is encoded, so CopyOf gets the same bytes back. Numbers go through double,
// which is exact for whole values up to 2^53, far beyond a time in milliseconds.
QJsonObject NoteOf(const CBinCopy& copy)
{
    const auto text = [](const QByteArray& bytes)
    { return QString::fromLatin1(bytes.toPercentEncoding(" <>@.,:;()/=+-_'\"!?#$&*[]{}|~^`")); };
    return {{"account", text(copy.accountId)},
            {"accountName", text(copy.accountName)},
            {"serverId", text(copy.serverId)},
            {"deleted", double(copy.deletedMs)},
            {"by", copy.by},
            {"from", text(copy.from)},
            {"subject", text(copy.subject)},
            {"date", text(copy.date)},
            {"size", double(copy.size)},
            {"partial", copy.partial},
            {"committed", copy.committed},
            {"messageId", text(copy.messageId)},
            {"flags", text(copy.flags)},
            {"trash", copy.trash}};
}

// The reverse of NoteOf; a field added to one needs adding to the other. A key the note lacks
// reads as empty, 0 or false, so a note without it still loads. The name comes from the file name,
// as the note does not hold it.
CBinCopy CopyOf(const QJsonObject& note, const QByteArray& name)
{
    const auto bytes = [&](const char* key)
    { return QByteArray::fromPercentEncoding(note.value(key).toString().toLatin1()); };
    CBinCopy copy;
    copy.name = name;
    copy.accountId = bytes("account");
    copy.accountName = bytes("accountName");
    copy.serverId = bytes("serverId");
    copy.deletedMs = int64_t(note.value("deleted").toDouble());
    copy.by = note.value("by").toString();
    copy.from = bytes("from");
    copy.subject = bytes("subject");
    copy.date = bytes("date");
    copy.size = int64_t(note.value("size").toDouble());
    copy.partial = note.value("partial").toBool();
    copy.committed = note.value("committed").toBool();
    copy.messageId = bytes("messageId");
    copy.flags = bytes("flags");
    copy.trash = note.value("trash").toString();
    return copy;
}

// The largest note read: a real one is a few hundred bytes.
constexpr qint64 kMostNoteBytes = 64 * 1024;
} // namespace

// The subject is decoded first, since its encoded form could hide characters a file name cannot
// have. "Re: a/b" gives "Re_ a_b.eml". The name is cut to 80 characters, and an empty one, or one
// with a leading dot that would make a hidden file, becomes the translated "message".
QString EmlFileName(const CBinCopy& copy)
{
    QString name = DecodeHeaderText(copy.subject).simplified();
    name.replace(QRegularExpression(R"([/\\:*?"<>|\x00-\x1f])"), "_");
    name = name.left(80).trimmed();
    if (name.isEmpty() || name.startsWith('.'))
        name = QCoreApplication::translate("CMessageBin", "message");
    return name + ".eml";
}

CMessageBin::CMessageBin(QString root) : m_strRoot(std::move(root)) {}

QString CMessageBin::DefaultRoot()
{
    // A relative XDG_DATA_HOME is treated like an unset one; otherwise the bin would move with the
    // working directory.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + "/.local/share";
    return base + "/Mailvane/bin";
}

QString CMessageBin::AccountDir(const QByteArray& accountId) const
{
    // Percent-encoded: no separator reaches the path.
    return m_strRoot + '/' + QString::fromLatin1(QUrl::toPercentEncoding(accountId));
}

bool CMessageBin::MakeAccountDirs(const QString& dir, QString& why)
{
    // Once a session, unless they went since.
    if (m_madeDirs.contains(dir) && QFileInfo::exists(dir + "/tmp"))
        return true;
    // The order matters for permissions: the root is made and closed to others before the folders
    // inside it. The folder is remembered only when all of them succeeded, so a failure is tried
    // again at the next Keep.
    if (!MakeDir(m_strRoot, why) || !MakeDir(dir, why) || !MakeDir(dir + "/tmp", why) ||
        !MakeDir(dir + "/cur", why) || !MakeDir(dir + "/notes", why))
        return false;
    m_madeDirs.insert(dir);
    return true;
}

// Without a trash folder named, Keep would go on to write an empty message file, so such a copy is
// turned away here.
bool CMessageBin::KeepNote(CBinCopy& copy, QString& why)
{
    return !copy.trash.isEmpty() && Keep(copy, {}, why);
}

bool CMessageBin::Keep(CBinCopy& copy, const QByteArray& message, QString& why)
{
    const QString dir = AccountDir(copy.accountId);
    if (!MakeAccountDirs(dir, why))
        return false;
    // A maildir's name: the time, then what makes it this process's own.
    static std::atomic<int> counter{0};
    // For deletedMs 1700000000123, process 4242 and the first copy, the name is
    // "1700000000.M123P4242Q1.mailvane". The counter is shared by all bins in the process, so two
    // copies of the same millisecond still differ.
    copy.name = QByteArray::number(copy.deletedMs / 1000) + ".M" +
                QByteArray::number(copy.deletedMs % 1000) + 'P' +
                QByteArray::number(qint64(::getpid())) + 'Q' + QByteArray::number(++counter) +
                ".mailvane";
    const QString name = QString::fromLatin1(copy.name);
    // The note first: a copy without a note would be one the bin cannot
    // tell of; a note without its copy is dropped when listed. Both have
    // the time it was deleted: the limits read it so.
    const bool sync = m_nBatch == 0;
    // Set before the writing starts, so EndBatch flushes even when a later step of this copy
    // fails.
    if (!sync)
        m_bUnflushed = true;
    if (!WriteDurably(dir + "/tmp", dir + "/notes/" + name + ".json",
                      QJsonDocument(NoteOf(copy)).toJson(QJsonDocument::Compact), sync, why,
                      copy.deletedMs))
        return false;
    if (copy.OnServer())
        return true;
    // ":2," is a maildir's ending for a message with no flags. List, Read, Remove and Prune build
    // the same path, so it must change in all of them together. If this write fails, the note goes
    // too.
    if (!WriteDurably(dir + "/tmp", dir + "/cur/" + name + ":2,", message, sync, why,
                      copy.deletedMs))
    {
        QFile::remove(dir + "/notes/" + name + ".json");
        return false;
    }
    return true;
}

void CMessageBin::BeginBatch()
{
    ++m_nBatch;
}

bool CMessageBin::EndBatch(QString& why)
{
    // Batches may nest: only the outermost end flushes, and only if Keep ran since the last flush.
    // While an inner batch ends, the first test stops the line early and the mark stays set for
    // the outer one.
    if (--m_nBatch > 0 || !std::exchange(m_bUnflushed, false))
        return true;
    // One flush of the file system for every file and folder written:
    // hundreds of fsyncs cost far more, and all must be on disk alike.
    const int fd =
        ::open(QFile::encodeName(m_strRoot).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // syncfs covers the whole file system the root is on, so the files, their times and the
    // renamed folder entries are all included.
    const bool synced = fd >= 0 && ::syncfs(fd) == 0;
    if (!synced)
        why = Said(QT_TRANSLATE_NOOP("CMessageBin", "%1 cannot be written: %2"))
                  .arg(m_strRoot, SystemError());
    if (fd >= 0)
        ::close(fd);
    return synced;
}

bool CMessageBin::MarkCommitted(const std::vector<CBinCopy>& copies, QString& why)
{
    // A line each in the account's journal of commits, all of an account's
    // at once: one write rather than a note rewritten a copy. Not flushed:
    // what a crash loses of it, the next listing settles (its message is
    // gone from the server).
    std::map<QByteArray, QByteArray> lines;
    for (const CBinCopy& copy : copies)
        lines[copy.accountId] += copy.name + '\n';
    // O_APPEND adds to what earlier commits wrote. The open makes the journal but not its folder,
    // which Keep has made for these copies.
    for (const auto& [account, names] : lines)
    {
        const QString path = AccountDir(account) + '/' + kJournal;
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        const bool written = fd >= 0 && ::write(fd, names.constData(), size_t(names.size())) ==
                                            ssize_t(names.size());
        if (!written)
            why = Said(QT_TRANSLATE_NOOP("CMessageBin", "%1 cannot be written: %2"))
                      .arg(path, SystemError());
        if (fd >= 0)
            ::close(fd);
        if (!written)
            return false;
    }
    return true;
}

QSet<QByteArray> CMessageBin::CommittedIn(const QString& accountDir)
{
    QFile journal(accountDir + '/' + kJournal);
    if (!journal.open(QIODevice::ReadOnly))
        return {};
    // The last line break leaves an empty name at the end of the split, so the set may hold one;
    // Prune skips it.
    const QList<QByteArray> names = journal.readAll().split('\n');
    return QSet<QByteArray>(names.begin(), names.end());
}

std::vector<CBinCopy> CMessageBin::List() const
{
    std::vector<CBinCopy> copies;
    const QDir root(m_strRoot);
    for (const QString& account : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    {
        const QString dir = root.filePath(account);
        const QDir notes(dir + "/notes");
        const QSet<QByteArray> committed = CommittedIn(dir);
        // A note that is too large, unreadable or no JSON object is passed over, so one damaged
        // file does not hide the rest.
        for (const QFileInfo& info : notes.entryInfoList({"*.json"}, QDir::Files))
        {
            // completeBaseName takes off only the last suffix: "….mailvane.json" gives
            // "….mailvane", the name Keep chose.
            const QByteArray name = info.completeBaseName().toLatin1();
            if (info.size() > kMostNoteBytes)
                continue;
            QFile file(info.filePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QJsonDocument note = QJsonDocument::fromJson(file.readAll());
            if (!note.isObject())
                continue;
            CBinCopy copy = CopyOf(note.object(), name);
            // A note whose copy is gone tells of nothing the bin has.
            if (!copy.OnServer() && !QFile::exists(dir + "/cur/" + name + ":2,"))
                continue;
            copies.push_back(std::move(copy));
            // Keep's note usually predates the commit, so the journal can turn committed on, but
            // never off.
            copies.back().committed |= committed.contains(name);
        }
    }
    // Prune relies on the oldest coming first; the name settles equal times, so the order is the
    // same at each listing.
    std::sort(copies.begin(), copies.end(),
              [](const CBinCopy& a, const CBinCopy& b)
              { return a.deletedMs != b.deletedMs ? a.deletedMs < b.deletedMs : a.name < b.name; });
    return copies;
}

QByteArray CMessageBin::Read(const CBinCopy& copy) const
{
    QFile file(AccountDir(copy.accountId) + "/cur/" + QString::fromLatin1(copy.name) + ":2,");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool CMessageBin::Remove(const CBinCopy& copy)
{
    const QString dir = AccountDir(copy.accountId);
    const QString name = QString::fromLatin1(copy.name);
    // The message goes before its note: if this stops halfway, a note is left that List ignores.
    // Both are tried, and the result is that of the file which matters: the note for a copy on the
    // server, the message otherwise.
    const bool gone = QFile::remove(dir + "/cur/" + name + ":2,");
    const bool forgotten = QFile::remove(dir + "/notes/" + name + ".json");
    return copy.OnServer() ? forgotten : gone;
}

int CMessageBin::Prune(const CBinLimits& limits, int64_t nowMs)
{
    // The cast comes before the multiplication because 30 days are 2,592,000,000 ms, more than a
    // 32-bit int holds.
    const int64_t oldest = nowMs - int64_t(limits.keepDays) * 24 * 3600 * 1000;
    // The files' sizes and times first, without reading a note: a copy and
    // its note have the time it was deleted, so a bin within its limits by
    // these needs nothing more (the usual case after a commit).
    const QDir root(m_strRoot);
    const QStringList accounts = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    int64_t total = 0;
    // Starts at now, so a bin without notes has nothing old in it.
    int64_t earliest = nowMs;
    bool longJournal = false;
    for (const QString& account : accounts)
    {
        const QString dir = root.filePath(account);
        for (const QFileInfo& file : QDir(dir + "/cur").entryInfoList(QDir::Files))
            total += file.size();
        for (const QFileInfo& note : QDir(dir + "/notes").entryInfoList(QDir::Files))
            earliest = std::min<int64_t>(earliest, note.lastModified().toMSecsSinceEpoch());
        longJournal = longJournal || QFileInfo(dir + '/' + kJournal).size() > kLongJournalBytes;
    }
    // A day's margin for a clock set back since.
    if (total <= limits.mostBytes && earliest - 24 * 3600 * 1000 >= oldest && !longJournal)
        return 0;

    std::vector<CBinCopy> copies = List();
    // Counted afresh over the listed copies, with sizes in the same order as copies so that one
    // index serves both. A copy on the server has no file here and adds 0 bytes.
    total = 0;
    std::vector<int64_t> sizes;
    for (const CBinCopy& copy : copies)
    {
        const QFileInfo file(AccountDir(copy.accountId) + "/cur/" + QString::fromLatin1(copy.name) +
                             ":2,");
        sizes.push_back(file.size());
        total += file.size();
    }
    int removed = 0;
    for (size_t i = 0; i < copies.size(); ++i)
    {
        // Stops at the first copy young enough once the total fits, as all later ones are younger.
        // With a limit of 500 MB and copies of 300, 150 and 200 MB, oldest first, the 300 goes and
        // 350 stay.
        if (copies[i].deletedMs >= oldest && total <= limits.mostBytes)
            break;
        if (Remove(copies[i]))
            ++removed;
        total -= sizes[i];
    }
    // The journals name only the copies still kept.
    for (const QString& account : accounts)
    {
        const QString dir = root.filePath(account);
        const QSet<QByteArray> committed = CommittedIn(dir);
        QByteArray kept;
        // A name stays while its note exists. Dropping it sooner would make List show a committed
        // copy as not deleted.
        for (const QByteArray& name : committed)
            if (!name.isEmpty() && QFile::exists(dir + "/notes/" + name + ".json"))
                kept += name + '\n';
        QString why;
        if (!committed.isEmpty())
            WriteDurably(dir + "/tmp", dir + '/' + kJournal, kept, false, why);
    }
    return removed;
}

QByteArray CMessageBin::ListingText() const
{
    QByteArray text;
    // One line each, whatever a value holds.
    const auto field = [](QString value)
    { return value.replace('\t', ' ').replace('\n', ' ').replace('\r', ' ').toUtf8(); };
    for (const CBinCopy& copy : List())
    {
        // The order decides: a copy whose commit did not go out is "not deleted" even if partial
        // or meant for the Trash.
        const QString state =
            !copy.committed   ? Said(QT_TRANSLATE_NOOP("CMessageBin", "not deleted"))
            : copy.OnServer() ? Said(QT_TRANSLATE_NOOP("CMessageBin", "in the server's Trash"))
            : copy.partial    ? Said(QT_TRANSLATE_NOOP("CMessageBin", "partial"))
                              : Said(QT_TRANSLATE_NOOP("CMessageBin", "deleted"));
        text += QDateTime::fromMSecsSinceEpoch(copy.deletedMs).toString(Qt::ISODate).toUtf8() +
                '\t' + field(QString::fromUtf8(copy.accountName)) + '\t' +
                field(DecodeHeaderText(copy.from)) + '\t' + field(DecodeHeaderText(copy.subject)) +
                '\t' + QByteArray::number(qint64(copy.size)) + '\t' + field(copy.by) + '\t' +
                field(state) + '\n';
    }
    return text;
}
