/*
 * Turns a .chm file into maps held in memory. Open first walks the directory's chunk chain with
 * plain file reads, then forks a child that runs chmlib and sends the files inside through a pipe.
 * The parent gathers that stream under a time and a size limit and parses it only if the child
 * exits with 0. The files land in one map keyed by lower-case name from the root, from which the
 * contents and the pop-up texts are built. After Open, lookups work from memory alone.
 */
#include "help/HelpFile.h"

#include "platform/net/Wait.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <chm_lib.h>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
QByteArray RootName(QByteArray name)
{
    // "connect.htm" becomes "/connect.htm"; a name that has its slash is left as it is, so
    // applying this twice does no harm.
    if (!name.startsWith('/'))
        name.prepend('/');
    return name;
}

// A number stored little-endian at a place in bytes; 0 past their end.
template <typename T> T LittleEndianAt(const QByteArray& bytes, qsizetype at)
{
    T value{};
    // Copied rather than cast, since the place need not be aligned for T.
    if (at >= 0 && at + qsizetype(sizeof(T)) <= bytes.size())
        std::memcpy(&value, bytes.constData() + at, sizeof(T));
    return qFromLittleEndian(value);
}

// The header of size bytes at a place in the file, when it begins with its
// magic word; empty otherwise.
QByteArray HeaderAt(QFile& file, quint64 at, qsizetype size, const char* magic)
{
    // The place may come from the file itself, so it is compared unsigned first: a huge value
    // cannot turn into a negative seek.
    if (at > quint64(file.size()) || !file.seek(qint64(at)))
        return {};
    QByteArray header = file.read(size);
    return header.size() == size && header.startsWith(magic) ? header : QByteArray();
}

// chmlib walks the directory's chain of listing chunks wherever it leads:
// in a damaged file whose chain loops it would walk for ever. The chain is
// walked here first, each chunk once at most, within the directory.
bool DirectoryChainIsSound(const QString& path)
{
    // Where the file's header, the directory's header and a listing
    // chunk's header keep what the walk needs.
    constexpr qsizetype kFileHeader = 0x58, kDirectoryOffsetAt = 0x48, kDirectoryLengthAt = 0x50;
    constexpr qsizetype kDirectoryHeader = 0x54, kHeaderLengthAt = 0x08, kChunkLengthAt = 0x10,
                        kFirstListingAt = 0x20;
    constexpr qsizetype kChunkHeader = 0x14, kNextChunkAt = 0x10;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = HeaderAt(file, 0, kFileHeader, "ITSF");
    if (head.isEmpty())
        return false;
    const quint64 directory = LittleEndianAt<quint64>(head, kDirectoryOffsetAt);
    const quint64 directoryLength = LittleEndianAt<quint64>(head, kDirectoryLengthAt);
    // The offset is known to lie within the file before it is subtracted; adding the two lengths
    // instead could overflow on large values.
    if (directory > quint64(file.size()) || directoryLength > quint64(file.size()) - directory)
        return false;
    const QByteArray itsp = HeaderAt(file, directory, kDirectoryHeader, "ITSP");
    if (itsp.isEmpty())
        return false;
    const quint32 headerLength = LittleEndianAt<quint32>(itsp, kHeaderLengthAt);
    const quint32 chunkLength = LittleEndianAt<quint32>(itsp, kChunkLengthAt);
    // The least chunk length also rules out a division by zero below, and a header longer than the
    // directory would make the subtraction wrap.
    if (chunkLength < kChunkHeader || headerLength > directoryLength)
        return false;
    // The chunks that fit in the directory.
    const quint64 chunks = directory + headerLength;
    // A directory of 8276 bytes with a header of 84 and chunks of 4096 gives 8192 / 4096 = 2, so
    // chunks 0 and 1 are valid. A partial chunk at the end is not counted.
    const quint64 count = (directoryLength - headerLength) / chunkLength;
    std::vector<bool> visited(count, false);
    for (qint32 chunk = LittleEndianAt<qint32>(itsp, kFirstListingAt); chunk != -1;)
    {
        // The sign is tested before the cast to unsigned. A chain 0, 1, 0 fails at its third step,
        // where chunk 0 is already marked; -1 is the one proper end.
        if (chunk < 0 || quint32(chunk) >= count || visited[size_t(chunk)])
            return false;
        visited[size_t(chunk)] = true;
        const QByteArray pmgl =
            HeaderAt(file, chunks + quint64(chunk) * chunkLength, kChunkHeader, "PMGL");
        if (pmgl.isEmpty())
            return false;
        chunk = LittleEndianAt<qint32>(pmgl, kNextChunkAt);
    }
    return true;
}

