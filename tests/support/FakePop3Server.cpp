#include "tests/support/FakePop3Server.h"

#include "tests/support/Loopback.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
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

CFakePop3Server::CFakePop3Server(std::vector<Step> script) : m_script(std::move(script))
{
    m_listenFd = ListenOnLoopback(m_nPort);
    m_thread = std::thread([this] { Run(); });
}

CFakePop3Server::~CFakePop3Server()
{
    m_bStop = true;
    m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
    ::close(m_listenFd);
}

bool CFakePop3Server::WaitDone(int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_bDone && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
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

void CFakePop3Server::Record(const QByteArray& line)
{
    std::lock_guard lock(m_mutex);
    m_received.append(line);
}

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
        if (::poll(&pfd, 1, kPollMs) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        m_pending.append(buf, n);
    }
}

void CFakePop3Server::Run()
{
    const auto fail = [this](const QString& why)
    {
        std::lock_guard lock(m_mutex);
        m_strFailure = why;
    };
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kAcceptTimeoutMs);
    while (m_fd < 0 && !m_bStop && std::chrono::steady_clock::now() < until)
    {
        pollfd pfd{m_listenFd, POLLIN, 0};
        if (::poll(&pfd, 1, kPollMs) > 0)
            m_fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    }
    if (m_fd < 0)
    {
        fail("no client connected");
        m_bDone = true;
        return;
    }

    bool open = true;
    for (const Step& step : m_script)
    {
        if (!open || m_bStop)
            break;
        switch (step.kind)
        {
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
            ::send(m_fd, step.text.constData(), step.text.size(), MSG_NOSIGNAL);
            break;
        case Step::Kind::Delay:
            std::this_thread::sleep_for(std::chrono::milliseconds(step.delayMs));
            break;
        case Step::Kind::Close:
            ::shutdown(m_fd, SHUT_RDWR);
            open = false;
            break;
        case Step::Kind::Reset:
        {
            linger hard{1, 0};
            ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            ::close(m_fd);
            m_fd = -1;
            open = false;
            break;
        }
        }
    }
    m_bDone = true;
    // Keep listening, so that whatever else the client sends is on record.
    QByteArray line;
    while (open && !m_bStop && ReadLine(line))
    {
    }
    while (open && !m_bStop)
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
}
