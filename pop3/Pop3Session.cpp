#include "pop3/Pop3Session.h"

#include "platform/LineTransport.h"

namespace
{
const QByteArray kLineEnd = "\r\n";
const QByteArray kMaskedPass = "pass ******";

bool IsPositive(QByteArrayView statusLine)
{
    return !statusLine.isEmpty() && statusLine.front() == '+';
}

// A CR, LF or NUL in a credential would end the command early and let the
// rest reach the server as a command of its own.
bool IsSafeArgument(const QByteArray& text)
{
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}
} // namespace

CPop3Session::CPop3Session(const QByteArray& server, uint32_t port, const QByteArray& user,
                           const QByteArray& password, int budgetMs)
    : m_nBudgetMs(budgetMs)
{
    Open(server, port, user, password);
}

CPop3Session::~CPop3Session() = default;

void CPop3Session::Open(const QByteArray& server, uint32_t port, const QByteArray& user,
                        const QByteArray& password)
{
    m_bOpen = false;
    m_bLoggedIn = false;
    if (!IsSafeArgument(user) || !IsSafeArgument(password))
    {
        m_strTranscript +=
            "Refused to log in: the user name or password contains a line break or NUL character";
        m_strTranscript += kLineEnd;
        return;
    }

    auto transport = std::make_unique<CLineTransport>();
    const int64_t deadline = CLineTransport::MonotonicMs() + m_nBudgetMs;
    switch (transport->Connect(server, port, deadline))
    {
    case CLineTransport::ConnectResult::CreateFailed:
        m_pTransport = std::move(transport);
        LogSocketError("Failed to create socket", m_pTransport->LastError());
        m_pTransport.reset();
        return;
    case CLineTransport::ConnectResult::ConnectFailed:
        m_pTransport = std::move(transport);
        LogSocketError("Failed to connect socket", m_pTransport->LastError());
        m_pTransport.reset();
        return;
    case CLineTransport::ConnectResult::Connected:
        break;
    }
    m_pTransport = std::move(transport);
    m_bOpen = true;

    int positive = 0;
    positive += ReadResponse(false);
    SendCommand("user " + user);
    positive += ReadResponse(false);
    SendCommand("pass " + password);
    positive += ReadResponse(false);
    m_bLoggedIn = positive == 3 && m_bOpen;
}

void CPop3Session::Shut()
{
    m_bOpen = false;
    if (m_pTransport)
        m_pTransport->Close();
}

void CPop3Session::SendCommand(const QByteArray& command)
{
    if (!m_bOpen)
        return;
    if (command.toLower().startsWith("pass"))
        m_strTranscript += kMaskedPass;
    else
        m_strTranscript += command;
    m_strTranscript += kLineEnd;

    const int64_t deadline = CLineTransport::MonotonicMs() + m_nBudgetMs;
    if (!m_pTransport->WriteText(command + kLineEnd, deadline))
    {
        LogSocketError("Failed to send data", m_pTransport->LastError());
        Shut();
    }
}

bool CPop3Session::ReadResponse(bool multiLine)
{
    bool result = false;
    if (!m_bOpen)
        return result;

    const int64_t start = CLineTransport::MonotonicMs();
    const int64_t deadline = start + m_nBudgetMs;
    bool complete = !multiLine;
    bool statusLine = true;
    // The response is built in place at the end of the transcript, so that a
    // large answer is held once.
    do
    {
        if (CLineTransport::MonotonicMs() - start > m_nBudgetMs)
        {
            result = false;
            break;
        }
        QByteArrayView line;
        const CLineTransport::ReadResult read = m_pTransport->ReadLine(line, deadline);
        if (read == CLineTransport::ReadResult::TimedOut)
        {
            result = false;
            break;
        }
        if (read == CLineTransport::ReadResult::Closed)
        {
            // Nothing more will ever arrive; the response ends here.
            result = false;
            Shut();
            break;
        }
        if (read == CLineTransport::ReadResult::Failed)
        {
            if (!statusLine)
                m_strTranscript += kLineEnd; // end the partial response
            LogSocketError("Failed to receive data", m_pTransport->LastError());
            Shut();
            return false;
        }

        if (statusLine)
        {
            result = IsPositive(line);
            if (multiLine && !result)
                complete = true;
            statusLine = false;
        }
        else
        {
            if (line == ".")
                complete = true;
            else if (!line.isEmpty() && line.front() == '.')
                line = line.sliced(1);
            else if (!line.isEmpty())
                complete = false;
            m_strTranscript += kLineEnd;
        }
        m_strTranscript += line;
    } while (m_pTransport->HasBufferedInput() || !complete);

    m_strTranscript += kLineEnd;
    return result;
}

void CPop3Session::LogSocketError(const char* text, unsigned long code)
{
    const QByteArray message = m_pTransport ? m_pTransport->LastErrorText() : QByteArray();
    m_strTranscript += text;
    m_strTranscript += ": " + QByteArray::number(static_cast<qulonglong>(code));
    if (!message.isEmpty())
        m_strTranscript += " : (" + message + ")";
    m_strTranscript += kLineEnd;
}
