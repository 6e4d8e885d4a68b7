#pragma once

// One client connection to an IMAP server (RFC 9051, RFC 3501): TLS from
// the start or by STARTTLS, the certificate's verdict, the login, then
// commands, each a value, whose answers the reader reads
// (CImapResponseReader) within a time budget and a size limit. Every
// command sent (as its shown text, the password never) and every answer's
// first line goes into the transcript, for the log.
#include "imap/ImapProtocol.h"
#include "imap/ImapResponse.h"
#include "platform/net/MailLogin.h"

#include <QByteArray>
#include <QByteArrayList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CLineTransport;
class ISaslClient;

class CImapSession
{
public:
    // Every answer must be complete this long after its read began.
    static constexpr int kDefaultBudgetMs = 120000;
    // At most this many bytes of commands go ahead of their answers.
    static constexpr qsizetype kPipelineWindowBytes = 16 * 1024;

    // Connects and reads the greeting, nothing more; IsOpen() tells
    // whether it came.
    CImapSession(const QByteArray& server, uint32_t port, int budgetMs = kDefaultBudgetMs);
    // Connects, secures the connection as security says and logs in;
    // Outcome() says how that ended, the transcript why.
    CImapSession(const QByteArray& server, uint32_t port, const QByteArray& user,
                 const QByteArray& password, int budgetMs, const CSecurity& security);
    ~CImapSession();
    CImapSession(const CImapSession&) = delete;
    CImapSession& operator=(const CImapSession&) = delete;

    bool IsOpen() const { return m_bOpen; }
    const LoginOutcome& Outcome() const { return m_outcome; }
    const CImapResponse& Greeting() const { return m_greeting; }

    // Called with each untagged answer as it is read; it may take the
    // answer's values.
    using UntaggedSink = std::function<void(CImapResponse&)>;

    // Sends command under a new tag and reads the answers up to its tagged
    // one; true when that says OK. The untagged answers on the way are kept
    // until the next command, or given to sink.
    bool Exchange(const CImapCommand& command);
    bool Exchange(const CImapCommand& command, const UntaggedSink& sink,
                  const CImapResponseReader::Take& take = {});
    const std::vector<CImapResponse>& Untagged() const { return m_untagged; }
    // Sends count commands ahead of their answers, at most
    // kPipelineWindowBytes of them unanswered, and reads every answer:
    // command(i) gives command i; the untagged answers go to sink as they
    // come; answered(i, ok) follows the tagged answer to command i. more()
    // is asked before each command goes out. Ends early when the session
    // closes.
    void Pipeline(int count, const std::function<CImapCommand(int)>& command,
                  const UntaggedSink& sink, const std::function<void(int, bool)>& answered,
                  const std::function<bool()>& more);
    // STARTTLS (RFC 9051 6.2.1), then the handshake, the certificate
    // checked for host, or the one the user trusted for host and port;
    // false when the server refused it (the session goes
    // on in the clear) or when anything failed (the session is closed, the
    // transcript says why). Bytes the server sends after its OK and before
    // the handshake are refused, never read as answers after it (the
    // injection of CVE-2021-22947).
    bool StartTls(const QByteArray& host, uint32_t port, const QByteArray& trusted = {});
    // The last tagged answer (or the greeting).
    const CImapResponse& Tagged() const { return m_tagged; }
    // The last tagged answer's line without its tag, or the note of why the
    // session failed when that came after it.
    const QByteArray& LastStatus() const { return m_strLastStatus; }

    // Every untagged answer, as it is read, before any sink has it: for
    // what the server tells of the mailbox at any time (EXISTS, EXPUNGE).
    void SetObserver(std::function<void(const CImapResponse&)> observer)
    {
        m_observer = std::move(observer);
    }

    // IDLE (RFC 2177): the server tells of news as they come while the
    // program waits for its user. StartIdle sends IDLE and reads the go-
    // ahead; false when the server refused (or cannot) or the session
    // failed. NewsWaiting tells, without waiting, whether the server has
    // sent anything since. EndIdle sends DONE and reads up to the tagged
    // answer. Any other command ends the idling first. IDLE and DONE stay
    // out of the transcript unless they fail: they are no command of the
    // user's.
    bool StartIdle();
    bool IsIdling() const { return !m_strIdleTag.isEmpty(); }
    bool NewsWaiting();
    bool EndIdle();

