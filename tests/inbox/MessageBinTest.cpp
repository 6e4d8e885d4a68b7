// The bin's store on its own: copies kept with their notes, owner-only;
// the oldest go first when a limit is reached; a copy that cannot be
// written (no folder, a full disk) is refused in words and leaves nothing
// half-written.
#include "inbox/MessageBin.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace
{
CBinCopy Copy(int64_t deletedMs, const QByteArray& subject)
{
    CBinCopy copy;
    copy.accountId = "acc/1"; // a separator stays out of the path
    copy.accountName = "Alice";
    copy.serverId = "id-" + subject;
    copy.deletedMs = deletedMs;
    copy.by = "Subject contains \"x\"";
    copy.subject = subject;
    copy.size = 100;
    return copy;
}

constexpr int64_t kDay = 24LL * 3600 * 1000;
} // namespace

TEST(MessageBin, KeepsEachCopyWithItsNoteOwnerOnlyAndListsThemOldestFirst)
{
    QTemporaryDir root;
    CMessageBin bin(root.path() + "/bin");
    QString why;
    CBinCopy later = Copy(2 * kDay, "later");
    CBinCopy earlier = Copy(kDay, "earlier");
    ASSERT_TRUE(bin.Keep(later, "Subject: later\r\n\r\nB\r\n", why)) << why.toStdString();
    ASSERT_TRUE(bin.Keep(earlier, "Subject: earlier\r\n\r\nA\r\n", why)) << why.toStdString();
    EXPECT_NE(later.name, earlier.name);

    std::vector<CBinCopy> copies = bin.List();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].subject, "earlier");
    EXPECT_EQ(copies[1].by, "Subject contains \"x\"");
    EXPECT_EQ(copies[1].accountId, "acc/1");
    EXPECT_FALSE(copies[1].committed);
    EXPECT_EQ(bin.Read(copies[0]), "Subject: earlier\r\n\r\nA\r\n");
    ASSERT_TRUE(bin.MarkCommitted({copies[1]}, why)) << why.toStdString();
    EXPECT_TRUE(bin.List()[1].committed);
    EXPECT_FALSE(bin.List()[0].committed);

    // Nobody but the owner reads the bin; no copy is left in tmp.
    const QFileInfo folder(root.path() + "/bin");
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    for (const QFileInfo& account :
         QDir(folder.filePath()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
    {
        EXPECT_FALSE(account.fileName().contains('/'));
        EXPECT_TRUE(QDir(account.filePath() + "/tmp").isEmpty());
    }
    EXPECT_TRUE(bin.Remove(copies[0]));
    EXPECT_EQ(bin.List().size(), 1u);
}

TEST(MessageBin, TheOldestCopiesGoFirstWhenAgeOrSizeIsPastItsLimit)
{
    QTemporaryDir root;
    CMessageBin bin(root.path());
    QString why;
    const QByteArray kilobyte(1024, 'x');
    for (const auto& [days, subject] : {std::pair{1, "a"}, {40, "b"}, {41, "c"}, {42, "d"}})
    {
        CBinCopy copy = Copy(days * kDay, subject);
        ASSERT_TRUE(bin.Keep(copy, kilobyte, why)) << why.toStdString();
    }
    CBinLimits limits;
    // At day 45 the copy of day 1 is past 30 days; the others fit.
    EXPECT_EQ(bin.Prune(limits, 45 * kDay), 1);
    ASSERT_EQ(bin.List().size(), 3u);
    EXPECT_EQ(bin.List()[0].subject, "b");
    // Room for two: the oldest goes.
    limits.mostBytes = 2 * 1024;
    EXPECT_EQ(bin.Prune(limits, 45 * kDay), 1);
    ASSERT_EQ(bin.List().size(), 2u);
    EXPECT_EQ(bin.List()[0].subject, "c");
    // What a server keeps in its Trash is a note alone, and goes by age.
    CBinCopy noted = Copy(3 * kDay, "noted");
    noted.trash = "Trash";
    ASSERT_TRUE(bin.KeepNote(noted, why)) << why.toStdString();
    ASSERT_EQ(bin.List().size(), 3u);
    EXPECT_EQ(bin.Prune(limits, 45 * kDay), 1);
    ASSERT_EQ(bin.List().size(), 2u);
    EXPECT_EQ(bin.List()[0].subject, "c");
}

TEST(MessageBin, ACopyThatCannotBeWrittenIsRefusedInWordsAndLeavesNothing)
{
    // No folder can be made under a file.
    CMessageBin nowhere("/dev/null/bin");
    CBinCopy copy = Copy(kDay, "a");
    QString why;
    EXPECT_FALSE(nowhere.Keep(copy, "Subject: a\r\n\r\n", why));
    EXPECT_TRUE(why.contains("/dev/null/bin")) << why.toStdString();

    // A disk that fills: the process may write no file past 64 KB.
    QTemporaryDir root;
    CMessageBin bin(root.path());
    ASSERT_TRUE(bin.Keep(copy, "Subject: small\r\n\r\n", why)) << why.toStdString();
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    CBinCopy large = Copy(2 * kDay, "large");
    const bool kept = bin.Keep(large, QByteArray(100 * 1024, 'x'), why);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(kept);
    EXPECT_FALSE(why.isEmpty());
    // Only the small copy is there, whole, and nothing half-written.
    ASSERT_EQ(bin.List().size(), 1u);
    EXPECT_EQ(bin.List()[0].subject, "a");
    for (const QFileInfo& account :
         QDir(root.path()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
    {
        EXPECT_TRUE(QDir(account.filePath() + "/tmp").isEmpty());
        EXPECT_EQ(QDir(account.filePath() + "/cur").entryList(QDir::Files).size(), 1);
    }
}
