#pragma once

#include "inbox/MailSession.h"

#include <QByteArrayList>
#include <memory>
#include <unordered_map>
#include <vector>

class CImapSession;
struct CImapResponse;

// The mail session on IMAP: each command of IMailSession as the IMAP
// commands that do it, on a CImapSession. The mailbox is looked into with
// EXAMINE, so nothing the server holds changes (no \Seen, no \Recent)
// until the commit, which alone SELECTs it: the marked messages move to
// the server's Trash where it can, else they are expunged by their UIDs.
// A message's number is its place in the session's listing, kept for the
// whole session; its UID stands behind it.
class CImapMailbox : public IMailSession
{
public:
    // session: logged in. mailbox: the folder to look into (empty: INBOX).
    CImapMailbox(std::unique_ptr<CImapSession> session, const QByteArray& mailbox);
    ~CImapMailbox() override;

    bool IsOpen() const override;
    const LoginOutcome& Outcome() const override;
    QByteArray LastStatus() const override;
    QByteArray TakeTranscript() override;

    bool List(CMessageList& messages) override;
    bool Status() override;
    bool MessageId(uint32_t number) override;
    bool UniqueIds(std::vector<QByteArray>& ids, int& malformed) override;
    bool MailboxStamp(QByteArray& stamp, int& messages) override;
    void Mark(const std::vector<uint32_t>& numbers, const std::function<void(int, bool)>& marked,
              const std::function<bool()>& goOn) override;
    bool UnmarkAll() override;
    void ReadHeaders(const std::vector<uint32_t>& numbers,
                     const std::function<void(int, bool, const CHeaderBlock&)>& read,
                     const std::function<bool()>& goOn) override;
    void AlsoReadFields(const QByteArrayList& names) override;
    bool Fetch(uint32_t number, uint32_t lines, qsizetype answerLimit, QByteArray& message,
               bool& whole, QByteArray& refusal) override;
    bool Top(uint32_t number, uint32_t lines, QByteArray& exchange) override;
    bool KeepAlive() override;
    bool WaitForNews() override;
    bool NewsWaiting() override;
    bool Arrived() override;
    int ListNew(CMessageList& messages) override;
    QString CommitCaution() override;
    bool CommitKeepsCopies() override;
    QString TrashFolder() override;
    bool ReadFromTrash(const QByteArray& messageId, QByteArray& message) override;
    bool RestoreFromTrash(const QByteArray& messageId) override;
    bool Append(const QByteArray& message, int64_t receivedMs, const QByteArray& flags) override;
    void Retrieve(const std::vector<uint32_t>& numbers, uint32_t lines, qsizetype answerLimit,
                  const RetrievedFn& got) override;
    bool Commit() override;

    // The most UIDs one command of Details names.
    static constexpr int kHeaderBatch = 250;
    // The preview's bytes for a number of lines: the header's room, then a
    // line's room for each.
    static constexpr qsizetype kHeaderRoom = 16 * 1024;
    static constexpr qsizetype kLineRoom = 128;
    // What one message's header (or its header fields) may take.
    static constexpr qsizetype kHeaderAnswerLimit = 32 * 1024 * 1024;
    // The largest message read back out of Trash.
    static constexpr qsizetype kMostTrashMessage = 256 * 1024 * 1024;

private:
    // A note of the mailbox's own for the log (context CImapMailbox).
    static QByteArray Said(const char* text, std::initializer_list<QByteArrayView> args = {});
    // EXAMINE (or SELECT, to commit) of the mailbox; false when refused.
    bool Open(bool forCommit);
    // The folders the server names for deleted mail and for junk (RFC
    // 6154, empty when it names none), once a session.
    void FindFolders();
    // Appends the listing's records for the UIDs from first on; the count.
    int ListFrom(uint32_t firstUid, CMessageList& messages);
    // Notes what an untagged answer tells of the mailbox (EXISTS, EXPUNGE).
    void Notice(const CImapResponse& response);
    bool IsMarked(uint32_t uid) const;
    bool CanMoveToTrash() const;
    // The quiet UID FETCH of one message's BODY[] (or a part of it): its
    // bytes into message, came when they did; whether the answer was OK.
    bool FetchBody(const QByteArray& command, uint32_t uid, qsizetype answerLimit,
                   QByteArray& message, bool& came);
    // The UID of the newest message with this Message-ID in Trash, which
    // is EXAMINEd (or SELECTed); 0 with the reason kept when none.
    uint32_t FindInTrash(const QByteArray& messageId, bool select);
    // Drops the exchanges that are not for the log (while the session is
    // open: the failure of a closed one is).
    void DropExchanges();
    // The UID behind a number; 0 for none.
    uint32_t UidOf(uint32_t number) const;

    std::unique_ptr<CImapSession> m_pSession;
    QByteArray m_strMailbox; // as the commands carry it
    QByteArray m_strMailboxName;
    QByteArray m_strTrash;
    QByteArray m_strJunk;
    bool m_bFoldersFound = false;
    // The listing's UIDs by number - 1, for the whole session.
    std::vector<uint32_t> m_uids;
    // Which numbers those UIDs have (only for a listing after the first).
    std::unordered_map<uint32_t, uint32_t> m_numbers;
    uint32_t m_nUidValidity = 0;
    // The UIDVALIDITY the marks were made under, and their UIDs.
    uint32_t m_nMarkValidity = 0;
    std::vector<uint32_t> m_marked;
    // How many messages the server said the mailbox holds, and the
    // highest UID listed.
    uint32_t m_nExists = 0;
    uint32_t m_nHighestUid = 0;
    // Why the commit failed, which the LOGOUT after it does not change.
    QByteArray m_strCommitFailure;
    // Whether the server told of new messages since the last listing.
    bool m_bArrived = false;
    // The server refused IDLE once: not asked again this session.
    bool m_bIdleRefused = false;
    // What AlsoReadFields named, as HEADER.FIELDS takes it: " NAME" each.
    QByteArray m_strAlsoFields;
};
