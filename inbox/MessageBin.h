#pragma once

// The bin: a copy of every message a commit is about to delete, kept on
// disk before the commit goes out, so that nothing deleted is lost. A
// maildir per account under $XDG_DATA_HOME/Mailvane/bin/ (owner-only); each
// copy has a note beside it of what the ledger knew (the account, the
// server's id, when and by whom it was deleted, its header values for the
// list) and whether the commit that deleted it went out (there, or in the
// account's journal of commits beside them).
#include <QByteArray>
#include <QSet>
#include <QString>
#include <cstdint>
#include <vector>

struct CBinCopy
{
    QByteArray name;                // the copy's file name, its key in the bin
    QByteArray accountId;           // the account's stable id
    QByteArray accountName;         // as the user knew it then
    QByteArray serverId;            // UIDL, or UIDVALIDITY.UID; empty when the server gave none
    int64_t deletedMs = 0;          // when it was kept, ms since the epoch (UTC)
    QString by;                     // "you", or the rule's words
    QByteArray from, subject, date; // the header values as sent
    int64_t size = 0;               // of the message on the server
    bool partial = false;           // only its header and first lines were kept
    bool committed = false;         // the commit that deleted it went out
    QByteArray messageId;           // its Message-ID, where it has one
    QByteArray flags;               // IMAP's flags it had ("\\Flagged"), to restore
    // Not empty: no copy is kept here, the server moved the message to
    // this folder (its Trash) and holds it there.
    QString trash;
    bool OnServer() const { return !trash.isEmpty(); }
};

// How much the bin keeps: the settings file's [Bin] values, these by default.
struct CBinLimits
{
    int keepDays = 30;
    int64_t mostBytes = 500LL * 1024 * 1024;
    int64_t mostMessageBytes = 25LL * 1024 * 1024;
    // A larger message keeps its header and this many lines.
    uint32_t partialLines = 200;
};

// A file name for the copy as an .eml file: its subject, without what a
// file name cannot hold.
QString EmlFileName(const CBinCopy& copy);

class CMessageBin
{
public:
    // root: where the accounts' maildirs are (DefaultRoot()).
    explicit CMessageBin(QString root = DefaultRoot());
    // $XDG_DATA_HOME/Mailvane/bin (~/.local/share when it is not set).
    static QString DefaultRoot();

    // Keeps message (its bytes as the server sent them, CR LF line ends)
    // with its note, flushed to disk (the file and its folder) before this
    // returns; copy.name is filled in. False with why (in words) when it
    // could not be kept whole.
    bool Keep(CBinCopy& copy, const QByteArray& message, QString& why);
    // Keeps the note alone of a message its server keeps in its Trash
    // (copy.trash), as Keep does; copy.name is filled in.
    bool KeepNote(CBinCopy& copy, QString& why);
    // Between these, Keep leaves the flush to EndBatch,
    // which flushes everything written at once and only then returns
    // (false with why when that failed): the copies of one commit are on
    // disk together before it goes out.
    void BeginBatch();
    bool EndBatch(QString& why);
    // The commit that deleted these went out; false with why. Not flushed
    // to disk: what a crash loses of it, the next listing settles.
    bool MarkCommitted(const std::vector<CBinCopy>& copies, QString& why);
    // Every copy, oldest first.
    std::vector<CBinCopy> List() const;
    // A copy's bytes; empty when it is gone or kept on the server.
    QByteArray Read(const CBinCopy& copy) const;
    bool Remove(const CBinCopy& copy);
    // Removes the oldest copies until the limits hold; how many went.
    int Prune(const CBinLimits& limits, int64_t nowMs);

    // What mailvane --bin prints: a line per copy, tab-separated: when it
    // was deleted (local time), the account, From and Subject decoded, the
    // size, by whom, and "deleted", "not deleted" (its commit did not go
    // out) or "partial".
    QByteArray ListingText() const;

private:
    QString AccountDir(const QByteArray& accountId) const;
    // An account's maildir and its note folder, made owner-only.
    bool MakeAccountDirs(const QString& dir, QString& why);
    // The names of the copies an account's journal notes as committed.
    static QSet<QByteArray> CommittedIn(const QString& accountDir);
    static constexpr char kJournal[] = "committed";
    // A journal this long is cut down to the copies still kept.
    static constexpr qint64 kLongJournalBytes = 64 * 1024;
    QString m_strRoot;
    int m_nBatch = 0;
    // The accounts' folders made by this bin.
    QSet<QString> m_madeDirs;
    // Something of the batch waits for its flush.
    bool m_bUnflushed = false;
};
