#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QSettings;

// A registry-like key of typed values for the current user: 32-bit integers
// and texts. It stands on QSettings in native format, which is an INI file
// under the XDG configuration directory here.
class CRegistryKey
{
public:
    CRegistryKey(const QString& organisation, const QString& application);
    // The same key in a file of its own (the system-wide settings).
    explicit CRegistryKey(const QString& filePath);
    ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // Fails when nothing is stored.
    bool OpenForRead();
    // Creates what is missing.
    bool CreateForWrite();
    // Writes out what was set (a whole new file or nothing) and closes;
    // false when what was set could not be written.
    bool Close();

    // The file the values live in.
    QString FilePath() const { return m_strPath; }
    // Why the last CreateForWrite or Close failed, in words for the user.
    QString FailureReason() const { return m_strFailure; }

    // Fails when the value is missing or is not a 32-bit integer.
    bool QueryDword(const char* name, int32_t& value) const;
    // limit counts a terminator, so that every stored text fits a buffer of
    // limit bytes: a text of limit bytes or more fails, as does a missing
    // value or one that is not text.
    bool QueryString(const char* name, QByteArray& value, qsizetype limit) const;
    // How a text stands in the file, for a value whose loss matters more
    // than a default: missing, read whole, or there but not readable as it
    // was written (too long, not one text, or holding a zero byte).
    enum class Text
    {
        Missing,
        Read,
        Unreadable
    };
    Text QueryWholeString(const char* name, QByteArray& value, qsizetype limit) const;
    // A list of texts, as a hand-edited file writes one ("a, b") or as one
    // text; each entry within limit as above. Fails when the value is missing.
    bool QueryStringList(const char* name, QByteArrayList& values, qsizetype limit) const;
    // The names of the groups directly under group ("1", "2" under an array).
    QStringList ChildGroups(const char* group) const;
    void SetDword(const char* name, int32_t value);
    void SetString(const char* name, const QByteArray& value);
    // The value is no longer stored (nothing happens when it was not).
    void DeleteValue(const char* name);

private:
    // The value as bytes, when it is one text.
    bool StoredText(const char* name, QByteArray& bytes) const;

    QString m_strPath;
    std::unique_ptr<QSettings> m_pSettings;
    bool m_bWritable = false;
    QString m_strFailure;
};

// The directory in which this user's configuration files live.
QString UserConfigDirectory();

// Creates the file owner-only with exactly these bytes, or fails if it
// exists or cannot be written.
bool CreatePrivateFile(const QString& path, const QByteArray& contents);
