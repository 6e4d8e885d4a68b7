#include "imap/ImapSession.h"

#include "platform/net/LineTransport.h"
#include "platform/net/Wait.h"

#include <QCoreApplication>

namespace
{
constexpr char kLineEnd[] = "\r\n";
// The greeting is a line or so.
constexpr qsizetype kGreetingLimit = 64 * 1024;

QString Said(const char* text)
{
    return QCoreApplication::translate("CImapSession", text);
}
} // namespace

bool Imap::Quoted(const QByteArray& text, QByteArray& quoted)
{
    if (text.contains('\r') || text.contains('\n') || text.contains('\0'))
        return false;
    quoted = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return true;
}

bool Imap::Login(const QByteArray& user, const QByteArray& password, CImapCommand& command)
{
    QByteArray quotedUser, quotedPassword;
    if (!Quoted(user, quotedUser) || !Quoted(password, quotedPassword))
        return false;
    command = {"LOGIN " + quotedUser + ' ' + quotedPassword, "LOGIN " + quotedUser + " ******"};
    return true;
}

CImapSession::CImapSession(const QByteArray& server, uint32_t port, int budgetMs)
    : m_pTransport(std::make_unique<CLineTransport>()), m_nBudgetMs(budgetMs)
{
    if (m_pTransport->Connect(server, port, MonotonicMs() + m_nBudgetMs) !=
        CLineTransport::ConnectResult::Connected)
    {
        m_strTranscript += Said(QT_TRANSLATE_NOOP("CImapSession", "Failed to connect: %1"))
                               .arg(QString::fromUtf8(m_pTransport->LastError().text))
                               .toUtf8() +
                           kLineEnd;
        return;
    }
    m_bOpen = true;
    if (ReadAnswer(m_greeting, kGreetingLimit))
        m_tagged = m_greeting;
}

CImapSession::~CImapSession() = default;

void CImapSession::Fail(const QString& why)
{
    m_strTranscript += why.toUtf8() + kLineEnd;
    m_pTransport->Close();
    m_bOpen = false;
}

bool CImapSession::ReadAnswer(CImapResponse& response, qsizetype limit)
{
    m_reader.SetLimit(limit);
    const int64_t deadline = MonotonicMs() + m_nBudgetMs;
    for (;;)
    {
        switch (m_reader.Next(response))
        {
        case CImapResponseReader::Result::Response:
        {
            // The answer's first line, for the log: a literal's bytes
            // are no reading for a person.
            m_strTranscript += response.firstLine;
            m_strTranscript += kLineEnd;
            return true;
        }
        case CImapResponseReader::Result::Failed:
            Fail(m_reader.Problem() +
                 Said(QT_TRANSLATE_NOOP("CImapSession", "; the connection is closed")));
            return false;
        case CImapResponseReader::Result::NeedMore:
            break;
        }
        const QByteArrayView buffered = m_pTransport->Buffered();
        m_reader.Append(buffered);
        m_pTransport->Consume(buffered.size());
        if (!buffered.isEmpty())
            continue;
        switch (m_pTransport->ReceiveMore(deadline))
        {
        case CLineTransport::ReadResult::Line:
            break;
        case CLineTransport::ReadResult::TimedOut:
            Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "The server did not answer in time; "
                                                        "the connection is closed")));
            return false;
        case CLineTransport::ReadResult::Cancelled:
            Fail(Said(QT_TRANSLATE_NOOP("CImapSession",
                                        "Cancelled by the user; the connection is closed")));
            return false;
        case CLineTransport::ReadResult::Closed:
            Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "The server closed the connection")));
            return false;
        default:
            Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "Failed to receive data: %1"))
                     .arg(QString::fromUtf8(m_pTransport->LastError().text)));
            return false;
        }
    }
}

bool CImapSession::Exchange(const CImapCommand& command)
{
    m_untagged.clear();
    if (!m_bOpen)
        return false;
    const QByteArray tag = 'a' + QByteArray::number(m_nNextTag++);
    m_strTranscript += tag + ' ' + command.shown + kLineEnd;
    if (!m_pTransport->WriteText(tag + ' ' + command.text + kLineEnd, MonotonicMs() + m_nBudgetMs))
    {
        Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "Failed to send data: %1"))
                 .arg(QString::fromUtf8(m_pTransport->LastError().text)));
        return false;
    }
    CImapResponse response;
    while (ReadAnswer(response, command.answerLimit))
    {
        if (response.kind == CImapResponse::Kind::Tagged && response.tag == tag)
        {
            m_tagged = response;
            return !response.values.empty() && response.values.front().IsAtom("OK");
        }
        if (response.kind == CImapResponse::Kind::Untagged)
            m_untagged.push_back(std::move(response));
    }
    return false;
}

bool CImapSession::StartTls(const QByteArray& host)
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
    if (!m_pTransport->StartTls(host, MonotonicMs() + m_nBudgetMs))
    {
        Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "The TLS handshake failed: %1"))
                 .arg(QString::fromUtf8(m_pTransport->LastError().text)));
        return false;
    }
    if (const QByteArray problem = m_pTransport->PeerCertificate().problem; !problem.isEmpty())
    {
        Fail(Said(QT_TRANSLATE_NOOP("CImapSession", "The certificate of %1 is not trusted: %2; "
                                                    "the connection is closed"))
                 .arg(QString::fromUtf8(host), QString::fromUtf8(problem)));
        return false;
    }
    m_strTranscript += "Secured with " + m_pTransport->TlsSummary() + kLineEnd;
    return true;
}
