#include "bench/ChildServer.h"

#include "tests/support/Loopback.h"

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

pid_t StartChildServer(uint16_t& port, const QByteArray& listBody, int times)
{
    const int listener = ListenOnLoopback(port);
    const pid_t pid = ::fork();
    if (pid != 0)
    {
        ::close(listener);
        return pid;
    }
    int fd = -1;
    const auto sendAll = [&fd](const char* bytes, size_t size)
    {
        for (size_t sent = 0; sent < size;)
        {
            const ssize_t n = ::send(fd, bytes + sent, size - sent, 0);
            if (n <= 0)
                return;
            sent += size_t(n);
        }
    };
    const auto sendText = [&](const char* text) { sendAll(text, std::strlen(text)); };
    const auto readLine = [&fd]
    {
        char c;
        while (::recv(fd, &c, 1, 0) == 1 && c != '\n')
        {
        }
    };
    for (;;)
    {
        fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            ::_exit(0);
        sendText("+OK\r\n");
        readLine(); // user
        sendText("+OK\r\n");
        readLine(); // pass
        sendText("+OK\r\n");
        readLine(); // list
        sendText("+OK\r\n");
        for (int i = 0; i < times; ++i)
            sendAll(listBody.constData(), size_t(listBody.size()));
        sendText(".\r\n");
        readLine(); // quit, or the end
        ::close(fd);
    }
}

void StopChildServer(pid_t pid)
{
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

long PeakRssKb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
