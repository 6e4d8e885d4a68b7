#include "help/HelpFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <chm_lib.h>
#include <cstring>
#include <vector>

namespace
{
QByteArray RootName(QByteArray name)
{
    if (!name.startsWith('/'))
        name.prepend('/');
    return name;
}

int CollectContentsFile(chmFile*, chmUnitInfo* unit, void* context)
{
    const QByteArray path(unit->path);
    if (path.toLower().endsWith(".hhc"))
    {
        *static_cast<QByteArray*>(context) = path;
        return CHM_ENUMERATOR_SUCCESS;
    }
    return CHM_ENUMERATOR_CONTINUE;
}

// A number stored little-endian at a place in bytes; 0 past their end.
template <typename T> T LittleEndianAt(const QByteArray& bytes, qsizetype at)
{
    T value{};
    if (at >= 0 && at + qsizetype(sizeof(T)) <= bytes.size())
        std::memcpy(&value, bytes.constData() + at, sizeof(T));
    return qFromLittleEndian(value);
}

// The header of size bytes at a place in the file, when it begins with its
// magic word; empty otherwise.
QByteArray HeaderAt(QFile& file, quint64 at, qsizetype size, const char* magic)
{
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
    if (directory > quint64(file.size()) || directoryLength > quint64(file.size()) - directory)
        return false;
    const QByteArray itsp = HeaderAt(file, directory, kDirectoryHeader, "ITSP");
    if (itsp.isEmpty())
        return false;
    const quint32 headerLength = LittleEndianAt<quint32>(itsp, kHeaderLengthAt);
    const quint32 chunkLength = LittleEndianAt<quint32>(itsp, kChunkLengthAt);
    if (chunkLength < kChunkHeader || headerLength > directoryLength)
        return false;
    // The chunks that fit in the directory.
    const quint64 chunks = directory + headerLength;
    const quint64 count = (directoryLength - headerLength) / chunkLength;
    std::vector<bool> visited(count, false);
    for (qint32 chunk = LittleEndianAt<qint32>(itsp, kFirstListingAt); chunk != -1;)
    {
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
} // namespace

std::unique_ptr<CHelpFile> CHelpFile::Open(const QString& path)
{
    if (!DirectoryChainIsSound(path))
        return nullptr;
    chmFile* file = chm_open(QFile::encodeName(path).constData());
    if (!file)
        return nullptr;
    std::unique_ptr<CHelpFile> help(new CHelpFile(file, path));
    help->LoadContents();
    help->LoadPopups();
    return help;
}

CHelpFile::CHelpFile(chmFile* file, const QString& path) : m_pFile(file), m_strPath(path) {}

CHelpFile::~CHelpFile()
{
    chm_close(m_pFile);
}

bool CHelpFile::Read(const QByteArray& name, QByteArray& contents) const
{
    chmUnitInfo unit{};
    if (chm_resolve_object(m_pFile, RootName(name).constData(), &unit) != CHM_RESOLVE_SUCCESS)
        return false;
    contents.resize(static_cast<qsizetype>(unit.length));
    const LONGINT64 read = chm_retrieve_object(
        m_pFile, &unit, reinterpret_cast<unsigned char*>(contents.data()), 0, unit.length);
    return read == static_cast<LONGINT64>(unit.length);
}

QByteArray CHelpFile::DefaultTopic() const
{
    return m_contents.empty() ? QByteArray("/index.htm") : m_contents.front().topic;
}

QByteArray CHelpFile::PopupText(uint32_t topic) const
{
    const auto it = m_popups.find(topic);
    return it == m_popups.end() ? QByteArray() : it->second;
}

void CHelpFile::LoadContents()
{
    QByteArray name;
    chm_enumerate(m_pFile, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, CollectContentsFile, &name);
    QByteArray hhc;
    if (!name.isEmpty() && Read(name, hhc))
        m_contents = ParseContents(hhc);
}

void CHelpFile::LoadPopups()
{
    QByteArray text;
    if (Read("/cshelp.txt", text))
        m_popups = ParsePopups(text);
}

std::vector<CHelpFile::ContentsEntry> ParseContents(const QByteArray& hhc)
{
    // The list's nesting, each sitemap object's start and its parameters.
    static const QRegularExpression token(
        R"re(<(/?)ul\b|<object\s+type\s*=\s*"text/sitemap"|<param\s+name\s*=\s*"(\w+)"\s+value\s*=\s*"([^"]*)")re",
        QRegularExpression::CaseInsensitiveOption);
    std::vector<CHelpFile::ContentsEntry> entries;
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
    std::erase_if(entries, [](const auto& e) { return e.topic.isEmpty(); });
    return entries;
}

std::map<uint32_t, QByteArray> ParsePopups(const QByteArray& text)
{
    std::map<uint32_t, QByteArray> popups;
    QByteArray* current = nullptr;
    for (QByteArray line : text.split('\n'))
    {
        line = line.trimmed();
        if (line.startsWith(".topic"))
        {
            bool ok = false;
            const QByteArray number = line.mid(6).trimmed();
            const uint32_t topic = number.toUpper().startsWith("0X") ? number.mid(2).toUInt(&ok, 16)
                                                                     : number.toUInt(&ok, 10);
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
