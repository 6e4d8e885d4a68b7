#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct chmFile;

// A compiled help file (.chm), read with chmlib: its topics, pictures and
// style sheets by name, its table of contents and its pop-up texts.
class CHelpFile
{
public:
    // Null when the file cannot be opened as a compiled help file.
    static std::unique_ptr<CHelpFile> Open(const QString& path);
    ~CHelpFile();
    CHelpFile(const CHelpFile&) = delete;
    CHelpFile& operator=(const CHelpFile&) = delete;

    // A file inside, by its name from the root ("connect.htm",
    // "/images/a.png"); false when there is none.
    bool Read(const QByteArray& name, QByteArray& contents) const;

    struct ContentsEntry
    {
        QString title;
        QByteArray topic; // the file the entry opens, from the root
        int depth;        // 0 for the top level
    };
    const std::vector<ContentsEntry>& Contents() const { return m_contents; }
    // The topic the contents begin with.
    QByteArray DefaultTopic() const;

    // The pop-up text of a topic number in cshelp.txt; empty when none.
    QByteArray PopupText(uint32_t topic) const;

    QString Path() const { return m_strPath; }

private:
    CHelpFile(chmFile* file, const QString& path);
    void LoadContents();
    void LoadPopups();

    chmFile* m_pFile;
    QString m_strPath;
    std::vector<ContentsEntry> m_contents;
    std::map<uint32_t, QByteArray> m_popups;
};

// The entries of a table of contents (.hhc, an HTML list of sitemap
// objects), in order.
std::vector<CHelpFile::ContentsEntry> ParseContents(const QByteArray& hhc);
// The texts of a pop-up text file: ".topic NUMBER" lines, each followed by
// its text up to the next blank line or .topic line; lines of one text are
// joined with a space.
std::map<uint32_t, QByteArray> ParsePopups(const QByteArray& text);
