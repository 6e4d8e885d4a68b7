#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <functional>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

// The certificate a server showed in a TLS handshake.
struct CPeerCertificate
{
    // Why the trust store or the host name check refused it (the library's
    // own words); empty when both accepted it.
    QByteArray problem;
    QByteArray subject;
    // SHA-256 of the certificate, upper-case hex pairs joined by ':'.
    QByteArray fingerprint;
};

// A blocking TCP line reader and writer for a single-threaded program, in
// the clear or, after StartTls, through TLS.
//
// Every wait is cut into short slices; between slices the idle hook runs so
// that the application can repaint its windows while a command waits.
// Deadlines are absolute values of MonotonicMs().
class CLineTransport
{
public:
    enum class ConnectResult
    {
        Connected,
        CreateFailed, // no socket could be made for the address
        ConnectFailed // name lookup or connection failed, or the deadline passed
    };
    enum class ReadResult
    {
        Line,     // a line (or the last bytes before end of stream) was read
        TimedOut, // the deadline passed first
        Closed,   // the peer closed the connection in an orderly way
        Failed,   // the receive failed; LastError() tells why
        Cancelled // the user asked to stop waiting
    };

    CLineTransport() = default;
    ~CLineTransport();
    CLineTransport(const CLineTransport&) = delete;
    CLineTransport& operator=(const CLineTransport&) = delete;

    // host is a host name, a dotted IPv4 address or an IPv6 address.
    ConnectResult Connect(const QByteArray& host, uint32_t port, int64_t deadline);
    // Takes over a socket that is connected already (one end of a socket
    // pair, for the fuzzer); it is made non-blocking and closed with this.
    void Attach(int fd);

    // Gives the next line without its LF and without a CR right before the LF.
    // The view stays valid until the next call on this object.
    ReadResult ReadLine(QByteArrayView& line, int64_t deadline);

    // TLS (1.2 at least) on the connection: sends host as the server name
    // and has the certificate checked against the system's trust store
    // (SSL_CERT_FILE and SSL_CERT_DIR honoured) and against host. The
    // handshake succeeds whatever that check finds; PeerCertificate() tells,
    // and nothing is sent or received before the caller has looked. False
    // when the handshake fails; LastError() tells why.
    bool StartTls(const QByteArray& host, int64_t deadline);
    bool IsSecure() const { return m_pSsl != nullptr; }
    // After StartTls: "TLSv1.3, TLS_AES_256_GCM_SHA384".
    QByteArray TlsSummary() const;
    const CPeerCertificate& PeerCertificate() const { return m_peer; }

    // Received bytes that no ReadLine has given out yet, decrypted or not:
    // the start of a line whose end has not come.
    bool HasBufferedInput() const;
    QByteArrayView UnfinishedLine() const { return QByteArrayView(m_buffer).sliced(m_nPos); }
    // Whether the last failure was the user's wish to stop waiting (the idle
    // hook said so); the failure's code is then ECANCELED.
    bool WasCancelled() const { return m_bCancelled; }

    // Hands every byte of text to the network, or fails.
    bool WriteText(QByteArrayView text, int64_t deadline);

    // Output that goes as the connection takes it: every wait of this
    // transport sends queued bytes too, so that reading a peer's answers
    // and sending it more commands never wait for each other.
    void Queue(QByteArrayView text) { m_out.append(text); }
    qsizetype QueuedBytes() const { return m_out.size() - m_nOutPos; }
    // Sends what the connection takes now, without waiting; false when the
    // send failed (LastFailureWasSend() then tells a failed read from it).
    bool SendQueued();
    bool LastFailureWasSend() const { return m_bSendFailed; }

    void Close();

    // The code of the last failure and the system's text for that same code.
    unsigned long LastError() const { return m_nLastError; }
    QByteArray LastErrorText() const { return m_strLastErrorText; }

    // The hook runs between the slices of every wait; it gives false when
    // the user asked to stop waiting, which fails the wait.
    static void SetIdleHook(std::function<bool()> hook);
    static int64_t MonotonicMs();

private:
    enum class Wait
    {
        Ready,
        TimedOut,
        Failed
    };
    enum class Io
    {
        Done,
        WantRead,
        WantWrite,
        EndOfStream,
        Failed
    };
    Wait WaitFor(short events, int64_t deadline);
    // Runs the idle hook now, or when a wait slice has passed since it last
    // ran; false (the failure set) when the user asked to stop waiting.
    bool IdleIfDue(bool now);
    // Runs a non-blocking step until it is done, waiting for the socket in
    // between.
    Wait Drive(const std::function<Io()>& step, int64_t deadline);
    Io ReceiveSome();
    Io SendSome(QByteArrayView text, qsizetype& sent);
    // Maps a TLS call's result; Failed has set the error.
    Io TlsResult(int rc);
    void EndTls();
    void SetError(int code);
    void SetTlsError(unsigned long code);
    void SetLookupError(int code);

    int m_fd = -1;
    QByteArray m_buffer;
    qsizetype m_nPos = 0;  // first byte not yet given out
    qsizetype m_nScan = 0; // where the search for the next LF resumes
    bool m_bEndOfStream = false;
    bool m_bCancelled = false;
    QByteArray m_out;
    qsizetype m_nOutPos = 0; // first queued byte not yet sent
    bool m_bSendFailed = false;
    SSL_CTX* m_pContext = nullptr;
    SSL* m_pSsl = nullptr;
    bool m_bTlsBroken = false; // a fatal TLS error: no orderly close
    CPeerCertificate m_peer;
    unsigned long m_nLastError = 0;
    QByteArray m_strLastErrorText;
};