    // APPEND (RFC 9051 6.3.12): message into the mailbox (as a command
    // carries it), with the date the server keeps ("04-Jan-2027 06:30:00
    // +0000"; empty: now) and flags ("\\Flagged $Work"; empty: none); a
    // literal the server takes at once where it offers LITERAL+, else after
    // its go-ahead. True when it said OK.
    bool Append(const QByteArray& mailbox, const QByteArray& flags, const QByteArray& date,
                const QByteArray& message);

    // Whether the server's last CAPABILITY list names it (without regard
    // to case: "MOVE", "AUTH=PLAIN").
    bool HasCapability(QByteArrayView capability) const;
    // Whether the server offers the extension: it names it, or it speaks
    // IMAP4rev2, whose base has it (RFC 9051 names MOVE, UIDPLUS, IDLE,
    // SASL-IR, SPECIAL-USE and more).
    bool Offers(QByteArrayView extension) const;
    // Asks the server for its capabilities; false when it did not answer.
    bool AskCapabilities();

    // While quiet, the untagged answers stay out of the transcript (a
    // listing's or the headers' thousands of lines are not for the log);
    // commands, tagged answers and failures still go in.
    void SetQuiet(bool quiet) { m_bQuiet = quiet; }
    // One line of the program's own in the transcript.
    void LogLine(const QByteArray& text);
    const QByteArray& Transcript() const { return m_strTranscript; }
    QByteArray TakeTranscript() { return std::exchange(m_strTranscript, QByteArray()); }

    // A note of the session's own for the transcript, in the user's
    // language (context CImapSession), %1, %2, ... replaced by args.
    static QByteArray Said(const char* text, std::initializer_list<QByteArrayView> args = {});

private:
    bool Connect(const QByteArray& server, uint32_t port);
    // The next answer, within the budget; false has closed the session,
    // the transcript saying why.
    // take: as the reader's (untagged answers it takes are not returned).
    bool ReadAnswer(CImapResponse& response, qsizetype limit,
                    const CImapResponseReader::Take& take = {});
    // Sends "tag text" with its line end; false has closed the session.
    bool Send(const QByteArray& tag, const CImapCommand& command);
    bool SendRaw(const QByteArray& bytes);
    QByteArray NextTag();
    // Reads up to the tagged answer to tag; true when it says OK.
    bool ReadTagged(const QByteArray& tag, qsizetype limit, const UntaggedSink& sink,
                    const CImapResponseReader::Take& take = {});
    // Notes what an untagged answer tells the session (CAPABILITY, BYE).
    void Observe(const CImapResponse& response);
    void Fail(const QByteArray& why);

    static constexpr char kLineEnd[] = "\r\n";
    // A greeting, a CAPABILITY answer, a SASL challenge: a line or so.
    static constexpr qsizetype kLineAnswerLimit = 64 * 1024;

    // The handshake and the certificate's verdict; false has closed the
    // session.
    bool Secure(const QByteArray& server, uint32_t port, const QByteArray& trusted);
    // The login (ImapLogin.cpp) by the method asked for, or for Automatic
    // the strongest the server offers; false when it failed.
    bool LogIn(const QByteArray& user, const QByteArray& password, const CSecurity& security);
    bool LogInWithSasl(const QByteArray& mechanism, ISaslClient& client);
    bool LogInWithToken(const QByteArray& user, const QByteArray& token);
    bool GiveUp(const QByteArray& why);

    std::unique_ptr<CLineTransport> m_pTransport;
    CImapResponseReader m_reader{64 * 1024};
    int m_nBudgetMs;
    bool m_bOpen = false;
    bool m_bQuiet = false;
    int m_nNextTag = 1;
    LoginOutcome m_outcome;
    CImapResponse m_greeting;
    CImapResponse m_tagged;
    std::vector<CImapResponse> m_untagged;
    QByteArrayList m_capabilities;
    QByteArray m_strLastStatus;
    QByteArray m_strTranscript;
    std::function<void(const CImapResponse&)> m_observer;
    // The tag of the IDLE under way; empty when none is.
    QByteArray m_strIdleTag;
};
