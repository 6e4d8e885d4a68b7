// A session's connection: the socket, TLS from the start or by STARTTLS,
// the certificate's verdict, the greeting; then the login (ImapLogin.cpp).
#include "imap/ImapSession.h"

#include "platform/net/LineTransport.h"
#include "platform/net/Wait.h"

// Connects and reads the greeting, with no TLS and no login. A constructor returns no result, so
// the caller has to judge success by the state left behind.
CImapSession::CImapSession(const QByteArray& server, uint32_t port, int budgetMs)
    : m_pTransport(std::make_unique<CLineTransport>()), m_nBudgetMs(budgetMs)
{
    if (Connect(server, port) && ReadAnswer(m_greeting, kLineAnswerLimit))
        Observe(m_greeting);
}

// The order is fixed: connect, TLS if it is used from the start, greeting, STARTTLS if chosen,
// then login. A step that fails returns at once, so LogIn is handed the user and password only
// after the chosen protection is in place.
CImapSession::CImapSession(const QByteArray& server, uint32_t port, const QByteArray& user,
                           const QByteArray& password, int budgetMs, const CSecurity& security)
    : m_pTransport(std::make_unique<CLineTransport>()), m_nBudgetMs(budgetMs)
{
    if (!Connect(server, port))
        return;
    // With TLS chosen, nothing is read as the server's before the handshake
    // has succeeded and the certificate has been accepted.
    if (security.mode == Security::Tls && !Secure(server, port, security.trusted))
        return;
    if (!ReadAnswer(m_greeting, kLineAnswerLimit))
        return;
    Observe(m_greeting);
    // PREAUTH says that the server already counts the client as logged in, so it passes here like
    // OK. Any other word, such as BYE, ends the session.
    const QByteArray greeting = Imap::StatusWord(m_greeting);
    if (greeting != "OK" && greeting != "PREAUTH")
    {
        Fail(Said(QT_TRANSLATE_NOOP("CImapSession",
                                    "The server did not greet with OK; the connection is closed")));
        return;
    }
    if (security.mode == Security::Stls)
    {
        // The server is asked only when nothing so far has filled in its capabilities.
        if (m_capabilities.isEmpty() && !AskCapabilities())
            return;
        // A server that does not offer STARTTLS, or refuses it, gets no
        // login unless the user says so.
        if (!HasCapability("STARTTLS") || !StartTls(server, port, security.trusted))
        {
            // With the connection gone, the outcome stays as the failing step left it. Still open,
            // it means that STARTTLS was not offered or was turned down, which is an outcome of
            // its own.
            if (!m_bOpen)
                return;
            m_outcome.kind = LoginOutcome::Kind::StlsRefused;
            Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "The server does not offer STARTTLS; "
                                                        "nothing more is sent and the connection "
                                                        "is closed")));
            return;
        }
        // What the server said of itself in the clear no longer counts.
        m_capabilities.clear();
    }
    // Checked only after the STARTTLS step, so that a PREAUTH greeting read in the clear does not
    // count as a login before the handshake the user chose has succeeded.
    if (greeting == "PREAUTH")
    {
        m_outcome.kind = LoginOutcome::Kind::LoggedIn;
        return;
    }
    // A login counts only if the connection is still there after it.
    if (LogIn(user, password, security) && m_bOpen)
        m_outcome.kind = LoginOutcome::Kind::LoggedIn;
    // Still connected and not logged in: the server said no to the login.
    else if (m_bOpen && m_outcome.kind == LoginOutcome::Kind::Failed)
        m_outcome.NoteFailure(LoginOutcome::Failure::LoginRefused);
}

// Defined here, where CLineTransport is a complete type, as destroying m_pTransport requires.
CImapSession::~CImapSession() = default;

