/*
 * Plays a POP3 or an IMAP server in a forked child, answering with fixed text and a listing the
 * caller built beforehand. A start function opens the listener and forks; the parent gets the pid
 * at once, while the child serves one connection after another, each until its client quits or
 * goes. Nothing a command does is remembered for the next one. The pid goes to StopChildServer at
 * the end, and PeakRssKb reads the memory of the calling process alone.
 */
#include "bench/ChildServer.h"

#include "tests/support/Loopback.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The child only sends and receives: fixed buffers, no allocation.
void SendAll(int fd, const char* bytes, size_t size)
{
    // send may take only part of the bytes, so the loop goes on from where it stopped.
    for (size_t sent = 0; sent < size;)
    {
        const ssize_t n = ::send(fd, bytes + sent, size - sent, 0);
        if (n <= 0)
            return;
        sent += size_t(n);
    }
}

// One command line into line, without its line end, in lower case when
// asked; false when the peer has gone.
bool ReadCommand(int fd, char (&line)[512], bool lower)
{
    // Reading byte by byte leaves pipelined commands in the socket for the next call, so no buffer
    // has to be kept between calls.
    size_t used = 0;
    char c;
    for (;;)
    {
        if (::recv(fd, &c, 1, 0) != 1)
            return false;
        if (c == '\n')
            break;
        // One place is kept for the closing zero: at most 511 characters are stored, and the rest
        // of a longer line is read and dropped.
        if (c != '\r' && used + 1 < sizeof line)
            line[used++] = lower && c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    line[used] = 0;
    return true;
}
} // namespace

pid_t StartChildServer(uint16_t& port, const QByteArray& listBody, int times)
{
    // The socket listens before the fork, so a client of the parent can connect at once and wait
    // in the queue until the child accepts.
    const int listener = ListenOnLoopback(port);
    const pid_t pid = ::fork();
    if (pid != 0)
    {
        ::close(listener);
        return pid;
    }
    // From here on only the child runs. It has its own copy of listBody from the fork, and it
    // leaves by _exit, which skips the exit handlers and stdio buffers inherited from the parent.
    int fd = -1;
    const auto sendAll = [&fd](const char* bytes, size_t size) { SendAll(fd, bytes, size); };
    const auto sendText = [&](const char* text) { sendAll(text, std::strlen(text)); };
    char line[512];
    const auto readCommand = [&fd, &line] { return ReadCommand(fd, line, true); };
    // Compares four characters, so each verb passed in must be four long; "top " counts its space.
    // ReadCommand has already put the line in lower case.
    const auto is = [&line](const char* verb) { return std::strncmp(line, verb, 4) == 0; };
    for (;;)
    {
        fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            ::_exit(0);
        sendText("+OK ready\r\n");
        while (readCommand())
        {
            if (is("capa"))
                sendText("+OK\r\nUSER\r\nPIPELINING\r\n.\r\n");
            else if (is("top "))
            {
                // A header block of its own for each message: "top N ...".
                char headers[256];
                // Skips "top "; strtol stops at the next space, so "top 100 0" gives 100. That
                // message comes from s3, as 100 % 97 is 3: many messages share few addresses.
                const long number = std::strtol(line + 4, nullptr, 10);
                const int size = std::snprintf(
                    headers, sizeof headers,
                    "+OK\r\nFrom: Sender %ld <s%ld@example.org>\r\nTo: alice@example.org\r\n"
                    "Subject: Message number %ld\r\nDate: Mon, 1 Jan 2024 10:00:00 +0000\r\n"
                    "\r\n.\r\n",
                    number, number % 97, number);
                sendAll(headers, size_t(size));
            }
            else if (is("list"))
            {
                sendText("+OK\r\n");
                // Sending the same body several times makes a long listing from little memory; its
                // message numbers then repeat.
                for (int i = 0; i < times; ++i)
                    sendAll(listBody.constData(), size_t(listBody.size()));
                sendText(".\r\n");
            }
            else if (is("quit"))
            {
                sendText("+OK\r\n");
                // Ends this connection only; the outer loop then accepts the next.
                break;
            }
            else if (is("user") || is("pass") || is("noop") || is("rset") || is("dele"))
                sendText("+OK\r\n");
            else
                sendText("-ERR unknown command\r\n");
        }
        ::close(fd);
    }
}

