#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

struct bio_st;
struct ssl_st;
struct ssl_ctx_st;

// A scripted POP3 peer on 127.0.0.1 and a free port, for every case a real
// server cannot be made to show. It accepts one connection and plays its
// dialogue: expect a line from the client, send bytes, pause, close or reset;
// then, for each script ThenAccept gave, the next connection and its script
// (a login again after the user's Yes). After the last script it keeps the
// connection open and reads on, so that every line the client sends is
// recorded.
class CFakePop3Server
{
public:
    struct Step
    {
        enum class Kind
        {
            Expect,
            Send,
            Delay,
            Close,
            Reset,
            StartTls,
            Quiet,
            Any
        };
        Kind kind;
        QByteArray text;
        int delayMs = 0;
    };

    static Step Expect(const QByteArray& line) { return {Step::Kind::Expect, line}; }
    // A line the script cannot know (a nonce in it): any is taken, and
    // Received() has it.
    static Step ExpectAny() { return {Step::Kind::Any, {}}; }
    static Step Send(const QByteArray& bytes) { return {Step::Kind::Send, bytes}; }
    static Step Delay(int ms) { return {Step::Kind::Delay, {}, ms}; }
    // Waits ms and fails if the client sent anything meanwhile.
    static Step Quiet(int ms) { return {Step::Kind::Quiet, {}, ms}; }
    static Step Close() { return {Step::Kind::Close, {}}; }
    // Closes with a reset (RST) instead of an orderly close.
    static Step Reset() { return {Step::Kind::Reset, {}}; }
    // The server's side of a TLS handshake with the named test certificate
    // (see TestCertificates.h); the script goes on inside TLS.
    static Step StartTls(const QByteArray& certificate)
    {
        return {Step::Kind::StartTls, certificate};
    }
    // bytes sent one byte at a time, delayMs apart.
    static std::vector<Step> Drip(const QByteArray& bytes, int delayMs);
    // The usual greeting and a login that succeeds.
    static std::vector<Step> Login(const QByteArray& user = "bob", const QByteArray& pass = "pw");
    // Delete of message n where the server holds the marks: its id, its
    // copy for the bin (a small message "Subject: N"), then its DELE,
    // answered so. askedCapa: the session asks CAPA first, which the
    // server refuses.
    static std::vector<Step> CopiedAndMarked(int n, const QByteArray& deleAnswer = "+OK\r\n",
                                             bool askedCapa = false);
    // What a commit of these marked messages sends before its QUIT: RSET,
    // UIDL, a RETR of each for the bin (a small message "Subject: N"), and
    // DELE of each again. askedCapa: the session asks CAPA first (it had not
    // before), which the server refuses.
    static std::vector<Step> CopiedBeforeCommit(const std::vector<int>& numbers,
                                                bool askedCapa = false);

    // receiveBuffer, when given, is the server's socket receive buffer in
    // bytes, for a server that a client can fill up quickly.
    explicit CFakePop3Server(std::vector<Step> script, int receiveBuffer = 0);
    ~CFakePop3Server();

    uint16_t Port() const { return m_nPort; }
    // The script of the next connection, once the one before played; call
    // it before the client connects.
    void ThenAccept(std::vector<Step> script);
    // How many connections it has taken.
    int Connections() const { return m_nConnections; }
    // Waits until the script has played; false when it did not in time or a
    // line differed from what was expected (Failure() tells which).
    bool WaitDone(int timeoutMs = 5000);
    QString Failure() const;
    // Every line the client sent, without its line end (decrypted, in TLS).
    QByteArrayList Received() const;
    // Every byte that came over the wire, as it came.
    QByteArray ReceivedOnTheWire() const;

private:
    void Run();
    // Plays one script on the connection; false when the connection ended.
    bool Play(const std::vector<Step>& script);
    // Takes the next connection within the accept time; false without one.
    // The connection before it is read to its end (or to the next one's
    // arrival) and closed.
    bool AcceptNext();
    void CloseConnection();
    // Sleeps ms, or less when the server is being stopped; false then.
    bool Pause(int ms);
    bool ReadLine(QByteArray& line);
    void Record(const QByteArray& line);
    bool AcceptTls(const QByteArray& certificate);
    void Write(const QByteArray& bytes);
    static long RecordRaw(bio_st* bio, int oper, const char* data, size_t len, int, long, int ret,
                          size_t* processed);

    std::vector<std::vector<Step>> m_scripts;
    std::atomic<int> m_nConnections{0};
    int m_listenFd = -1;
    int m_fd = -1;
    uint16_t m_nPort = 0;
    QByteArray m_pending;
    ssl_ctx_st* m_pContext = nullptr;
    ssl_st* m_pSsl = nullptr;
    QByteArray m_raw;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bDone{false};
    mutable std::mutex m_mutex;
    QString m_strFailure;
    QByteArrayList m_received;
    std::thread m_thread;
};

// Concatenates step lists, for scripts built from pieces.
std::vector<CFakePop3Server::Step> operator+(std::vector<CFakePop3Server::Step> a,
                                             const std::vector<CFakePop3Server::Step>& b);
