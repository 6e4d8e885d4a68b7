/*
 * Plays scripted POP3 dialogues to a connecting client and records what that client sends. The
 * constructor queues the first script and starts a worker thread, where Run takes a connection
 * with AcceptNext and hands it to Play, script after script. Client input reaches the script as
 * lines through ReadLine, which keeps unread bytes in m_pending between calls. The worker alone
 * uses the connection, its TLS state and m_pending until the destructor has joined it. What the
 * test's thread shares with it is guarded by m_mutex or atomic, and WaitDone tells the test when
 * the scripts are over.
 */
#include "tests/support/FakePop3Server.h"

#include "tests/support/Loopback.h"
#include "tests/support/TestCertificates.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// The longest sleep or poll between two looks at m_bStop, so that a destructor waiting in join is
// soon noticed.
constexpr int kPollMs = 20;
constexpr int kAcceptTimeoutMs = 10000;
constexpr int kExpectTimeoutMs = 10000;
} // namespace

std::vector<CFakePop3Server::Step> operator+(std::vector<CFakePop3Server::Step> a,
                                             const std::vector<CFakePop3Server::Step>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A delay follows the last byte too: "OK" with 5 ms gives Send "O", Delay 5, Send "K", Delay 5.
std::vector<CFakePop3Server::Step> CFakePop3Server::Drip(const QByteArray& bytes, int delayMs)
{
    std::vector<Step> steps;
    for (char c : bytes)
    {
        steps.push_back(Send(QByteArray(1, c)));
        steps.push_back(Delay(delayMs));
    }
    return steps;
}

std::vector<CFakePop3Server::Step> CFakePop3Server::Login(const QByteArray& user,
                                                          const QByteArray& pass)
{
    return {Send("+OK ready\r\n"), Expect("user " + user), Send("+OK\r\n"), Expect("pass " + pass),
            Send("+OK logged in\r\n")};
}

std::vector<CFakePop3Server::Step>
CFakePop3Server::CopiedAndMarked(int n, const QByteArray& deleAnswer, bool askedCapa)
{
    // For n = 3 the client must say "uidl 3", "retr 3" and "dele 3" in this order, and learns the
    // id "id-3".
    const QByteArray number = QByteArray::number(n);
    std::vector<Step> steps;
    if (askedCapa)
        steps = {Expect("capa"), Send("-ERR unknown\r\n")};
    return steps + std::vector<Step>{Expect("uidl " + number),
                                     Send("+OK " + number + " id-" + number + "\r\n"),
                                     Expect("retr " + number),
                                     Send("+OK\r\nSubject: " + number + "\r\n\r\nText.\r\n.\r\n"),
                                     Expect("dele " + number),
                                     Send(deleAnswer)};
}

std::vector<CFakePop3Server::Step>
CFakePop3Server::CopiedBeforeCommit(const std::vector<int>& numbers, bool askedCapa)
{
    // The listing names just the given messages: {1, 3} gives "+OK", "1 id-1", "3 id-3" and the
    // closing dot. The ids have the form CopiedAndMarked uses, so a message keeps its id across
    // both scripts.
    QByteArray uidl = "+OK\r\n";
    for (const int n : numbers)
        uidl += QByteArray::number(n) + " id-" + QByteArray::number(n) + "\r\n";
    std::vector<Step> steps = {Expect("rset"), Send("+OK\r\n"), Expect("uidl"),
                               Send(uidl + ".\r\n")};
    // Here CAPA comes after the UIDL listing, while CopiedAndMarked expects it before anything
    // else.
    if (askedCapa)
    {
        steps.push_back(Expect("capa"));
        steps.push_back(Send("-ERR unknown\r\n"));
    }
    for (const int n : numbers)
    {
        steps.push_back(Expect("retr " + QByteArray::number(n)));
        steps.push_back(
            Send("+OK\r\nSubject: " + QByteArray::number(n) + "\r\n\r\nText.\r\n.\r\n"));
    }
    // A second loop, because every RETR has to come before the first DELE.
    for (const int n : numbers)
    {
        steps.push_back(Expect("dele " + QByteArray::number(n)));
        steps.push_back(Send("+OK\r\n"));
    }
    return steps;
}

CFakePop3Server::CFakePop3Server(std::vector<Step> script, int receiveBuffer)
{
    m_scripts.push_back(std::move(script));
    m_listenFd = ListenOnLoopback(m_nPort);
    // Set before the connection, so that it holds from the first byte.
    if (receiveBuffer > 0)
        ::setsockopt(m_listenFd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    // Started last: Run uses the listening socket and the first script at once, and neither is set
    // under the lock.
    m_thread = std::thread([this] { Run(); });
}

CFakePop3Server::~CFakePop3Server()
{
    // The order matters: the flag ends the worker's loops, and the sockets may be closed only
    // after the join, since the worker uses them until then.
    m_bStop = true;
    m_thread.join();
    CloseConnection();
    ::close(m_listenFd);
}

void CFakePop3Server::ThenAccept(std::vector<Step> script)
{
    std::lock_guard lock(m_mutex);
    m_scripts.push_back(std::move(script));
}

// Can be called with no connection, as the free functions accept null and m_fd is checked.
// Resetting m_pSsl puts the next connection back to plain text, and clearing m_pending keeps an
// old half line from becoming the start of its first line.
void CFakePop3Server::CloseConnection()
{
    SSL_free(m_pSsl);
    m_pSsl = nullptr;
    SSL_CTX_free(m_pContext);
    m_pContext = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_pending.clear();
}

bool CFakePop3Server::AcceptNext()
{
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kAcceptTimeoutMs);
    int next = -1;
    while (next < 0 && !m_bStop && std::chrono::steady_clock::now() < until)
    {
        // The old connection is watched along with the listener, but counted in only while m_fd is
        // valid; after a Reset step it is -1.
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_fd, POLLIN, 0}};
        if (::poll(fds, m_fd >= 0 ? 2 : 1, kPollMs) <= 0)
            continue;
        if (fds[0].revents & POLLIN)
            next = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        else if (m_fd >= 0 && fds[1].revents)
        {
            // What the client still says on the old connection is on record.
            QByteArray line;
            // A client that hung up keeps its socket readable, so the connection is closed here;
            // otherwise poll would return at once on every round.
            if (!ReadLine(line))
                CloseConnection();
        }
    }
    CloseConnection();
    if (next < 0)
        return false;
    m_fd = next;
    ++m_nConnections;
    // A TLS read blocks; never for long.
    timeval limit{kExpectTimeoutMs / 1000, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return true;
}