// Lines of number and size without the closing dot, which the server adds after the last repeat.
// Sizes run from 1000 to 5000999: message 1 has 8919, and message 632 wraps round to 5808. The
// product is 64-bit because it would overflow an int from about message 271000 on.
QByteArray ListBody(int count)
{
    QByteArray body;
    body.reserve(qsizetype(count) * 16);
    for (int i = 1; i <= count; ++i)
        body += QByteArray::number(i) + ' ' +
                QByteArray::number(1000 + (int64_t(i) * 7919) % 5000000) + "\r\n";
    return body;
}

pid_t StartChildImapServer(uint16_t& port, const QByteArray& fetchBody, int count)
{
    const int listener = ListenOnLoopback(port);
    const pid_t pid = ::fork();
    if (pid != 0)
    {
        ::close(listener);
        return pid;
    }
    int fd = -1;
    const auto sendAll = [&fd](const char* bytes, size_t size) { SendAll(fd, bytes, size); };
    char line[512];
    char answer[256];
    // The case is kept, unlike in the POP3 child, because the tag must go back as it was sent; the
    // verbs are compared without regard to case instead.
    const auto readCommand = [&fd, &line] { return ReadCommand(fd, line, false); };
    for (;;)
    {
        fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            ::_exit(0);
        const char greeting[] = "* OK [CAPABILITY IMAP4rev1 AUTH=PLAIN] ready\r\n";
        sendAll(greeting, sizeof greeting - 1);
        while (readCommand())
        {
            const char* space = std::strchr(line, ' ');
            if (!space)
                continue;
            // The tag is what stands before the first space: for "a1 SELECT INBOX" tagSize is 2,
            // and "%.*s" prints just "a1" from the line.
            const int tagSize = int(space - line);
            const char* verb = space + 1;
            int size = 0;
            if (::strncasecmp(verb, "EXAMINE", 7) == 0 || ::strncasecmp(verb, "SELECT", 6) == 0)
                size = std::snprintf(answer, sizeof answer,
                                     "* %d EXISTS\r\n* OK [UIDVALIDITY 1] v\r\n%.*s OK done\r\n",
                                     count, tagSize, line);
            else if (::strncasecmp(verb, "UID FETCH", 9) == 0)
            {
                // The whole body goes out whatever range was asked for, so it should describe the
                // same count of messages that EXISTS announces.
                sendAll(fetchBody.constData(), size_t(fetchBody.size()));
                size = std::snprintf(answer, sizeof answer, "%.*s OK done\r\n", tagSize, line);
            }
            else if (::strncasecmp(verb, "LOGOUT", 6) == 0)
                size = std::snprintf(answer, sizeof answer, "* BYE\r\n%.*s OK done\r\n", tagSize,
                                     line);
            else
                size = std::snprintf(answer, sizeof answer, "%.*s OK done\r\n", tagSize, line);
            sendAll(answer, size_t(size));
            // Tested again after the send, so that the client gets its BYE and the tagged OK
            // before the connection closes.
            if (::strncasecmp(verb, "LOGOUT", 6) == 0)
                break;
        }
        ::close(fd);
    }
}

// The UID equals the sequence number, and sizes follow the same formula as in ListBody. The 44
// bytes a line are a starting size; the array grows if more is needed.
QByteArray ImapFetchBody(int count)
{
    QByteArray body;
    body.reserve(qsizetype(count) * 44);
    for (int i = 1; i <= count; ++i)
        body += "* " + QByteArray::number(i) + " FETCH (UID " + QByteArray::number(i) +
                " RFC822.SIZE " + QByteArray::number(1000 + (int64_t(i) * 7919) % 5000000) +
                ")\r\n";
    return body;
}

// Waits until the child has ended, so that it does not stay behind as a zombie.
void StopChildServer(pid_t pid)
{
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

// The highest value since the process started, in KB on Linux. It does not fall when memory is
// freed, and a running child server is not counted in it.
long PeakRssKb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
