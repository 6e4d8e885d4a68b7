// mailvane --check as a user or a timer runs it: the real program against a
// private Dovecot, inside a private session bus whose notification service
// records what it is sent.
#include "inbox/MessageBin.h"
#include "settings/RulesStore.h"
#include "settings/Settings.h"
#include "tests/support/DovecotFixture.h"
#include "tests/support/FakePop3Server.h"
#include "tests/support/Loopback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
// What one run of the program left behind. The status stays -1 when the run never started, timed
// out or crashed, so a test that expects 0 or 1 fails in those cases too.
struct Outcome
{
    int status = -1;
    QString out;
    QString err;
};

// Each test gets its own home folder and its own Dovecot. A test calls Serve first, which also
// saves the login, and then Check as often as it likes; settings, state, bin and notices carry
// over from one run to the next within the test.
class CheckCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_DOVECOT();
        ASSERT_TRUE(m_home.isValid());
        // Set in this process and inherited by the child, so the settings, rules and bin that a
        // test handles directly are the ones the program reads and writes.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_home.filePath("state")));
        // The bin of the rules' deletions is the test's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
    }
    // Dovecot with these messages, and a saved login to it.
    void Serve(const std::vector<QByteArray>& mailbox)
    {
        QString why;
        ASSERT_TRUE(m_server.Start(mailbox, why)) << why.toStdString();
        SaveLogin(m_server.Port());
    }
    // May be called again while Dovecot keeps running, to give the next check another password or
    // send it to another port.
    void SaveLogin(uint16_t port, const QByteArray& password = CDovecotServer::kPassword)
    {
        CSettings settings;
        settings.Server = "127.0.0.1";
        settings.Port = port;
        settings.SUser = CDovecotServer::kUser;
        settings.Pass = password;
        settings.Save = 1;
        settings.Security = static_cast<int32_t>(Security::None);
        settings.Auth = static_cast<int32_t>(Auth::UserPass);
        ASSERT_TRUE(settings.SaveSettings());
    }
    Outcome Check(const QStringList& options = {})
    {
        QProcess mailvane;
        // The script gets the notices file first and then the whole command, with the options
        // last: Check({"--no-notify"}) ends in "--check --no-notify".
        mailvane.start("bash", QStringList{MV_SOURCE_DIR "/tests/support/with-notifications",
                                           Notices(), MV_MAILVANE_EXE, "--check"} +
                                   options);
        Outcome outcome;
        if (!mailvane.waitForFinished(60000))
            return outcome;
        // An exit code means something only after a normal exit; a crash is turned into -1 so that
        // it can't pass for a result.
        outcome.status = mailvane.exitStatus() == QProcess::NormalExit ? mailvane.exitCode() : -1;
        outcome.out = QString::fromUtf8(mailvane.readAllStandardOutput());
        outcome.err = QString::fromUtf8(mailvane.readAllStandardError());
        return outcome;
    }
    QString Notices() const { return m_home.filePath("notices.jsonl"); }
    // Each notice is one line, and the file grows over all runs of a test, so the count is a
    // running total: 1 after the first check, still 1 after a quiet second. No file counts as 0.
    int NoticeCount() const
    {
        QFile file(Notices());
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }
    // Gives a path only when the folder holds exactly one file. With none, or with a second one
    // left beside it, the result is empty and the comparing test fails.
    QString StateFile() const
    {
        const QDir dir(m_home.filePath("state/Mailvane"));
        const QStringList files = dir.entryList(QDir::Files);
        return files.size() == 1 ? dir.filePath(files.first()) : QString();
    }

    QTemporaryDir m_home;
    CDovecotServer m_server;
};

// The extra text goes in right after the subject, before the blank line that ends the header, so
// it must be whole header lines, each with its own line end.
QByteArray Mail(int n, const QByteArray& from = "Ann <ann@example.com>",
                const QByteArray& more = {})
{
    return "From: " + from + "\nSubject: Message " + QByteArray::number(n) + "\n" + more +
           "\nText.\n";
}

// Numbered from 1, so that the subjects match the order in the mailbox: Mailbox(3) gives Message 1
// to Message 3.
std::vector<QByteArray> Mailbox(int count)
{
    std::vector<QByteArray> messages;
    for (int i = 1; i <= count; ++i)
        messages.push_back(Mail(i));
    return messages;
}
} // namespace