bool CFakePop3Server::Pause(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The last sleep is cut to what remains: 50 ms is slept as about 20, 20 and 10.
    for (auto now = std::chrono::steady_clock::now(); now < until && !m_bStop;
         now = std::chrono::steady_clock::now())
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            until - now, std::chrono::milliseconds(kPollMs)));
    return !m_bStop;
}

bool CFakePop3Server::WaitDone(int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_bDone && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    // Run stores a failure before it sets m_bDone, so once the flag is seen the failure text is
    // already in place.
    return m_bDone && Failure().isEmpty();
}

QString CFakePop3Server::Failure() const
{
    std::lock_guard lock(m_mutex);
    return m_strFailure;
}

QByteArrayList CFakePop3Server::Received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

QByteArray CFakePop3Server::ReceivedOnTheWire() const
{
    std::lock_guard lock(m_mutex);
    return m_raw;
}

// OpenSSL calls this before and after each operation on the socket BIO. Only a finished read is
// recorded, with the encrypted bytes it really got, and ret is handed back unchanged because the
// callback's result replaces the operation's. It takes m_mutex, so no caller may hold that lock
// around an SSL call.
long CFakePop3Server::RecordRaw(bio_st* bio, int oper, const char* data, size_t, int, long, int ret,
                                size_t* processed)
{
    if (oper == (BIO_CB_READ | BIO_CB_RETURN) && ret > 0 && processed)
    {
        auto* self = reinterpret_cast<CFakePop3Server*>(BIO_get_callback_arg(bio));
        std::lock_guard lock(self->m_mutex);
        self->m_raw.append(data, static_cast<qsizetype>(*processed));
    }
    return ret;
}

bool CFakePop3Server::AcceptTls(const QByteArray& certificate)
{
    m_pContext = SSL_CTX_new(TLS_server_method());
    const QByteArray cert = TestCertificate(QString::fromLatin1(certificate)).toLocal8Bit();
    const QByteArray key = TestCertificateKey(QString::fromLatin1(certificate)).toLocal8Bit();
    if (!m_pContext || SSL_CTX_use_certificate_chain_file(m_pContext, cert.constData()) != 1 ||
        SSL_CTX_use_PrivateKey_file(m_pContext, key.constData(), SSL_FILETYPE_PEM) != 1)
        return false;
    m_pSsl = SSL_new(m_pContext);
    // BIO_NOCLOSE leaves the descriptor to CloseConnection; SSL_free releases the BIO but must not
    // close the socket as well.
    BIO* bio = BIO_new_socket(m_fd, BIO_NOCLOSE);
    BIO_set_callback_arg(bio, reinterpret_cast<char*>(this));
    // Installed before SSL_accept, so that the handshake's bytes are on record too.
    BIO_set_callback_ex(bio, &CFakePop3Server::RecordRaw);
    SSL_set_bio(m_pSsl, bio, bio);
    // Whatever the client sent before the handshake was read as lines.
    return m_pending.isEmpty() && SSL_accept(m_pSsl) == 1;
}

void CFakePop3Server::Write(const QByteArray& bytes)
{
    if (m_pSsl)
        SSL_write(m_pSsl, bytes.constData(), static_cast<int>(bytes.size()));
    else
        ::send(m_fd, bytes.constData(), bytes.size(), MSG_NOSIGNAL);
}

void CFakePop3Server::Record(const QByteArray& line)
{
    std::lock_guard lock(m_mutex);
    m_received.append(line);
}

