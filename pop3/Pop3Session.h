#pragma once

#include "platform/SaslClient.h"
#include "platform/net/LineTransport.h"
#include "pop3/Pop3Protocol.h"

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// One client connection to a POP3 server. Constructing it connects and logs
// in, through TLS first if asked to; every command sent and every response read is written to the
// transcript, which is the only way a response reaches the rest of the
// program. The password never enters the transcript.
class CPop3Session
{
public:
    // Every response must be complete this long after its read began.
    static constexpr int kDefaultBudgetMs = 120000;

    CPop3Session(const QByteArray& server, uint32_t port, const QByteArray& user,
                 const QByteArray& password, int budgetMs = kDefaultBudgetMs,
                 const CSecurity& security = {});
    // A session on a connection that is open and logged in already.
    CPop3Session(std::unique_ptr<CLineTransport> connected, int budgetMs);
    ~CPop3Session();
    CPop3Session(const CPop3Session&) = delete;
    CPop3Session& operator=(const CPop3Session&) = delete;

    // At most this many bytes of commands go ahead of their answers.
    static constexpr qsizetype kPipelineWindowBytes = 16 * 1024;

    // A command and its answer, as its value says; true when the answer is
    // positive.
    bool Exchange(const CPop3Command& command);
    void SendCommand(const CPop3Command& command);
    // A command given as text alone, its answer limit by its verb.
    void SendCommand(const QByteArray& command);
    bool ReadResponse(bool multiLine);

    // Whether the server takes commands ahead of its answers (its CAPA
    // answer lists PIPELINING; an unknown command's "-ERR" means no). Asks
    // once per session; the exchange stays in the transcript.
    bool CanPipeline();
    // Sends count commands ahead of their answers, keeping at most
    // kPipelineWindowBytes of them unanswered, and reads every answer in
    // order. Each command is of one shape: its answer multi-line or not,
    // and at most answerLimit bytes. command(i, to) appends the text of
    // command i, without its line end, to to. Each exchange enters the
    // transcript as a sequential one would; answered(i, positive) is called
    // after the answer to command i, also after one the connection broke.
    // more() is asked before each command goes out; once it says no,
    // nothing more is sent but the answers asked for are read. Ends early
    // when the session closes.
    void Pipeline(int count, bool multiLine, qsizetype answerLimit,
                  const std::function<void(int, QByteArray&)>& command,
                  const std::function<void(int, bool)>& answered,
                  const std::function<bool()>& more);
    // The shape of one command's answer.
    struct CAnswerShape
    {
        bool multiLine = false;
        qsizetype answerLimit = Pop3::kLineAnswerLimit;
    };
    // As above, each command of its own shape: shape(i) is asked just
    // before command i goes out.
    void Pipeline(int count, const std::function<CAnswerShape(int)>& shape,
                  const std::function<void(int, QByteArray&)>& command,
                  const std::function<void(int, bool)>& answered,
                  const std::function<bool()>& more);
    // Cuts the last exchange in the transcript down to its command line
    // and its status line (a message read for a copy is not for the log).
    void ShortenLastExchange();
    // One line of the program's own in the transcript.
    void LogLine(const QByteArray& text);

    const LoginOutcome& Outcome() const { return m_outcome; }
    bool IsLoggedIn() const { return m_outcome.kind == LoginOutcome::Kind::LoggedIn; }
    const CPeerCertificate& RefusedCertificate() const { return m_outcome.certificate; }
    bool TrustedCertificateChanged() const { return m_outcome.trustedCertificateChanged; }
    bool RefusedStls() const { return m_outcome.kind == LoginOutcome::Kind::StlsRefused; }
    bool RefusedToken() const { return m_outcome.kind == LoginOutcome::Kind::TokenRefused; }
    // False once the connection failed or the server went away.
    bool IsOpen() const { return m_bOpen; }
    const QByteArray& GetTranscript() const { return m_strTranscript; }
    // The bytes of the last exchange, its command line and its answer as
    // they stand in the transcript: a command's result for whoever reads
    // its answer (a listing, a header), valid until the next command or
    // until the transcript is taken or cleared.
    QByteArrayView LastExchange() const
    {
        return QByteArrayView(m_strTranscript)
            .sliced(std::min(m_nExchangeStart, m_strTranscript.size()));
    }
    // The last status line the server sent ("-ERR [AUTH] Authentication
    // failed."), or the note of why the session failed when that came
    // after it: a command's outcome in words, kept as a value of its own.
    const QByteArray& LastStatus() const { return m_strLastStatus; }
    // Empties the transcript; the room of a small one is kept for the next
    // exchanges (Details empties it after each message).
    void ClearTranscript()
    {
        if (m_strTranscript.capacity() > kKeptTranscriptRoom)
            m_strTranscript.clear();
        else
            m_strTranscript.truncate(0);
        m_nExchangeStart = 0;
    }
    // The transcript, which is emptied: handed over without a copy.
    QByteArray TakeTranscript()
    {
        m_nExchangeStart = 0;
        return std::exchange(m_strTranscript, QByteArray());
    }

