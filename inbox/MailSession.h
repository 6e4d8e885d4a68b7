#pragma once

// What a mail protocol gives the inbox: a logged-in session on one
// mailbox, its commands on the messages, and what it said on the wire for
// the log. Every command returns its result as a value; the transcript is
// only for the log, and nothing reads a command's result out of it. POP3
// (Pop3Mailbox) and IMAP (ImapMailbox) are such sessions; no window knows
// which one it talks to.
#include "mailbox/HeaderBlock.h"
#include "platform/net/MailLogin.h" // the login's outcome and its vocabulary

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CMessageList;
class CSettings;

// Every answer must be complete this long after its read began.
inline constexpr int kMailBudgetMs = 120000;

class IMailSession
{
public:
    virtual ~IMailSession() = default;

    // False once the connection failed or the server went away.
    virtual bool IsOpen() const = 0;
    virtual const LoginOutcome& Outcome() const = 0;
    // The server's last status line, or why the session failed.
    virtual QByteArray LastStatus() const = 0;
    // What was said on the wire since the last take, for the log.
    virtual QByteArray TakeTranscript() = 0;

    // The messages, each with its number and size, appended to messages.
    virtual bool List(CMessageList& messages) = 0;
    // The mailbox's count and size (for the log).
    virtual bool Status() = 0;
    // One message's unique id (for the log).
    virtual bool MessageId(uint32_t number) = 0;
    // Every message's unique id by its number (ids[n - 1], which the
    // caller sized); malformed counts the lines of the answer that gave
    // none.
    virtual bool UniqueIds(std::vector<QByteArray>& ids, int& malformed) = 0;
    // Marks each message for deletion, ahead of the answers where the
    // server takes that; marked(i, accepted) after each answer. goOn() is
    // asked before each goes out.
    virtual void Mark(const std::vector<uint32_t>& numbers,
                      const std::function<void(int, bool)>& marked,
                      const std::function<bool()>& goOn) = 0;
    // Marks each message as Mark does, where the marks are on the server
    // (MarksOnServer), each one read for the bin first in the same
    // pipeline: its unique id, then the message as Retrieve reads it
    // (whole, or its header and lines[i] lines where that is not 0), then
    // its mark. copied(i, positive, id, message, refusal) after the copy's
    // answer, marked(i, accepted) after the mark's. A session whose marks
    // wait for the commit marks without copies.
    virtual void
    MarkWithCopies(const std::vector<uint32_t>& numbers, const std::vector<uint32_t>& /*lines*/,
                   qsizetype /*answerLimit*/,
                   const std::function<void(int, bool, const QByteArray&, const QByteArray&,
                                            const QByteArray&)>& /*copied*/,
                   const std::function<void(int, bool)>& marked, const std::function<bool()>& goOn)
    {
        Mark(numbers, marked, goOn);
    }
    // A stamp of the mailbox that changes whenever a message arrives, and
    // its count, without listing it (IMAP: UIDVALIDITY and UIDNEXT by
    // STATUS); false where the protocol has none.
    virtual bool MailboxStamp(QByteArray&, int&) { return false; }
    // Header fields ReadHeaders reads besides those Details shows (what
    // rules look at by name), where a session reads fields by name.
    virtual void AlsoReadFields(const QByteArrayList&) {}
    // Takes back every mark of the session.
    virtual bool UnmarkAll() = 0;
    // Each message's header block, every field by name: read(i, positive,
    // block) after each answer, ahead of the answers where the server
    // takes that; the block is good during the call. These exchanges do
    // not reach the log unless the connection failed.
    virtual void ReadHeaders(const std::vector<uint32_t>& numbers,
                             const std::function<void(int, bool, const CHeaderBlock&)>& read,
                             const std::function<bool()>& goOn) = 0;
    // The message's header and its first lines of body (a server that
    // counts bytes: about as many bytes as that many lines take), at most
    // about answerLimit bytes, into message, and whether that is the whole
    // message; the server's refusal, when it refused, into refusal. Not
    // for the log.
    virtual bool Fetch(uint32_t number, uint32_t lines, qsizetype answerLimit, QByteArray& message,
                       bool& whole, QByteArray& refusal) = 0;
    // Each message for the bin: whole (lines 0) or its header and first
    // lines, each answer at most answerLimit bytes; got(i, positive,
    // message, refusal, flags) after each, the message's bytes as the
    // server sent them and the flags it had (IMAP's, "\\Flagged $Work";
    // empty where there are none). Not for the log. A session that cannot
    // gets none positive.
    using RetrievedFn =
        std::function<void(int, bool, const QByteArray&, const QByteArray&, const QByteArray&)>;
    virtual void Retrieve(const std::vector<uint32_t>& numbers, uint32_t /*lines*/,
                          qsizetype /*answerLimit*/, const RetrievedFn& got)
    {
        for (size_t i = 0; i < numbers.size(); ++i)
            got(int(i), false, {}, "-", {});
    }
    // The user's look at the first lines of a message, for the log; the
    // exchange as it went, for the viewer's page of the server's words.
    virtual bool Top(uint32_t number, uint32_t lines, QByteArray& exchange) = 0;
    // Keeps the connection alive.
    virtual bool KeepAlive() = 0;
    // While the window waits for its user: the session waits for the
    // server's news meanwhile (IMAP's IDLE), where the server can; true
    // when it does. Any command ends the waiting.
    virtual bool WaitForNews() { return false; }
    // Whether the server has told of news since, without waiting.
    virtual bool NewsWaiting() { return false; }
    // Whether the server told of messages that arrived since the listing
    // (what it sent meanwhile is read, which ends any waiting).
    virtual bool Arrived() { return false; }
    // Those messages, appended to messages; how many. A server that tells
    // nothing of the kind gets none.
    virtual int ListNew(CMessageList&) { return 0; }
    // Puts a message (its bytes as a server sent them) into the mailbox,
    // with the date it was received (ms since the epoch; 0: now) and its
    // flags (as Retrieve gave them); false with the server's words in
    // LastStatus where it refused or cannot.
    virtual bool Append(const QByteArray& /*message*/, int64_t /*receivedMs*/,
                        const QByteArray& /*flags*/)
    {
        return false;
    }
    // Whether a mark reaches the server at once (POP3's DELE), so that a
    // marked message can be read again only after UnmarkAll.
    virtual bool MarksOnServer() { return false; }
    // Whether the commit itself keeps what it deletes where the user can
    // take it back (IMAP's move to Trash): the bin needs no copy then.
    virtual bool CommitKeepsCopies() { return false; }
    // The folder the commit moves the marked messages to (decoded), where
    // CommitKeepsCopies.
    virtual QString TrashFolder() { return {}; }
    // The message with this Message-ID in that folder (the newest of
    // several): its bytes into message, or it is moved back into the
    // session's mailbox. False with the reason in LastStatus. After
    // either the session is good for nothing but its end.
    virtual bool ReadFromTrash(const QByteArray& /*messageId*/, QByteArray& /*message*/)
    {
        return false;
    }
    virtual bool RestoreFromTrash(const QByteArray& /*messageId*/) { return false; }
    // What the question before the commit must add, when the commit would
    // do more than remove the marked messages; empty when it would not.
    virtual QString CommitCaution() { return {}; }
    // Ends the session, committing the marks.
    virtual bool Commit() = 0;
};

// A session logged in to the current account of settings (POP3 or IMAP,
// as the account says), with
// what the login needs: the OAuth 2.0 access token, the strongest method
// the server offered before.
std::unique_ptr<IMailSession> OpenMailSession(const CSettings& settings,
                                              const QByteArray& accessToken, Auth strongest,
                                              int budgetMs);

// What a person reads beside the server's answer: "4 messages, 723 bytes in
// all" (bytes -1: not told), "Message 4's unique id is 000000046b3aec44".
QByteArray StatusInWords(qint64 messages, qint64 bytes);
QByteArray UniqueIdInWords(uint32_t number, const QByteArray& id);
// Why a login to server failed, in one sentence that names the server;
// empty when it did not fail (logged in) or a question the user answered
// ended it (a certificate, no encryption, a weaker login).
QString LoginFailureInWords(const LoginOutcome& outcome, const QByteArray& server, uint32_t port,
                            const QByteArray& user, int budgetMs);
