/*
 * Makes a uniquely named file in the temporary directory and writes all the bytes to it with raw
 * system calls, turning errno into text on failure.
 */
#include "platform/TempFile.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr char kSuffix[] = ".tmp";

QString SystemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}
} // namespace

bool WriteNewTempFile(const QByteArray& prefix, const QByteArray& contents, QString& path,
                      QString& error)
{
    path.clear();
    // mkostemps replaces the six X with a unique part and creates the file
    // with O_EXCL and mode 0600.
    QByteArray name = QFile::encodeName(QDir::tempPath()) + '/' + prefix + "XXXXXX" + kSuffix;
    // The suffix length leaves out the terminating null: sizeof kSuffix is 5, so 4 is passed.
    const int fd = ::mkostemps(name.data(), int(sizeof kSuffix - 1), O_CLOEXEC);
    if (fd < 0)
    {
        error = SystemReason(errno);
        return false;
    }
    path = QFile::decodeName(name);
    const char* data = contents.constData();
    qsizetype left = contents.size();
    while (left > 0)
    {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            // errno is read before close, which could overwrite it.
            error = SystemReason(errno);
            ::close(fd);
            return false;
        }
        data += written;
        left -= written;
    }
    if (::close(fd) != 0)
    {
        // close can report a write error that came late, so its failure fails the call; path stays
        // set.
        error = SystemReason(errno);
        return false;
    }
    return true;
}
