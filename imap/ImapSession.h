#pragma once

// One client connection to an IMAP server (RFC 9051, RFC 3501), in the clear
// so far: the greeting, then commands, each a value, whose answers the
// reader reads (CImapResponseReader) within a time budget and a size limit.
// Every command sent (as its shown text, the password never) and every
// answer read goes into the transcript, for the log.
#include "imap/ImapResponse.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <vector>

class CLineTransport;

// A command as the session sends it: its text after the tag (without the
// line end), the text the transcript shows, and the most its answer may
// take.
struct CImapCommand
{
    QByteArray text;
    QByteArray shown;
    qsizetype answerLimit = 64 * 1024;
};

namespace Imap
{
inline CImapCommand Capability()
{
    return {"CAPABILITY", "CAPABILITY"};
}
inline CImapCommand Logout()
{
    return {"LOGOUT", "LOGOUT"};
}
// A quoted string (RFC 9051 4.3); false for text no quoted string holds
// (a line end or a NUL).
bool Quoted(const QByteArray& text, QByteArray& quoted);
// LOGIN with the user and password quoted; false when either cannot be.
bool Login(const QByteArray& user, const QByteArray& password, CImapCommand& command);
} // namespace Imap

class CImapSession
{
public:
    // Every answer must be complete this long after its read began.
    static constexpr int kDefaultBudgetMs = 120000;

    // Connects and reads the greeting; IsOpen() tells whether it came.
    CImapSession(const QByteArray& server, uint32_t port, int budgetMs = kDefaultBudgetMs);
    ~CImapSession();
    CImapSession(const CImapSession&) = delete;
    CImapSession& operator=(const CImapSession&) = delete;

    bool IsOpen() const { return m_bOpen; }
    const CImapResponse& Greeting() const { return m_greeting; }

    // Sends command under a new tag and reads the answers up to its tagged
    // one; true when that says OK. The untagged answers on the way are kept
    // until the next command.
    bool Exchange(const CImapCommand& command);
    const std::vector<CImapResponse>& Untagged() const { return m_untagged; }
    // STARTTLS (RFC 9051 6.2.1), then the handshake, the certificate
    // checked for host; false when the server refused it (the session goes
    // on in the clear) or when anything failed (the session is closed, the
    // transcript says why). Bytes the server sends after its OK and before
    // the handshake are refused, never read as answers after it (the
    // injection of CVE-2021-22947).
    bool StartTls(const QByteArray& host);
    // The last tagged answer (or the greeting).
    const CImapResponse& Tagged() const { return m_tagged; }

    const QByteArray& Transcript() const { return m_strTranscript; }
    QByteArray TakeTranscript() { return std::exchange(m_strTranscript, QByteArray()); }

private:
    // The next answer, within the budget; false has closed the session,
    // the transcript saying why.
    bool ReadAnswer(CImapResponse& response, qsizetype limit);
    void Fail(const QString& why);

    std::unique_ptr<CLineTransport> m_pTransport;
    CImapResponseReader m_reader{64 * 1024};
    int m_nBudgetMs;
    bool m_bOpen = false;
    int m_nNextTag = 1;
    CImapResponse m_greeting;
    CImapResponse m_tagged;
    std::vector<CImapResponse> m_untagged;
    QByteArray m_strTranscript;
};