// Looks in m_pending before the socket, since one read can bring several lines: from "user
// bob\r\npass pw\r\n" the first call returns "user bob" and the next "pass pw" without reading
// again. The time limit covers the whole line; on false an unfinished line stays in m_pending and
// is not recorded.
bool CFakePop3Server::ReadLine(QByteArray& line)
{
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kExpectTimeoutMs);
    for (;;)
    {
        const qsizetype lf = m_pending.indexOf('\n');
        if (lf >= 0)
        {
            line = m_pending.left(lf);
            if (line.endsWith('\r'))
                line.chop(1);
            m_pending.remove(0, lf + 1);
            Record(line);
            return true;
        }
        if (m_bStop || std::chrono::steady_clock::now() > until)
            return false;
        pollfd pfd{m_fd, POLLIN, 0};
        // Bytes that OpenSSL has already decrypted no longer show on the socket, so poll is
        // skipped while SSL_pending reports some.
        if (!(m_pSsl && SSL_pending(m_pSsl) > 0) && ::poll(&pfd, 1, kPollMs) <= 0)
            continue;
        char buf[4096];
        ssize_t n;
        if (m_pSsl)
        {
            n = SSL_read(m_pSsl, buf, sizeof buf);
        }
        else
        {
            n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n > 0)
            {
                // Plain bytes are recorded here; in TLS, RecordRaw does it below the decryption.
                std::lock_guard lock(m_mutex);
                m_raw.append(buf, n);
            }
        }
        // Covers the client's close, an error and, in TLS, the receive timeout set in AcceptNext.
        if (n <= 0)
            return false;
        m_pending.append(buf, n);
    }
}

void CFakePop3Server::Run()
{
    bool open = true;
    for (size_t index = 0;; ++index)
    {
        std::vector<Step> script;
        {
            std::lock_guard lock(m_mutex);
            if (index >= m_scripts.size())
                break;
            // Copied, so that Play runs without the lock and ThenAccept can grow m_scripts
            // meanwhile.
            script = m_scripts[index];
        }
        if (!AcceptNext())
        {
            std::lock_guard lock(m_mutex);
            m_strFailure = index == 0 ? "no client connected"
                                      : QString("no connection %1 came").arg(index + 1);
            open = false;
            break;
        }
        open = Play(script);
    }
    // Set before reading on, so that WaitDone returns while later lines are still being recorded.
    m_bDone = true;
    // Keep listening, so that whatever else the client sends is on record.
    QByteArray line;
    while (open && !m_bStop && ReadLine(line))
    {
    }
    while (open && !m_bStop)
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
}

bool CFakePop3Server::Play(const std::vector<Step>& script)
{
    const auto fail = [this](const QString& why)
    {
        std::lock_guard lock(m_mutex);
        m_strFailure = why;
    };
    bool open = true;
    for (const Step& step : script)
    {
        // A step that ended the connection ends the script. Close and Reset do so without a
        // failure, so WaitDone can still succeed.
        if (!open || m_bStop)
            break;
        switch (step.kind)
        {
        case Step::Kind::Any:
        {
            QByteArray line;
            if (!ReadLine(line))
            {
                fail("expected a line, got nothing");
                open = false;
            }
            break;
        }
        // The comparison is exact, case included: "USER bob" does not meet "user bob".
        case Step::Kind::Expect:
        {
            QByteArray line;
            if (!ReadLine(line))
            {
                fail("expected \"" + QString::fromLatin1(step.text) + "\", got nothing");
                open = false;
            }
            else if (line != step.text)
            {
                fail("expected \"" + QString::fromLatin1(step.text) + "\", got \"" +
                     QString::fromLatin1(line) + "\"");
                open = false;
            }
            break;
        }
        case Step::Kind::Send:
            Write(step.text);
            break;
        case Step::Kind::StartTls:
            if (!AcceptTls(step.text))
            {
                fail("TLS handshake failed");
                open = false;
            }
            break;
        case Step::Kind::Delay:
            open = Pause(step.delayMs);
            break;
        case Step::Kind::Quiet:
        {
            if (!Pause(step.delayMs))
            {
                open = false;
                break;
            }
            pollfd pfd{m_fd, POLLIN, 0};
            // Looks at both places early input can be: after "stat\r\nlist\r\n", an Expect of
            // "stat" leaves "list" in m_pending, while later bytes wait in the socket. A client
            // that hung up also counts, as poll reports it.
            if (!m_pending.isEmpty() || ::poll(&pfd, 1, 0) > 0)
            {
                fail("the client sent more before it had the answer");
                open = false;
            }
            break;
        }
        case Step::Kind::Close:
            ::shutdown(m_fd, SHUT_RDWR);
            // The descriptor itself stays open until CloseConnection.
            open = false;
            break;
        case Step::Kind::Reset:
        {
            // Lingering for zero seconds makes close drop the connection with an RST.
            linger hard{1, 0};
            ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            ::close(m_fd);
            // Keeps CloseConnection from closing a number the system may have given out again.
            m_fd = -1;
            open = false;
            break;
        }
        }
    }
    return open;
}
