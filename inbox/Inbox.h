#pragma once

#include "inbox/DeletionLedger.h"
#include "inbox/InboxHost.h"
#include "inbox/MessageBin.h"
#include "inbox/RuleBook.h"
#include "mailbox/Rules.h"
#include "oauth/OAuthSignIn.h"
#include "setup/AccountSetup.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class CMessageInfo;
class CMessageList;
struct CMessagePreview;
class IMailSession;
class CSettings;

// A session's life, without a window: the login and its decisions (the
// method, the certificate and plaintext questions, the OAuth 2.0 tokens),
// the commands on the mailbox and its messages, the deletions the server
// holds, the keep-alive and the commit at Disconnect. It works on the
// settings and the records its window owns, and asks the window through
// IInboxHost. Every command ends with its transcript in the window's log;
// a connection that failed ends the session there.
class CInbox
{
public:
    CInbox(CSettings& settings, CMessageList& messages, IInboxHost& host);
    ~CInbox();
    CInbox(const CInbox&) = delete;
    CInbox& operator=(const CInbox&) = delete;

    // For tests, which cannot wait minutes.
    void SetBudget(int ms) { m_nBudgetMs = ms; }

    bool IsConnected() const { return m_bConnected; }
    // Whether a command waits for the server now.
    bool IsBusy() const { return m_nCommandDepth > 0; }
    // The server's last status line, or why the session failed: what the
    // last command came to, in words.
    QByteArray LastStatus() const;
    // Messages the server will delete when the session ends.
    int PendingDeletions() const { return m_ledger.Pending(); }

    // The secrets the desktop's keyring holds, read once the window shows;
    // false when one could not be read, or an automatic login would have
    // no password (the log says why, and so does said), so that no login
    // goes out without it.
    bool ReadSavedSecrets(QByteArray* said = nullptr);
    // Another account's tokens are not this one's.
    void ForgetTokens() { m_signIn.Forget(); }
    COAuthSignIn& SignIn() { return m_signIn; }
    // Makes another account the current one, disconnecting first (with
    // the commit question when deletions are pending); false when the user
    // chose to keep the session. Its saved secrets are read by
    // ReadSavedSecrets after.
    bool SwitchAccount(int index);
    // A new account, made the current one after disconnecting; its index,
    // or -1 when the user chose to keep the session.
    int NewAccount();

    // An address's settings, for Connect's Find: the providers' table, the
    // autoconfig sources and the SRV records the settings name.
    static CFoundSettings FindAccountSettings(const QByteArray& address);

    // Connects and logs in with the settings' choices, asking what the
    // login needs asked; true when logged in.
    bool Connect();
    // LIST into the records, which are emptied first.
    void List();
    void Status();
    void MessageId(int number);
    // DELE for each record given (of several, the marked ones are left
    // out); false when there was nothing to send.
    bool Delete(std::vector<CMessageInfo*> records);
    void Reset();
    // The message as a person reads it (FetchPreview), then TOP of the
    // given lines; then show(answer, preview) while no exchange is under
    // way (keep-alive ticks run at once). The preview's exchanges are
    // dropped, as Details' are; the TOP exchange reaches the log.
    void Top(const CMessageInfo& record, uint32_t lines,
             const std::function<void(const QByteArray&, const CMessagePreview&)>& show);
    // The same reads for a viewer that is open already (it goes to another
    // message): false when the session is over.
    bool Read(const CMessageInfo& record, uint32_t lines, QByteArray& exchange,
              CMessagePreview& preview);
    // The most of a message a preview fetches.
    static constexpr qsizetype kPreviewBudget = 256 * 1024;
    // TOP n 1 for every record, into its header values; then the rules.
    void Details();
    // TOP n 1 for these records alone, into their header values.
    void ReadHeaders(std::vector<CMessageInfo*> records);
    // UIDL: every message's unique id by its number (ids[n - 1]; empty
    // where the answer gave none); false when it failed. malformed counts
    // the answer's lines that were no "n id" line of RFC 1939.
    bool UniqueIds(std::vector<QByteArray>& ids, int& malformed);
    // The rules the settings keep, read again (after the user changed them).
    void ReloadRules();
    // The rules changed: read again, the marks they made judged again
    // (one no rule makes any more goes, and the log says how many), and
    // what they mark now marked.
    void RulesChanged();
    const std::vector<CRule>& Rules() const { return m_ruleBook.Rules(); }
    CRuleBook& RuleBook() { return m_ruleBook; }
    // What could not be read of the stored rules, a line each.
    const QStringList& RuleProblems() const { return m_ruleBook.Problems(); }
    // Marks for deletion the records the rules mark and no Keep rule keeps,
    // pipelined as Delete sends them, and says in the log how many; after a
    // listing, without the headers, only the rules on size judge. List and
    // Details run it themselves. Only these records when given. The number
    // marked.
    int ApplyRules(const std::vector<CMessageInfo*>* only = nullptr);
    // The rule that marked the record, while it stays marked; -1 for none.
    int MarkingRule(const CMessageInfo& record) const;