    // A note of the session's own for the transcript, in the user's
    // language: text, marked for translation in the context CPop3Session,
    // with %1, %2, ... replaced by the bytes of args as they are.
    static QByteArray Said(const char* text, std::initializer_list<QByteArrayView> args = {});

private:
    // The connection (Pop3Connection.cpp): the greeting, STLS, TLS and the
    // certificate's verdict, then the login.
    void Open(const QByteArray& server, uint32_t port, const QByteArray& user,
              const QByteArray& password, const CSecurity& security);
    // The handshake and the certificate's check; false has closed the session.
    bool Secure(const QByteArray& server, uint32_t port, const QByteArray& trusted);
    // STLS and its answer; false has closed the session.
    bool AskForTls();

    // The login (Pop3Login.cpp) after the greeting (and TLS) by the method
    // asked for, or for Automatic the strongest the server offers; false
    // when it failed (the transcript says why).
    bool LogIn(const QByteArray& user, const QByteArray& password, const CSecurity& security,
               const QByteArray& greeting);
    // One SASL exchange with client; a refusal of a token is told as such.
    bool LogInWithSasl(const QByteArray& mechanism, ISaslClient& client);
    bool LogInWithToken(const QByteArray& user, const QByteArray& token);
    // The server's CAPA lines (without the status line and the end), or
    // nothing when it does not know CAPA.
    std::optional<QList<QByteArray>> Capabilities();
    // The mechanisms of the CAPA answer's SASL line, in upper case; none
    // when the server does not know CAPA.
    QList<QByteArray> OfferedMechanisms();
    // AUTH with its first message when the line fits 255 octets (RFC
    // 5034), masked in the transcript; else the command alone, and
    // NextSaslLine answers the first challenge with the message.
    void StartAuth(const QByteArray& mechanism, const QByteArray& first);
    // The next line of a SASL exchange (a challenge, +OK or -ERR) past the
    // first message, or nothing once the connection is gone.
    std::optional<QByteArray> NextSaslLine();
    // A line of the program's own, then the session closes: the login
    // cannot go on without sending what it must not.
    bool GiveUp(const QByteArray& why);

    // The reader (Pop3Session.cpp).
    // The status line of the answer read last, which starts at from.
    QByteArray StatusLineFrom(qsizetype from) const;
    // drainBuffered: whether lines that came with the response are read as
    // part of it.
    bool ReadResponse(bool multiLine, bool drainBuffered);
    void Shut();
    // Before a command goes out: false, with a line in the transcript and
    // the session closed, when the server has sent something since its last
    // answer, which would otherwise be read as the new command's answer.
    bool InStep();
    // "text: code : (the system's text)", or that the user cancelled.
    static QByteArray FailureText(const char* text, const CNetError& error);
    void LogFailure(const char* text, const CNetError& error);

    static constexpr qsizetype kKeptTranscriptRoom = 64 * 1024;
    QByteArray m_strTranscript;
    QByteArray m_strLastStatus;
    // Where the last exchange begins in the transcript.
    qsizetype m_nExchangeStart = 0;
    bool m_bOpen = false;
    LoginOutcome m_outcome;
    std::optional<bool> m_bPipelining;
    // The first SASL message that waits for the server's first challenge.
    QByteArray m_strSaslFirst;
    std::unique_ptr<CLineTransport> m_pTransport;
    // How large the answer being read may grow: the greeting's, then the
    // last command's.
    qsizetype m_nAnswerLimit = Pop3::kLineAnswerLimit;
    const int m_nBudgetMs;
};
