#pragma once

#include "platform/net/ByteStream.h"
#include "platform/net/NetError.h"
#include "platform/net/TlsStream.h"
#include "platform/net/Wait.h"

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

// A blocking line reader and writer for a single-threaded program, over a
// byte stream in the clear or, after StartTls, through TLS. Every wait goes
// through the waiter, so the windows stay painted and the user can cancel;
// deadlines are absolute values of MonotonicMs().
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
        Line,       // a line (or the last bytes before end of stream) was read
        TimedOut,   // the deadline passed first
        Closed,     // the peer closed the connection in an orderly way
        Failed,     // the receive failed; LastError() tells why
        SendFailed, // sending queued bytes failed meanwhile; LastError() tells why
        Cancelled,  // the user asked to stop waiting
        TooLong     // more than maxLength bytes came without a line end
    };

    CLineTransport() = default;
    ~CLineTransport();
    CLineTransport(const CLineTransport&) = delete;
    CLineTransport& operator=(const CLineTransport&) = delete;

    // host is a host name, a dotted IPv4 address or an IPv6 address.
    ConnectResult Connect(const QByteArray& host, uint32_t port, int64_t deadline);
    // Takes over a connected stream (one end of a socket pair, for the fuzzer).
    void Attach(std::unique_ptr<CByteStream> stream);

    // Gives the next line without its LF and without a CR right before the LF.
    // The view stays valid until the next call on this object. A line that
    // grows past maxLength without its end is not waited for: what came of
    // it stays in UnfinishedLine().
    ReadResult ReadLine(QByteArrayView& line, int64_t deadline, qsizetype maxLength);
    // The next line as ReadLine gives it, when a whole one has been received
    // already; false, and nothing read, when none has.
    bool ReadBufferedLine(QByteArrayView& line);
    // For a reader that takes many lines at once: the bytes received and not
    // given out yet, and giving out the first count of them, which end a
    // line.
    QByteArrayView Buffered() const { return QByteArrayView(m_buffer).sliced(m_nPos); }
    // For a reader of raw bytes (IMAP's literals are bytes, not lines):
    // waits until more bytes than Buffered() holds now have come; Line when
    // they have, else why not.
    ReadResult ReceiveMore(int64_t deadline);
    void Consume(qsizetype count)
    {
        m_nPos += count;
        m_nScan = std::max(m_nScan, m_nPos);
    }

    // Runs the TLS handshake on the connection (see CTlsStream). False when
    // it fails; LastError() tells why.
    bool StartTls(const QByteArray& host, int64_t deadline);
    // After StartTls: "TLSv1.3, TLS_AES_256_GCM_SHA384".
    QByteArray TlsSummary() const;
    const CPeerCertificate& PeerCertificate() const;

    // Received bytes that no ReadLine has given out yet, decrypted or not:
    // the start of a line whose end has not come.
    bool HasBufferedInput() const;
    // Whether a whole line has been received and not yet read.
    bool HasLine() const { return m_buffer.indexOf('\n', m_nScan) >= 0; }
    // Takes in, without waiting, whatever the connection holds now, and
    // says whether any of it is data that no read has asked for. A close
    // or a failure found on the way is no such data: the next read reports
    // it.
    bool ReceivedUnasked();
    QByteArrayView UnfinishedLine() const { return QByteArrayView(m_buffer).sliced(m_nPos); }

    // Hands every byte of text to the network, or fails.
    bool WriteText(QByteArrayView text, int64_t deadline);

    // Output that goes as the connection takes it: every wait of this
    // transport sends queued bytes too, so that reading a peer's answers
    // and sending it more commands never wait for each other.
    void Queue(QByteArrayView text) { m_out.append(text); }
    qsizetype QueuedBytes() const { return m_out.size() - m_nOutPos; }
    // Sends what the connection takes now, without waiting.
    bool SendQueued();

    void Close();

    const CNetError& LastError() const { return m_error; }

private:
    enum class Wait
    {
        Ready,
        TimedOut,
        Failed
    };
    using Io = CByteStream::Io;

    // Waits until the stream can do what it asked for, sending queued
    // bytes meanwhile.
    Wait WaitFor(Io want, int64_t deadline);
    // Runs a non-blocking step until it is done, waiting in between.
    Wait Drive(const std::function<Io()>& step, int64_t deadline);
    Io ReceiveSome();

    CWaiter m_waiter;
    std::unique_ptr<CByteStream> m_pStream;
    CTlsStream* m_pTls = nullptr; // m_pStream, once it is TLS
    QByteArray m_buffer;
    qsizetype m_nPos = 0;  // first byte not yet given out
    qsizetype m_nScan = 0; // where the search for the next LF resumes
    bool m_bEndOfStream = false;
    QByteArray m_out;
    qsizetype m_nOutPos = 0; // first queued byte not yet sent
    bool m_bSendFailed = false;
    bool m_bReceiveFailed = false; // found by ReceivedUnasked, for the next read
    CNetError m_error;
};
