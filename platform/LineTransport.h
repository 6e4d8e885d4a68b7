#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <functional>

// A blocking TCP line reader and writer for a single-threaded program.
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

    // Received bytes that no ReadLine has given out yet: the start of a line
    // whose end has not come.
    bool HasBufferedInput() const { return m_nPos < m_buffer.size(); }
    QByteArrayView UnfinishedLine() const { return QByteArrayView(m_buffer).sliced(m_nPos); }
    // Whether the last failure was the user's wish to stop waiting (the idle
    // hook said so); the failure's code is then ECANCELED.
    bool WasCancelled() const { return m_bCancelled; }

    // Hands every byte of text to the network, or fails.
    bool WriteText(QByteArrayView text, int64_t deadline);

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
    Wait WaitFor(short events, int64_t deadline);
    void SetError(int code);
    void SetLookupError(int code);

    int m_fd = -1;
    QByteArray m_buffer;
    qsizetype m_nPos = 0;  // first byte not yet given out
    qsizetype m_nScan = 0; // where the search for the next LF resumes
    bool m_bEndOfStream = false;
    bool m_bCancelled = false;
    unsigned long m_nLastError = 0;
    QByteArray m_strLastErrorText;
};