TEST_F(CheckCommand, CountsWhatIsNewSinceTheLastCheckAndTellsTheDesktopOnlyThen)
{
    Serve(Mailbox(5));

    // No state exists yet, so all five messages are new; this run also writes the state that the
    // second one compares with.
    Outcome first = Check();
    EXPECT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, "alice@127.0.0.1: 5 new of 5\n");
    EXPECT_EQ(NoticeCount(), 1);

    Outcome second = Check();
    EXPECT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_EQ(second.out, "alice@127.0.0.1: 0 new of 5\n");
    EXPECT_EQ(NoticeCount(), 1) << "nothing new, nothing said";

    // A subject with markup in it: the notice names it, as text.
    ASSERT_TRUE(m_server.AddMessage("From: Shop <deals@shop.example>\nSubject: <b>20% off</b> & "
                                    "more\nX-Spam-Flag: YES\n\nText.\n"));
    Outcome third = Check();
    EXPECT_EQ(third.status, 0) << third.err.toStdString();
    EXPECT_EQ(third.out, "alice@127.0.0.1: 1 new of 6 (1 junk)\n");
    EXPECT_EQ(NoticeCount(), 2);
    QFile notices(Notices());
    ASSERT_TRUE(notices.open(QIODevice::ReadOnly));
    const QByteArray said = notices.readAll();
    // The first notice names the first three and counts the rest.
    EXPECT_TRUE(said.contains(R"x("body": "alice@127.0.0.1: 5 new of 5\nAnn \u2014 Message 1; )x"
                              R"x(Ann \u2014 Message 2; Ann \u2014 Message 3; and 2 more")x"))
        << said.constData();
    // The spam header makes this one count as junk, yet it is still named. The markup is escaped
    // for the notice's body, and the sender is shown by name without the address.
    EXPECT_TRUE(said.contains(R"x("summary": "New mail", "body": "alice@127.0.0.1: 1 new of 6 )x"
                              R"x((1 junk)\nShop \u2014 &lt;b&gt;20% off&lt;/b&gt; &amp; more")x"))
        << said.constData();
    EXPECT_EQ(m_server.MailboxFiles().size(), 6u) << "a check deletes nothing";
}

TEST_F(CheckCommand, ADamagedStateFileIsSaidAndEveryMessageCountsAsNewWithNothingLost)
{
    Serve(Mailbox(3));
    ASSERT_EQ(Check({"--no-notify"}).status, 0);
    const QString state = StateFile();
    ASSERT_FALSE(state.isEmpty());

    // Two kinds of damage: bytes that are no state, with the length of 11 given because the first
    // is a zero that would end the string, and a file of no bytes. The empty file must count as
    // damage too, not as a state in which nothing was seen.
    for (const QByteArray& damage : {QByteArray("\x00\xff garbage\n", 11), QByteArray()})
    {
        QFile file(state);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damage);
        // Closing flushes the bytes to the file before the child process reads it.
        file.close();
        Outcome outcome = Check({"--no-notify"});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, "alice@127.0.0.1: 3 new of 3\n");
        EXPECT_TRUE(outcome.err.contains("could not be read")) << outcome.err.toStdString();
        EXPECT_EQ(NoticeCount(), 0);
        // Written anew: the next check knows them.
        EXPECT_EQ(Check({"--no-notify"}).out, "alice@127.0.0.1: 0 new of 3\n");
    }
    // A state file that cannot be read at all, nor written: a folder in
    // its place (which even root cannot read as a file).
    ASSERT_TRUE(QFile::remove(state));
    ASSERT_TRUE(QDir().mkpath(state));
    Outcome unreadable = Check({"--no-notify"});
    // Trouble with the state is told on the error output only; the mailbox was still counted, so
    // the run succeeds.
    EXPECT_EQ(unreadable.status, 0);
    EXPECT_EQ(unreadable.out, "alice@127.0.0.1: 3 new of 3\n");
    EXPECT_TRUE(unreadable.err.contains("could not be read")) << unreadable.err.toStdString();
    EXPECT_TRUE(unreadable.err.contains("could not be written"));
    EXPECT_EQ(m_server.MailboxFiles().size(), 3u);
}

