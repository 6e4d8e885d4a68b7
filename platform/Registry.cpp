#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringList>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// What is copied of a file a link in the settings file's place led to: far
// more than any settings file holds.
constexpr qint64 kMostCopiedBytes = 1024 * 1024;
// umask is process-wide; the program has one thread, so setting it around a
// write is safe and keeps even a temporary file from ever being readable by
// others.
class CPrivateUmask
{
public:
    CPrivateUmask() : m_old(::umask(077)) {}
    ~CPrivateUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

// Below this, a disk counts as full.
constexpr qint64 kFullDiskBytes = 64 * 1024;

// Why a file could not be written there: QSettings says only that it
// failed, and the nearest folder that exists tells why, mostly.
QString WriteFailureReason(const QString& path)
{
    QString folder = QFileInfo(path).absolutePath();
    while (!QFileInfo::exists(folder) && QFileInfo(folder).absolutePath() != folder)
        folder = QFileInfo(folder).absolutePath();
    const QFileInfo where(folder);
    if (!where.isDir())
        return QCoreApplication::translate("Registry", "%1 is not a folder").arg(folder);
    if (!where.isWritable())
        return QCoreApplication::translate("Registry", "you may not write in the folder %1")
            .arg(folder);
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() < kFullDiskBytes)
        return QCoreApplication::translate("Registry", "the disk that holds %1 is full")
            .arg(folder);
    return QCoreApplication::translate("Registry", "the file could not be written");
}
} // namespace

QString UserConfigDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

bool CreatePrivateFile(const QString& path, const QByteArray& contents)
{
    CPrivateUmask mask;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ok =
        ::write(fd, contents.constData(), contents.size()) == contents.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok)
        ::unlink(name.constData());
    return ok;
}

CRegistryKey::CRegistryKey(const QString& filePath) : m_strPath(filePath) {}

CRegistryKey::CRegistryKey(const QString& organisation, const QString& application)
    : m_strPath(UserConfigDirectory() + '/' + organisation + '/' + application + ".conf")
{
}

CRegistryKey::~CRegistryKey()
{
    Close();
}

bool CRegistryKey::OpenForRead()
{
    Close();
    if (!QFileInfo::exists(m_strPath))
        return false;
    m_pSettings = std::make_unique<QSettings>(m_strPath, QSettings::IniFormat);
    if (m_pSettings->allKeys().isEmpty())
    {
        m_pSettings.reset();
        return false;
    }
    return true;
}

bool CRegistryKey::CreateForWrite()
{
    Close();
    CPrivateUmask mask;
    m_strFailure.clear();
    if (!QDir().mkpath(QFileInfo(m_strPath).absolutePath()))
    {
        m_strFailure = WriteFailureReason(m_strPath);
        return false;
    }
    // A link in the file's place is not written through: a private file
    // with what it read takes its place, and the file it pointed to stays
    // as it was, as the key file does.
    if (QFileInfo(m_strPath).isSymLink())
    {
        QFile linked(m_strPath);
        const QByteArray contents =
            linked.open(QIODevice::ReadOnly) ? linked.read(kMostCopiedBytes) : QByteArray();
        linked.close();
        if (::unlink(QFile::encodeName(m_strPath).constData()) != 0 ||
            !CreatePrivateFile(m_strPath, contents))
        {
            m_strFailure = WriteFailureReason(m_strPath);
            return false;
        }
    }
    m_pSettings = std::make_unique<QSettings>(m_strPath, QSettings::IniFormat);
    if (!m_pSettings->isWritable())
    {
        m_strFailure = WriteFailureReason(m_strPath);
        m_pSettings.reset();
        return false;
    }
    m_bWritable = true;
    return true;
}

