#include "settings/KeyPhrase.h"

#include "platform/Registry.h"
#include "settings/SettingsNames.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int kPhraseLength = 26;
constexpr char kFirstPrintable = '!';
constexpr char kLastPrintable = '~';
// A phrase is short; anything longer is not one of ours and is never read
// whole (the path might lead to a device that never ends).
constexpr qsizetype kMaxPhraseBytes = 256;

enum class Phrase
{
    Read,
    Missing,
    Link,    // a symbolic link, which is not followed
    Unusable // not a regular file of our own, too long, or empty
};

Phrase ReadPhrase(QByteArray& phrase)
{
    const QByteArray path = QFile::encodeName(KeyPhrasePath());
    // No link is followed, and opening a pipe does not wait for a writer.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Phrase::Missing : errno == ELOOP ? Phrase::Link : Phrase::Unusable;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        return Phrase::Unusable;
    }
    // A key file that others may read is made private again.
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    QByteArray text(kMaxPhraseBytes + 1, Qt::Uninitialized);
    qsizetype have = 0;
    while (have < text.size())
    {
        const ssize_t n = ::read(fd, text.data() + have, size_t(text.size() - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        have += n;
    }
    ::close(fd);
    if (have > kMaxPhraseBytes)
        return Phrase::Unusable;
    text.truncate(have);
    text = text.trimmed();
    if (text.isEmpty())
        return Phrase::Unusable;
    phrase = text;
    return Phrase::Read;
}

QByteArray FreshPhrase()
{
    QByteArray fresh(kPhraseLength, Qt::Uninitialized);
    QRandomGenerator* random = QRandomGenerator::system();
    for (char& c : fresh)
        c = static_cast<char>(random->bounded(int(kFirstPrintable), int(kLastPrintable) + 1));
    return fresh;
}

// Puts a new phrase in place of an unusable key file: written whole beside
// it, then renamed over it, so that no reader ever sees half a phrase.
bool ReplacePhrase()
{
    const QString path = KeyPhrasePath();
    const QString fresh =
        path + ".new-" + QString::number(QRandomGenerator::system()->generate64(), 16);
    if (!CreatePrivateFile(fresh, FreshPhrase()))
        return false;
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0)
    {
        QFile::remove(fresh);
        return false;
    }
    return true;
}
} // namespace

QString KeyPhrasePath()
{
    return UserConfigDirectory() + '/' + kOrganisation + '/' + kApplication + ".key";
}

bool LoadKeyPhrase(QByteArray& phrase, bool* fresh, bool* replacedLink)
{
    if (fresh)
        *fresh = false;
    if (replacedLink)
        *replacedLink = false;
    switch (ReadPhrase(phrase))
    {
    case Phrase::Read:
        return true;
    case Phrase::Missing:
        // Another copy of the program may make it meanwhile; its phrase wins.
        CreatePrivateFile(KeyPhrasePath(), FreshPhrase());
        break;
    case Phrase::Link:
        if (!ReplacePhrase())
            return false;
        if (replacedLink)
            *replacedLink = true;
        break;
    case Phrase::Unusable:
        if (!ReplacePhrase())
            return false;
        break;
    }
    if (fresh)
        *fresh = true;
    return ReadPhrase(phrase) == Phrase::Read;
}