TEST_F(CheckCommand, AServerThatRefusesOrDropsTheLoginMakesAFailureWithItsReason)
{
    Serve(Mailbox(2));
    SaveLogin(m_server.Port(), "not-the-password");
    Outcome refused = Check();
    // Nothing goes to standard output on failure, so a script reading the counts can't mistake a
    // refusal for an empty mailbox.
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(refused.err.startsWith("alice@127.0.0.1: not checked: -ERR"))
        << refused.err.toStdString();

    // Greets, takes one command whatever it is, and hangs up without an answer. The test fixes
    // only the start of the message, since the reason here doesn't come from the server.
    CFakePop3Server dropping({CFakePop3Server::Send("+OK ready\r\n"), CFakePop3Server::ExpectAny(),
                              CFakePop3Server::Close()});
    SaveLogin(dropping.Port());
    Outcome dropped = Check();
    EXPECT_EQ(dropped.status, 1);
    EXPECT_TRUE(dropped.err.startsWith("alice@127.0.0.1: not checked: "))
        << dropped.err.toStdString();
    EXPECT_EQ(NoticeCount(), 0);
}

TEST_F(CheckCommand, ApplyRulesDeletesAmongTheNewOnlyAndCommitsIt)
{
    Serve({Mail(1, "News <newsletter@shop.example>")});
    ASSERT_EQ(Check({"--no-notify"}).status, 0); // seen, not judged
    CRule news;
    news.contains = "newsletter";
    QString why;
    ASSERT_TRUE(SaveRules({news}, why));
    ASSERT_TRUE(m_server.AddMessage(Mail(2, "News <newsletter@shop.example>")));
    ASSERT_TRUE(m_server.AddMessage(Mail(3)));

    // This run records messages 2 and 3 as seen. Message 2 fits the rule, but from now on it is no
    // longer new and the later run with the rules leaves it alone.
    EXPECT_EQ(Check({"--no-notify"}).out, "alice@127.0.0.1: 2 new of 3\n")
        << "only with --apply-rules";
    ASSERT_TRUE(m_server.AddMessage(Mail(4, "News <newsletter@shop.example>")));
    Outcome applied = Check({"--apply-rules", "--no-notify"});
    EXPECT_EQ(applied.status, 0) << applied.err.toStdString();
    EXPECT_EQ(applied.out, "alice@127.0.0.1: 1 new of 4, 1 deleted by the rules\n");
    // Only message 4 went, 4 - 1 = 3: messages 1 and 2 fit the rule as well but had been seen
    // before.
    EXPECT_EQ(m_server.MailboxFiles().size(), 3u);
    EXPECT_EQ(Check({"--no-notify"}).out, "alice@127.0.0.1: 0 new of 3\n");
}

// The state file: an account's name of any length gives a file that fits
// the file system, and a link in the file's place is replaced, its target
// left as it was.
TEST_F(CheckCommand, TheStateFileFitsAnyNameAndIsNeverWrittenThroughALink)
{
    Serve(Mailbox(2));
    {
        CSettings settings;
        // Each letter takes two bytes in UTF-8, so the name is 96 bytes. Written with three
        // characters for each byte it would be 288, over the usual limit of 255 for a file name.
        settings.Name = QString(48, QChar(0x0416)).toUtf8(); // 48 Cyrillic letters
        ASSERT_TRUE(settings.SaveSettings());
    }
    Outcome first = Check({"--no-notify"});
    EXPECT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.endsWith(": 2 new of 2\n")) << first.out.toStdString();
    EXPECT_FALSE(first.err.contains("could not be")) << first.err.toStdString();
    Outcome second = Check({"--no-notify"});
    EXPECT_TRUE(second.out.endsWith(": 0 new of 2\n")) << second.out.toStdString();

    const QString state = StateFile();
    ASSERT_FALSE(state.isEmpty());
    const QString target = m_home.filePath("precious");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine\n");
    }
    // Reading by others is allowed here so that a change of permissions made through the link
    // would show at the end.
    ASSERT_TRUE(
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // A link can't be made over an existing file, so the state file has to go first.
    ASSERT_TRUE(QFile::remove(state));
    ASSERT_TRUE(QFile::link(target, state));
    ASSERT_TRUE(m_server.AddMessage(Mail(3)));
    Outcome third = Check({"--no-notify"});
    EXPECT_EQ(third.status, 0) << third.err.toStdString();
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "mine\n");
    EXPECT_TRUE(QFileInfo(target).permissions() & QFile::ReadOther);
    EXPECT_FALSE(QFileInfo(state).isSymLink());
    // The link was replaced by a usable state file: all three messages are known again.
    EXPECT_TRUE(Check({"--no-notify"}).out.endsWith(": 0 new of 3\n"));
}