bool CRegistryKey::Close()
{
    bool written = true;
    if (m_pSettings && m_bWritable)
    {
        // QSettings writes a new file beside the old one and renames it over,
        // so a failed write leaves the old file whole.
        CPrivateUmask mask;
        m_pSettings->sync();
        written = m_pSettings->status() == QSettings::NoError;
        if (!written)
            m_strFailure = WriteFailureReason(m_strPath);
        // A file left by an older run may still be open to others.
        QFile::setPermissions(m_strPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    m_pSettings.reset();
    m_bWritable = false;
    return written;
}

bool CRegistryKey::QueryDword(const char* name, int32_t& value) const
{
    if (!m_pSettings)
        return false;
    const QVariant v = m_pSettings->value(name);
    if (!v.isValid() || v.typeId() == QMetaType::QStringList)
        return false;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    // A stored DWORD is 32 bits: both its signed and its unsigned reading fit.
    if (!ok || n < INT32_MIN || n > qlonglong(UINT32_MAX))
        return false;
    value = static_cast<int32_t>(static_cast<uint32_t>(n));
    return true;
}

bool CRegistryKey::StoredText(const char* name, QByteArray& bytes) const
{
    const QVariant v = m_pSettings->value(name);
    if (v.typeId() == QMetaType::QString)
        bytes = v.toString().toLocal8Bit();
    else if (v.typeId() == QMetaType::QByteArray)
        bytes = v.toByteArray();
    else
        return false;
    return true;
}

bool CRegistryKey::QueryString(const char* name, QByteArray& value, qsizetype limit) const
{
    QByteArray bytes;
    if (!m_pSettings || !StoredText(name, bytes))
        return false;
    // A stored text is what comes before its first zero byte.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        bytes.truncate(nul);
    if (bytes.size() + 1 > limit)
        return false;
    value = bytes;
    return true;
}

CRegistryKey::Text CRegistryKey::QueryWholeString(const char* name, QByteArray& value,
                                                  qsizetype limit) const
{
    if (!m_pSettings || !m_pSettings->contains(name))
        return Text::Missing;
    QByteArray bytes;
    if (!StoredText(name, bytes) || bytes.contains('\0') || bytes.size() + 1 > limit)
        return Text::Unreadable;
    value = bytes;
    return Text::Read;
}

bool CRegistryKey::QueryStringList(const char* name, QByteArrayList& values, qsizetype limit) const
{
    if (!m_pSettings || !m_pSettings->contains(name))
        return false;
    values.clear();
    const QVariant v = m_pSettings->value(name);
    const QStringList texts =
        v.typeId() == QMetaType::QStringList ? v.toStringList() : QStringList{v.toString()};
    for (const QString& text : texts)
    {
        const QByteArray bytes = text.trimmed().toLocal8Bit();
        if (!bytes.isEmpty() && bytes.size() + 1 <= limit && !bytes.contains('\0'))
            values.append(bytes);
    }
    return true;
}

QStringList CRegistryKey::ChildGroups(const char* group) const
{
    if (!m_pSettings)
        return {};
    m_pSettings->beginGroup(QString::fromLatin1(group));
    const QStringList groups = m_pSettings->childGroups();
    m_pSettings->endGroup();
    return groups;
}

void CRegistryKey::SetDword(const char* name, int32_t value)
{
    if (m_pSettings && m_bWritable)
        m_pSettings->setValue(name, value);
}

void CRegistryKey::DeleteValue(const char* name)
{
    if (m_pSettings && m_bWritable)
        m_pSettings->remove(QString::fromLatin1(name));
}

void CRegistryKey::SetString(const char* name, const QByteArray& value)
{
    if (!m_pSettings || !m_bWritable)
        return;
    // Text that the locale's encoding carries unchanged is stored as text,
    // readable in the file; other bytes are stored as bytes, so that
    // nothing is lost on the way.
    const QString text = QString::fromLocal8Bit(value);
    if (text.toLocal8Bit() == value)
        m_pSettings->setValue(name, text);
    else
        m_pSettings->setValue(name, value);
}