    // The keep-alive tick: NOOP now, or after the command under way.
    void KeepAlive();
    // The messages the server told of since the listing, appended to the
    // list (with their headers when Details ran), the rules applied.
    void ListArrivals();
    // Before the commit: a copy of each marked message in the bin (the
    // ones kept into kept); false when one could not be kept and the user
    // would not delete without it.
    bool KeepCopies(std::vector<CBinCopy>& kept);
    // After the session's first listing: the bin's copies whose commit it
    // never saw are noted as deleted when the server lists them no more,
    // and dropped when it still has them.
    void ReconcileBin();
    // Between the user's commands (the window calls it every few
    // seconds): what the server told of meanwhile joins the list, and the
    // session waits for more (IMAP's IDLE), where the server can.
    void Idle();
    // QUIT, which commits the deletions, after the user agreed to them and
    // a copy of each is in the bin; false when the user chose to keep the
    // session.
    bool Disconnect();
    // Where the copies go (a test's own place, say).
    void SetBin(CMessageBin bin) { m_bin = std::move(bin); }
    // Whether the last Disconnect's commit was accepted by the server.
    bool Committed() const { return m_bCommitted; }
    // The session's stamp of the mailbox and its count
    // (IMailSession::MailboxStamp); false where there is none.
    bool MailboxStamp(QByteArray& stamp, int& messages);

private:
    // A message to mark: its number, its record when listed, who marks it.
    struct CDeletion
    {
        uint32_t number;
        CMessageInfo* record;
        CDeletionMark mark;
    };
    // DELE for each, pipelined when the server can; the number the server
    // accepted, -1 when nothing went out.
    int SendDeletions(const std::vector<CDeletion>& deletions);
    // Unmarks the rules' marks that no rule makes any more; how many.
    int RejudgeRuleMarks();

    // The bin (InboxBin.cpp). The settings' limits, read again.
    void ReadBinLimits();
    // A copy's note for the bin, of the message's own bytes.
    CBinCopy NewBinCopy(const CDeletionMark& mark, const QByteArray& serverId,
                        const QByteArray& message, bool partial, int64_t nowMs) const;
    // KeepCopies' copies of the marked messages without one (whole or
    // partial), read at the commit.
    void CopyAtCommit(const std::vector<std::pair<uint32_t, CDeletionMark>>& marks,
                      const std::vector<std::pair<uint32_t, CDeletionMark>>& whole,
                      const std::vector<std::pair<uint32_t, CDeletionMark>>& partial,
                      const std::unordered_map<uint32_t, CMessageInfo*>& records, int64_t now,
                      std::vector<CBinCopy>& kept, QStringList& failures);
    // The lines kept of a message of this size: 0 for all of it.
    uint32_t BinLinesOf(int64_t size) const;
    // The notes of what the commit moves to the server's Trash, into kept.
    void NoteTrashCopies(std::vector<CBinCopy>& kept);
    // The copies kept as the marks went out are flushed to disk; false
    // with why when that failed.
    bool FlushMarkCopies(QString& why);
    // Takes the copies kept as the marks went out out of the bin (the
    // marks were taken back).
    void DropMarkCopies();

    // The shape of every command: false when not connected; otherwise the
    // command counts as under way until End, which hands the transcript to
    // the log (when asked) and ends the session if the connection failed.
    bool Begin();
    void End(bool flush = true);
    void Flush();
    void Drop();
    // TOP n L with L raised until the message's readable text is complete,
    // the whole message is read, or the answer reaches kPreviewBudget.
    CMessagePreview FetchPreview(const CMessageInfo& record);
    // What Top and Read show: the preview, then TOP of the given lines;
    // false when the session ended before the TOP.
    bool ReadForViewer(const CMessageInfo& record, uint32_t lines, QByteArray& exchange,
                       CMessagePreview& preview);

    // The login (InboxLogin.cpp).
    void OpenSession();
    bool LoggedIn() const;
    bool RenewAccessToken(COAuthSignIn::Source source);
    bool TrustRefusedCertificate();
    bool SendUnprotected();
    // Whether Automatic may log in with less than the server offered
    // before; the user's yes is remembered.
    bool AcceptWeakerLogin();

    // The current account as the rules know it: its name and its id.
    CRuleAccount RuleAccount() const;

    CSettings& m_settings;
    CMessageList& m_messages;
    IInboxHost& m_host;
    std::unique_ptr<IMailSession> m_pSession;
    // LastStatus of the session that went.
    QByteArray m_strLastStatus;
    void EndSession();
    COAuthSignIn m_signIn;
    bool m_bConnected = false;
    CDeletionLedger m_ledger;
    CMessageBin m_bin;
    CBinLimits m_binLimits;
    // The copies kept as the session's marks went out (a server that holds
    // the marks), by message number; written, flushed before the commit.
    std::unordered_map<uint32_t, CBinCopy> m_markCopies;
    bool m_bMarkCopiesUnflushed = false;
    bool m_bBinToReconcile = false;
    bool m_bCommitted = false;
    int m_nCommandDepth = 0;
    bool m_bKeepAliveDue = false;
    int m_nBudgetMs;
    CRuleBook m_ruleBook;
};