// The check's state goes by the account's id: a renamed account counts
// nothing as new that it had counted before, and a state file an earlier
// version kept by the account's name is taken over.
TEST_F(CheckCommand, ARenamedAccountKeepsWhatItsChecksHaveSeen)
{
    Serve(Mailbox(3));
    ASSERT_EQ(Check({"--no-notify"}).out, "alice@127.0.0.1: 3 new of 3\n");
    {
        CSettings settings;
        settings.Name = "Work";
        ASSERT_TRUE(settings.SaveSettings());
    }
    EXPECT_EQ(Check({"--no-notify"}).out, "Work: 0 new of 3\n");

    // An earlier version's file, named by the account's name.
    const QString state = StateFile();
    ASSERT_FALSE(state.isEmpty());
    const QString byName = QFileInfo(state).absolutePath() + "/Work.uids";
    // A move, not a copy: nothing is left under the id, so the next check can know the three old
    // messages only from the file by name. Without it the count would be 4 new.
    ASSERT_TRUE(QFile::rename(state, byName));
    ASSERT_TRUE(m_server.AddMessage(Mail(4)));
    EXPECT_EQ(Check({"--no-notify"}).out, "Work: 1 new of 4\n");
    // Also proves that the name's file is gone, because StateFile gives an empty path when two
    // files are there.
    EXPECT_EQ(StateFile(), state) << "the name's file is taken over by the id's";
}

// Killed after the copies and before the commit (SIGKILL as its QUIT goes
// out): the server loses nothing, the bin holds the copies as not
// committed, and the next check settles them and deletes each message once.
TEST_F(CheckCommand, AKillBeforeTheCommitLosesNothingAndDeletesNothingTwice)
{
    Serve({Mail(1)});
    ASSERT_EQ(Check({"--no-notify"}).status, 0);
    CRule news;
    news.contains = "newsletter";
    QString why;
    ASSERT_TRUE(SaveRules({news}, why));
    // Messages 2 and 3 fit the rule and 4 does not; message 1 was seen in the check above. The
    // counts below rest on this split.
    for (int n : {2, 3})
        ASSERT_TRUE(m_server.AddMessage(Mail(n, "News <newsletter@shop.example>")));
    ASSERT_TRUE(m_server.AddMessage(Mail(4)));

    // Listening for a moment finds a free port. The login is saved for that port and the script
    // gets it along with Dovecot's own, so the check talks to Dovecot through the script.
    uint16_t port = 0;
    ::close(ListenOnLoopback(port));
    SaveLogin(port);
    QProcess killer;
    killer.start("/usr/bin/python3",
                 {MV_SOURCE_DIR "/tests/support/kill-at-commit.py", QString::number(port),
                  QString::number(m_server.Port()), "bash",
                  MV_SOURCE_DIR "/tests/support/with-notifications", Notices(), MV_MAILVANE_EXE,
                  "--check", "--apply-rules", "--no-notify"});
    ASSERT_TRUE(killer.waitForFinished(90000));
    // Demands the script's word that it did kill; a check that ran to its end would make the rest
    // of the test meaningless.
    ASSERT_EQ(killer.readAllStandardOutput(), "killed\n") << killer.readAllStandardError().data();
    EXPECT_EQ(m_server.MailboxFiles().size(), 4u) << "nothing was committed";
    std::vector<CBinCopy> copies = CMessageBin().List();
    ASSERT_EQ(copies.size(), 2u);
    for (const CBinCopy& copy : copies)
        EXPECT_FALSE(copy.committed);

    // Back to Dovecot itself. The account stays the same although its port changes, so message 1
    // is still known.
    SaveLogin(m_server.Port());
    const Outcome next = Check({"--apply-rules", "--no-notify"});
    // The killed run had not recorded what it saw, so 2, 3 and 4 are new again, and 2 and 3 are
    // deleted this time, leaving 1 and 4.
    EXPECT_EQ(next.out, "alice@127.0.0.1: 3 new of 4, 2 deleted by the rules\n")
        << next.err.toStdString();
    EXPECT_EQ(m_server.MailboxFiles().size(), 2u);
    copies = CMessageBin().List();
    // A second copy made for each message would give four here; the copies of the killed run are
    // used again and turn to committed.
    ASSERT_EQ(copies.size(), 2u) << "each kept once";
    for (const CBinCopy& copy : copies)
    {
        EXPECT_TRUE(copy.committed);
        EXPECT_TRUE(copy.from.contains("newsletter"));
    }
}
