// A session's connection: the socket, the greeting, STLS, the TLS
// handshake and the certificate's verdict; then the login.
#include "pop3/Pop3Session.h"

#include "platform/net/LineTransport.h"

namespace
{
// A CR, LF or NUL in a credential would end the command early and let the
// rest reach the server as a command of its own.
bool IsSafeArgument(const QByteArray& text)
{
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}
} // namespace

CPop3Session::CPop3Session(const QByteArray& server, uint32_t port, const QByteArray& user,
                           const QByteArray& password, int budgetMs, const CSecurity& security)
    : m_nBudgetMs(budgetMs)
{
    Open(server, port, user, password, security);
}

CPop3Session::CPop3Session(std::unique_ptr<CLineTransport> connected, int budgetMs)
    : m_bOpen(true), m_outcome{LoginOutcome::Kind::LoggedIn}, m_pTransport(std::move(connected)),
      m_nBudgetMs(budgetMs)
{
}

CPop3Session::~CPop3Session() = default;

void CPop3Session::Open(const QByteArray& server, uint32_t port, const QByteArray& user,
                        const QByteArray& password, const CSecurity& security)
{
    m_bOpen = false;
    m_outcome = {};
    if (!IsSafeArgument(user) || !IsSafeArgument(password))
    {
        LogLine(
            Said(QT_TRANSLATE_NOOP("CPop3Session", "Refused to log in: the user name or password "
                                                   "contains a line break or NUL character")));
        return;
    }

    auto transport = std::make_unique<CLineTransport>();
    const int64_t deadline = MonotonicMs() + m_nBudgetMs;
    switch (transport->Connect(server, port, deadline))
    {
    case CLineTransport::ConnectResult::CreateFailed:
        LogFailure(QT_TRANSLATE_NOOP("CPop3Session", "Failed to create socket"),
                   transport->LastError());
        return;
    case CLineTransport::ConnectResult::ConnectFailed:
        m_outcome.NoteFailure(transport->LastError());
        LogFailure(QT_TRANSLATE_NOOP("CPop3Session", "Failed to connect socket"),
                   transport->LastError());
        return;
    case CLineTransport::ConnectResult::Connected:
        break;
    }
    m_pTransport = std::move(transport);
    m_bOpen = true;

    // With TLS chosen, nothing of the login goes out before the handshake
    // has succeeded and the certificate has been accepted.
    if (security.mode == Security::Tls && !Secure(server, port, security.trusted))
        return;
    const qsizetype greetingStart = m_strTranscript.size();
    const bool greeted = ReadResponse(false);
    const QByteArray greeting = StatusLineFrom(greetingStart);
    if (security.mode == Security::Stls)
    {
        if (!AskForTls() || !Secure(server, port, security.trusted))
            return;
    }
    const bool accepted = LogIn(user, password, security, greeting);
    if (greeted && accepted && m_bOpen)
        m_outcome.kind = LoginOutcome::Kind::LoggedIn;
    // Still connected and not logged in: the server said no to the login.
    else if (greeted && m_bOpen && m_outcome.kind == LoginOutcome::Kind::Failed)
        m_outcome.NoteFailure(LoginOutcome::Failure::LoginRefused);
}

bool CPop3Session::AskForTls()
{
    SendCommand(Pop3::Stls());
    if (!ReadResponse(false, false))
    {
        if (m_bOpen)
        {
            m_outcome.kind = LoginOutcome::Kind::StlsRefused;
            LogLine(Said(QT_TRANSLATE_NOOP(
                "CPop3Session",
                "The server refused STLS; nothing more is sent and the connection is closed")));
        }
        Shut();
        return false;
    }
    // Whatever came after the answer came before TLS, where anyone on the
    // way could have put it: it must not pass for the protected session's.
    if (m_pTransport->HasBufferedInput())
    {
        LogLine(Said(QT_TRANSLATE_NOOP(
            "CPop3Session",
            "The server sent data after its answer to STLS; the connection is closed")));
        Shut();
        return false;
    }
    return true;
}

bool CPop3Session::Secure(const QByteArray& server, uint32_t port, const QByteArray& trusted)
{
    const int64_t deadline = MonotonicMs() + m_nBudgetMs;
    if (!m_pTransport->StartTls(server, deadline))
    {
        m_outcome.NoteFailure(m_pTransport->LastError());
        LogFailure(QT_TRANSLATE_NOOP("CPop3Session", "TLS handshake failed"),
                   m_pTransport->LastError());
        Shut();
        return false;
    }
    const CPeerCertificate& peer = m_pTransport->PeerCertificate();
    const QByteArray where = server + ':' + QByteArray::number(port);
    const QByteArray summary = m_pTransport->TlsSummary();
    if (peer.problem.isEmpty())
    {
        LogLine(
            Said(QT_TRANSLATE_NOOP("CPop3Session", "Secured with %1; certificate checked for %2"),
                 {summary, server}));
        return true;
    }
    if (!trusted.isEmpty() && peer.fingerprint == trusted)
    {
        LogLine(Said(QT_TRANSLATE_NOOP("CPop3Session",
                                       "Secured with %1; certificate trusted by you for %2 (%3)"),
                     {summary, where, peer.problem}));
        return true;
    }
    m_outcome = {LoginOutcome::Kind::CertificateRefused, peer, !trusted.isEmpty()};
    if (m_outcome.trustedCertificateChanged)
        LogLine(Said(QT_TRANSLATE_NOOP("CPop3Session", "Refused the certificate of %1: it is not "
                                                       "the one you trusted for this server (%2)"),
                     {where, peer.problem}));
    else
        LogLine(Said(QT_TRANSLATE_NOOP("CPop3Session", "Refused the certificate of %1: %2"),
                     {where, peer.problem}));
    Shut();
    return false;
}