bool CImapSession::Connect(const QByteArray& server, uint32_t port)
{
    // The deadline is a point in time, and Secure sets a new one for the handshake: with a budget
    // of 10000 ms, connecting and the handshake may each take 10 seconds.
    const int64_t deadline = MonotonicMs() + m_nBudgetMs;
    if (m_pTransport->Connect(server, port, deadline) != CLineTransport::ConnectResult::Connected)
    {
        const CNetError& error = m_pTransport->LastError();
        m_outcome.NoteFailure(error);
        if (error.kind == CNetError::Kind::Cancelled)
            LogLine(Said(QT_TRANSLATE_NOOP("CImapSession", "Cancelled by the user")));
        else
            LogLine(Said(QT_TRANSLATE_NOOP("CImapSession", "Failed to connect to %1:%2: %3"),
                         {server, QByteArray::number(port), error.text}));
        return false;
    }
    // Set only on success; the later steps take it to mean that the connection still stands.
    m_bOpen = true;
    return true;
}

// Asks for TLS on the open connection and goes on to the handshake only after the server agrees.
// Early bytes may wait in the reader, in the transport's buffer or still unread, so all three are
// checked. A plain refusal returns without calling Fail here, which lets the constructor tell it
// from a broken connection.
bool CImapSession::StartTls(const QByteArray& host, uint32_t port, const QByteArray& trusted)
{
    if (!Exchange({"STARTTLS", "STARTTLS"}))
        return false;
    // Nothing may come between the go-ahead and the handshake: whatever did
    // would pass for the protected server's words after it.
    if (m_reader.Buffered() > 0 || !m_pTransport->Buffered().isEmpty() ||
        m_pTransport->ReceivedUnasked())
    {
        Fail(Said(QT_TRANSLATE_NOOP("CImapSession",
                                    "The server sent more after its go-ahead for TLS and before "
                                    "the handshake; that is refused, and the connection is "
                                    "closed")));
        return false;
    }
    return Secure(host, port, trusted);
}

// Does the handshake, then judges the certificate. One without a problem is accepted, and trusted
// is not consulted; one with a problem passes only if its fingerprint equals trusted. On false the
// constructor goes no further, so there is no falling back to the clear.
bool CImapSession::Secure(const QByteArray& server, uint32_t port, const QByteArray& trusted)
{
    if (!m_pTransport->StartTls(server, MonotonicMs() + m_nBudgetMs))
    {
        m_outcome.NoteFailure(m_pTransport->LastError());
        Fail(m_pTransport->LastError().kind == CNetError::Kind::Cancelled
                 ? Said(QT_TRANSLATE_NOOP("CImapSession", "Cancelled by the user"))
                 : Said(QT_TRANSLATE_NOOP("CImapSession", "The TLS handshake failed: %1"),
                        {m_pTransport->LastError().text}));
        return false;
    }
    const CPeerCertificate& peer = m_pTransport->PeerCertificate();
    const QByteArray where = server + ':' + QByteArray::number(port);
    const QByteArray summary = m_pTransport->TlsSummary();
    if (peer.problem.isEmpty())
    {
        LogLine(
            Said(QT_TRANSLATE_NOOP("CImapSession", "Secured with %1; certificate checked for %2"),
                 {summary, server}));
        return true;
    }
    // The test for empty keeps a missing fingerprint from matching when the user has trusted none.
    if (!trusted.isEmpty() && peer.fingerprint == trusted)
    {
        LogLine(Said(QT_TRANSLATE_NOOP("CImapSession",
                                       "Secured with %1; certificate trusted by you for %2 (%3)"),
                     {summary, where, peer.problem}));
        return true;
    }
    // Replaces the whole outcome. A trusted fingerprint that matched has returned above, so one
    // that is set here must differ from the certificate shown, which is what the last value
    // records.
    m_outcome = {LoginOutcome::Kind::CertificateRefused, peer, !trusted.isEmpty()};
    if (m_outcome.trustedCertificateChanged)
        Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "Refused the certificate of %1: it is not "
                                                    "the one you trusted for this server (%2)"),
                  {where, peer.problem}));
    else
        Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "Refused the certificate of %1: %2"),
                  {where, peer.problem}));
    return false;
}
