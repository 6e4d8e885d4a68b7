#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// A compiled help file (.chm), read with chmlib: its topics, pictures and
// style sheets by name, its table of contents and its pop-up texts. The
// file is read whole when it is opened, by chmlib in a child process:
// chmlib trusts what it reads, and a damaged file that makes it crash or
// hang costs the help, never the program.
class CHelpFile
{
public:
    // Null when the file cannot be read whole as a compiled help file.
    static std::unique_ptr<CHelpFile> Open(const QString& path);
    // The longest the reading may take, and the most a help file may hold.
    static constexpr int kReadWaitMs = 5000;
    static constexpr qsizetype kMostBytes = 64 << 20;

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
    CHelpFile(std::map<QByteArray, QByteArray> files, const QString& path);
    void LoadContents();
    void LoadPopups();

    // Every file inside by its name from the root, in lower case: names
    // in a help file are found whatever their case.
    std::map<QByteArray, QByteArray> m_files;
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