// What the child sends for each file inside: the name's length (4 bytes),
// the name, the contents' length (8 bytes) and the contents, in the
// machine's own byte order.
bool WriteAll(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    // A pipe may take only part of a write, so the loop moves on by what was taken. A size of zero
    // succeeds at once, as an empty file needs.
    while (size > 0)
    {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

// chm_enumerate calls this for each file, with context pointing to the pipe's descriptor. CONTINUE
// goes on to the next file; FAILURE ends the listing, and the child then exits with 3.
int SendFile(chmFile* file, chmUnitInfo* unit, void* context)
{
    const int fd = *static_cast<int*>(context);
    // Tested before the buffer is made, so that a false length cannot ask for a huge allocation.
    if (unit->length > quint64(CHelpFile::kMostBytes))
        return CHM_ENUMERATOR_FAILURE;
    std::vector<unsigned char> contents(size_t(unit->length));
    // A file that does not come back at its full length is left out, and the listing goes on with
    // the next.
    if (chm_retrieve_object(file, unit, contents.data(), 0, unit->length) !=
        LONGINT64(unit->length))
        return CHM_ENUMERATOR_CONTINUE;
    // A file "/a.htm" of 10 bytes goes out as 4 + 6 + 8 + 10 = 28 bytes. ParseFiles must read the
    // parts in this same order and width.
    const quint32 nameLength = quint32(std::strlen(unit->path));
    const quint64 length = unit->length;
    return WriteAll(fd, &nameLength, sizeof nameLength) && WriteAll(fd, unit->path, nameLength) &&
                   WriteAll(fd, &length, sizeof length) &&
                   WriteAll(fd, contents.data(), contents.size())
               ? CHM_ENUMERATOR_CONTINUE
               : CHM_ENUMERATOR_FAILURE;
}

// The child's whole life: it never returns.
[[noreturn]] void SendAll(const char* path, int fd)
{
    chmFile* file = chm_open(path);
    // _exit rather than exit: the forked child must not run the parent's exit handlers and static
    // destructors, nor flush its copy of the parent's stdio buffers.
    if (!file)
        ::_exit(2);
    const int ended =
        chm_enumerate(file, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, SendFile, &fd);
    ::_exit(ended == 1 ? 0 : 3);
}

// The files the child sent, or nothing when what came is not whole.
std::optional<std::map<QByteArray, QByteArray>> ParseFiles(const QByteArray& stream)
{
    std::map<QByteArray, QByteArray> files;
    for (qsizetype at = 0; at < stream.size();)
    {
        quint32 nameLength = 0;
        quint64 length = 0;
        if (stream.size() - at < qsizetype(sizeof nameLength))
            return std::nullopt;
        std::memcpy(&nameLength, stream.constData() + at, sizeof nameLength);
        at += sizeof nameLength;
        // One check covers the name and the eight bytes of length behind it. The sum is made in 64
        // bits, so a name length near the top of 32 bits cannot wrap.
        if (quint64(stream.size() - at) < quint64(nameLength) + sizeof length)
            return std::nullopt;
        QByteArray name = stream.mid(at, nameLength).toLower();
        at += nameLength;
        std::memcpy(&length, stream.constData() + at, sizeof length);
        at += sizeof length;
        if (quint64(stream.size() - at) < length)
            return std::nullopt;
        // Of two files whose names differ only in case, emplace keeps the first.
        files.emplace(RootName(std::move(name)), stream.mid(at, qsizetype(length)));
        at += qsizetype(length);
    }
    return files;
}

// Collects what SendAll writes in a forked child. Whatever the outcome, the pipe is closed and the
// child is waited for before this returns.
std::optional<std::map<QByteArray, QByteArray>> ReadInChild(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(pipe[0]);
        SendAll(name.constData(), pipe[1]);
    }
    ::close(pipe[1]);
    // The parent's write end is closed by now, whether or not the fork worked. While it stayed
    // open, the read below would never see the end of the stream.
    if (child < 0)
    {
        ::close(pipe[0]);
        return std::nullopt;
    }

    QByteArray stream;
    bool ended = false;
    // The first function tells whether the stream has ended; the second waits up to ms for data
    // and reads one buffer. A read error ends the stream just as its proper end does: the exit
    // status and ParseFiles then decide whether what came counts.
    const CWaiter::End end = CWaiter().Until(
        [&] { return ended; }, MonotonicMs() + CHelpFile::kReadWaitMs,
        [&](int ms)
        {
            pollfd ready{pipe[0], POLLIN, 0};
            const int n = ::poll(&ready, 1, ms);
            if (n < 0)
                return errno == EINTR ? CWaiter::Doze::Quiet : CWaiter::Doze::Failed;
            if (n == 0)
                return CWaiter::Doze::Quiet;
            char buffer[64 * 1024];
            const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                return CWaiter::Doze::Busy;
            if (got <= 0)
                ended = true;
            else
                stream.append(buffer, got);
            // More than any help file holds: a child gone astray.
            if (stream.size() > CHelpFile::kMostBytes)
                return CWaiter::Doze::Failed;
            return CWaiter::Doze::Busy;
        });
    ::close(pipe[0]);
    // A child that hangs, or sends without end, is stopped.
    if (end != CWaiter::End::Done)
        ::kill(child, SIGKILL);
    int status = 0;
    // Every child is waited for, killed or not, so none is left as a zombie. The kill above keeps
    // this from blocking on one that hangs.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    // A child that crashed has not exited normally, and one that could not open or list the file
    // exits with 2 or 3. Either way what it sent is dropped, even if it would parse.
    if (end != CWaiter::End::Done || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return ParseFiles(stream);
}
} // namespace

std::unique_ptr<CHelpFile> CHelpFile::Open(const QString& path)
{
    if (!DirectoryChainIsSound(path))
        return nullptr;
    std::optional<std::map<QByteArray, QByteArray>> files = ReadInChild(path);
    if (!files)
        return nullptr;
    // make_unique cannot reach the private constructor.
    std::unique_ptr<CHelpFile> help(new CHelpFile(std::move(*files), path));
    // Both read m_files, which the constructor has filled. A help file without contents or pop-up
    // texts still opens, with those left empty.
    help->LoadContents();
    help->LoadPopups();
    return help;
}

CHelpFile::CHelpFile(std::map<QByteArray, QByteArray> files, const QString& path)
    : m_files(std::move(files)), m_strPath(path)
{
}

bool CHelpFile::Read(const QByteArray& name, QByteArray& contents) const
{
    // Brought to the form of the map's keys, so "Connect.HTM" finds "/connect.htm". On false,
    // contents keeps what it held.
    const auto found = m_files.find(RootName(name).toLower());
    if (found == m_files.end())
        return false;
    contents = found->second;
    return true;
}

QByteArray CHelpFile::DefaultTopic() const
{
    // The fallback name is not looked up here, so reading it may still fail.
    return m_contents.empty() ? QByteArray("/index.htm") : m_contents.front().topic;
}

QByteArray CHelpFile::PopupText(uint32_t topic) const
{
    const auto it = m_popups.find(topic);
    return it == m_popups.end() ? QByteArray() : it->second;
}

void CHelpFile::LoadContents()
{
    // The map is sorted by name, so of several .hhc files the first in that order is taken.
    const auto hhc = std::find_if(m_files.begin(), m_files.end(),
                                  [](const auto& file) { return file.first.endsWith(".hhc"); });
    if (hhc != m_files.end())
        m_contents = ParseContents(hhc->second);
}

void CHelpFile::LoadPopups()
{
    QByteArray text;
    if (Read("/cshelp.txt", text))
        m_popups = ParsePopups(text);
}

// Works on tokens, not on a full HTML parse: a ul tag changes the depth, an object starts an
// entry, and a param fills in the entry started last. Other text is passed over.
std::vector<CHelpFile::ContentsEntry> ParseContents(const QByteArray& hhc)
{
    // The list's nesting, each sitemap object's start and its parameters.
    static const QRegularExpression token(
        R"re(<(/?)ul\b|<object\s+type\s*=\s*"text/sitemap"|<param\s+name\s*=\s*"(\w+)"\s+value\s*=\s*"([^"]*)")re",
        QRegularExpression::CaseInsensitiveOption);
    std::vector<CHelpFile::ContentsEntry> entries;
    // Starts at -1 so that the outermost list is depth 0: an object in it gets 0, one in a list
    // nested inside gets 1. An object outside any list gets 0 as well.
    int depth = -1;
    const QString text = QString::fromUtf8(hhc);
    for (auto it = token.globalMatch(text); it.hasNext();)
    {
        const QRegularExpressionMatch m = it.next();
        const QString whole = m.captured(0).toLower();
        if (whole.startsWith("<ul"))
            ++depth;
        else if (whole.startsWith("</ul"))
            --depth;
        else if (whole.startsWith("<object"))
            entries.push_back({{}, {}, std::max(depth, 0)});
        else if (!entries.empty())
        {
            const QString name = m.captured(2).toLower();
            if (name == "name")
                entries.back().title = m.captured(3);
            else if (name == "local")
                entries.back().topic = RootName(m.captured(3).toUtf8());
        }
    }
    // Entries that open no file are dropped, but those below them keep their depth, so depths may
    // skip a level. CHelpWindow allows for that.
    std::erase_if(entries, [](const auto& e) { return e.topic.isEmpty(); });
    return entries;
}

std::map<uint32_t, QByteArray> ParsePopups(const QByteArray& text)
{
    std::map<uint32_t, QByteArray> popups;
    // The text being filled, or null between texts. It stays valid while topics are added, since a
    // std::map does not move its elements.
    QByteArray* current = nullptr;
    for (QByteArray line : text.split('\n'))
    {
        // Trimming also takes the '\r' of a CRLF line, so such a blank line still ends a text.
        line = line.trimmed();
        if (line.startsWith(".topic"))
        {
            bool ok = false;
            const QByteArray number = line.mid(6).trimmed();
            // ".topic 0x1F" and ".topic 31" both give 31. After a number that cannot be read,
            // lines are skipped until the next .topic line.
            const uint32_t topic = number.toUpper().startsWith("0X") ? number.mid(2).toUInt(&ok, 16)
                                                                     : number.toUInt(&ok, 10);
            // A number that comes twice goes on with its first text, joined by a space.
            current = ok ? &popups[topic] : nullptr;
        }
        else if (line.isEmpty())
        {
            current = nullptr;
        }
        else if (current)
        {
            if (!current->isEmpty())
                *current += ' ';
            *current += line;
        }
    }
    return popups;
}
