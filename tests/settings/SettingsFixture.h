/*
 * Gives each settings test an empty configuration directory and the means to plant, read back and
 * inspect the files in it. SetUp points the environment there before a test creates its first
 * CSettings, which would otherwise look in the user's own directory. A test then saves a record
 * from Filled(), or plants files with WriteConf and WriteKeyFile, and looks at the resulting text
 * and mode.
 */
#pragma once

// The settings store's tests: a configuration directory of their own.
#include "platform/Registry.h"
#include "settings/KeyPhrase.h"
#include "settings/PasswordProtection.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

// Every test gets a configuration directory of its own.
class SettingsStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    }

    QString ConfPath() const { return m_dir.path() + "/Quorvik/Mailvane.conf"; }

    QByteArray ConfText() const
    {
        QFile file(ConfPath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    void WriteConf(const QByteArray& text)
    {
        QDir().mkpath(m_dir.path() + "/Quorvik");
        QFile file(ConfPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // A stored record: Save on, so that the login fields are kept.
    static CSettings Filled(const QByteArray& pass)
    {
        CSettings s;
        s.Save = 1;
        s.Auto = 1;
        s.Server = "pop.example.org";
        s.SUser = "ann";
        s.Pass = pass;
        s.TopLen = 12;
        s.MainX = -8;
        s.MainWidth = 640;
        return s;
    }

    void WriteKeyFile(const QByteArray& text, mode_t mode)
    {
        QDir().mkpath(m_dir.path() + "/Quorvik");
        // Removing first gives a fresh file where a link or a file with other rights stood; a link
        // would otherwise be written through.
        QFile::remove(KeyPhrasePath());
        QFile file(KeyPhrasePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        // Set after writing, so that the umask has no say in the mode a test asks for.
        ASSERT_EQ(::chmod(QFile::encodeName(KeyPhrasePath()).constData(), mode), 0);
    }

    QTemporaryDir m_dir;
};

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline mode_t Mode(const QString& path)
{
    struct stat st
    {
    };
    ::stat(QFile::encodeName(path).constData(), &st);
    // Keeps the permission bits alone, without the file type, so that the result compares with
    // values such as 0600.
    return st.st_mode & 0777;
}
