#include "help/HelpFile.h"

#include <QFile>
#include <QRegularExpression>
#include <chm_lib.h>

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
} // namespace

std::unique_ptr<CHelpFile> CHelpFile::Open(const QString& path)
{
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
