#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>

class CLineTransport;

// One client connection to a POP3 server. Constructing it connects and logs
// in; every command sent and every response read is written to the
// transcript, which is the only way a response reaches the rest of the
// program. The password never enters the transcript.
class CPop3Session
{
public:
    // Every response must be complete this long after its read began.
    static constexpr int kDefaultBudgetMs = 120000;

    CPop3Session(const QByteArray& server, uint32_t port, const QByteArray& user,
                 const QByteArray& password, int budgetMs = kDefaultBudgetMs);
    // A session on a connection that is open and logged in already.
    CPop3Session(std::unique_ptr<CLineTransport> connected, int budgetMs);
    ~CPop3Session();
    CPop3Session(const CPop3Session&) = delete;
    CPop3Session& operator=(const CPop3Session&) = delete;

    void SendCommand(const QByteArray& command);
    bool ReadResponse(bool multiLine);
    void LogSocketError(const char* text, unsigned long code);
    // One line of the program's own in the transcript.
    void LogLine(const QByteArray& text);

    bool IsLoggedIn() const { return m_bLoggedIn; }
    // False once the connection failed or the server went away.
    bool IsOpen() const { return m_bOpen; }
    const QByteArray& GetTranscript() const { return m_strTranscript; }
    void ClearTranscript() { m_strTranscript.clear(); }

private:
    void Open(const QByteArray& server, uint32_t port, const QByteArray& user,
              const QByteArray& password);
    void Shut();
    // "text: code : (the system's text)".
    QByteArray SocketErrorText(const char* text, unsigned long code) const;

    QByteArray m_strTranscript;
    bool m_bOpen = false;
    bool m_bLoggedIn = false;
    std::unique_ptr<CLineTransport> m_pTransport;
    const int m_nBudgetMs;
};
