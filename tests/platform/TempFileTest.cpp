/*
 * Checks that WriteNewTempFile makes a fresh, private file with the exact bytes in TMPDIR, or
 * gives a reason when it cannot. The fixture points TMPDIR at a folder of its own for the length
 * of a test and puts the old value back.
 */
#include "platform/TempFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
class TempFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    }
    void TearDown() override { qputenv("TMPDIR", m_oldTmp); }

    QTemporaryDir m_dir;
    QByteArray m_oldTmp;
};
} // namespace

TEST_F(TempFile, NewOwnerOnlyFileInTmpdirWithThePrefixAndTheBytes)
{
    // CRLF line ends and lone E9 bytes, which are not valid UTF-8, show up a text-mode write or a
    // conversion.
    const QByteArray bytes("<html>\r\n\xE9t\xE9\r\n</html>");
    QString first, second, error;
    ASSERT_TRUE(WriteNewTempFile("~PLX", bytes, first, error)) << error.toStdString();
    ASSERT_TRUE(WriteNewTempFile("~PLX", bytes, second, error)) << error.toStdString();
    EXPECT_NE(first, second);
    for (const QString& path : {first, second})
    {
        const QFileInfo info(path);
        EXPECT_EQ(info.absolutePath(), QDir(m_dir.path()).absolutePath());
        EXPECT_TRUE(info.fileName().startsWith("~PLX")) << path.toStdString();
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask leaves the permission bits and drops the file type.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes); // no line ends added
    }
}

TEST_F(TempFile, NoFileInADirectoryThatTakesNoneAndAReason)
{
    // No one may create files in /proc, not even root.
    qputenv("TMPDIR", "/proc");
    // Starts filled to show that a failure empties the path, so a caller cannot go on with an old
    // name.
    QString path = "stale", error;
    EXPECT_FALSE(WriteNewTempFile("~PLX", "x", path, error));
    EXPECT_TRUE(path.isEmpty());
    EXPECT_FALSE(error.isEmpty());
}
