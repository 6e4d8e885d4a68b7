#include "settings/Settings.h"
#include "platform/Registry.h"
#include "settings/KeyPhrase.h"
#include "settings/PasswordProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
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
        QFile::remove(KeyPhrasePath());
        QFile file(KeyPhrasePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(KeyPhrasePath()).constData(), mode), 0);
    }

    QTemporaryDir m_dir;
};

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t Mode(const QString& path)
{
    struct stat st
    {
    };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}
} // namespace

TEST_F(SettingsStore, NothingStoredGivesTheDefaults)
{
    const CSettings s;
    EXPECT_EQ(s.TopLen, 5);
    EXPECT_EQ(s.Port, 110);
    for (int32_t v : {s.MainX, s.MainY, s.MainWidth, s.MainHeight, s.MsgX, s.MsgY, s.MsgWidth,
                      s.MsgHeight, s.Save, s.Auto, s.SupressHtmlWarning})
        EXPECT_EQ(v, 0);
    EXPECT_TRUE(s.Server.isEmpty() && s.SUser.isEmpty() && s.Pass.isEmpty());
    EXPECT_FALSE(QFile::exists(ConfPath()));
}

TEST_F(SettingsStore, SaveAndLoadRoundTripInATidyPrivateFile)
{
    ::umask(0); // the files must be private even so
    CSettings saved = Filled("hunter2");
    saved.SaveSettings();
    ::umask(022);

    const CSettings loaded;
    EXPECT_EQ(loaded.TopLen, 12);
    EXPECT_EQ(loaded.MainX, -8);
    EXPECT_EQ(loaded.MainWidth, 640);
    EXPECT_EQ(loaded.Save, 1);
    EXPECT_EQ(loaded.Auto, 1);
    EXPECT_EQ(loaded.Server, "pop.example.org");
    EXPECT_EQ(loaded.SUser, "ann");
    EXPECT_EQ(loaded.Pass, "hunter2");

    const QByteArray text = ConfText();
    EXPECT_FALSE(text.contains("hunter2"));
    EXPECT_TRUE(text.contains("\nPass=")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nTopLen=12\n")) << text.toStdString();
    EXPECT_EQ(Mode(ConfPath()), 0600u);
    EXPECT_EQ(Mode(KeyPhrasePath()), 0600u);
    QByteArray phrase;
    ASSERT_TRUE(LoadKeyPhrase(phrase));
    EXPECT_EQ(phrase.size(), 26);
    EXPECT_FALSE(text.contains(phrase));
}

TEST_F(SettingsStore, SaveZeroForgetsTheLoginInTheFileAndTheRecord)
{
    Filled("hunter2").SaveSettings();
    CSettings s = Filled("hunter2");
    s.Save = 0;
    s.SaveSettings();
    EXPECT_TRUE(s.Server.isEmpty() && s.SUser.isEmpty() && s.Pass.isEmpty());
    const CSettings loaded;
    EXPECT_TRUE(loaded.Server.isEmpty() && loaded.SUser.isEmpty() && loaded.Pass.isEmpty());
    EXPECT_EQ(loaded.TopLen, 12);

    // Forgotten in the record even when the file cannot be written.
    QFile::remove(ConfPath());
    QDir(m_dir.path() + "/Quorvik").removeRecursively();
    QFile blocker(m_dir.path() + "/Quorvik");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CSettings unwritable = Filled("hunter2");
    unwritable.Save = 0;
    EXPECT_FALSE(unwritable.SaveSettings());
    EXPECT_TRUE(unwritable.Server.isEmpty() && unwritable.SUser.isEmpty() &&
                unwritable.Pass.isEmpty());
}

TEST_F(SettingsStore, ARefreshTokenIsKeptProtectedAsThePasswordIsAndForgottenWithIt)
{
    // Microsoft's refresh tokens run past a kilobyte.
    const QByteArray token = "rt-" + QByteArray(1500, 'q') + "-end";
    CSettings saved = Filled("");
    saved.RefreshToken = token;
    ASSERT_TRUE(saved.SaveSettings());
    EXPECT_EQ(CSettings().RefreshToken, token);
    const QByteArray text = ConfText();
    EXPECT_FALSE(text.contains("qqqq")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nRefreshToken=")) << text.toStdString();

    saved.Save = 0;
    saved.SaveSettings();
    EXPECT_TRUE(saved.RefreshToken.isEmpty());
    EXPECT_TRUE(CSettings().RefreshToken.isEmpty());
}

TEST_F(SettingsStore, PasswordsThatCannotBeProtectedAreStoredEmpty)
{
    const struct
    {
        const char* name;
        QByteArray pass;
        QByteArray token;
        bool breakKeyFile;
        bool kept;
        // What the user hears of a secret that is too long to keep.
        const char* failure;
    } cases[] = {
        {"129 characters", QByteArray(129, 'q'), "rt", false, true, ""},
        {"130 characters", QByteArray(130, 'q'), "rt", false, false,
         "The password of ann@pop.example.org is longer than Mailvane can keep (129 bytes): it "
         "was not saved, and the automatic login is off."},
        {"a refresh token of 64 KB", "pw", QByteArray(65536, 'r'), false, false,
         "The OAuth 2.0 refresh token of ann@pop.example.org is longer than Mailvane can keep "
         "(4096 bytes): it was not saved, and the automatic login is off."},
        {"no key phrase to be had", "hunter2", "rt", true, false, ""},
    };
    for (const auto& c : cases)
    {
        QFile::remove(ConfPath());
        QFile::remove(KeyPhrasePath());
        QDir().rmdir(KeyPhrasePath());
        if (c.breakKeyFile)
            QDir().mkpath(KeyPhrasePath()); // a directory where the key file should be
        CSettings s = Filled(c.pass);
        s.RefreshToken = c.token;
        EXPECT_EQ(s.SaveSettings(), *c.failure == 0) << c.name;
        EXPECT_EQ(s.SaveFailure(), c.failure) << c.name;
        EXPECT_EQ(s.Pass, c.pass) << c.name << ": the running session keeps it";
        EXPECT_EQ(s.Auto, c.kept ? 1 : 0) << c.name;
        const CSettings loaded;
        const bool passKept = c.pass.size() <= CSettings::kMostPasswordBytes && !c.breakKeyFile;
        EXPECT_EQ(loaded.Pass, passKept ? c.pass : QByteArray()) << c.name;
        EXPECT_EQ(loaded.Auto, c.kept ? 1 : 0) << c.name;
    }
}

TEST_F(SettingsStore, ReadsWhatItCanOfPartialGarbledAndForeignFiles)
{
    QByteArray foreign = "hunter2";
    ASSERT_TRUE(ProtectPassword("a phrase from another machine", foreign, 259));
    WriteConf("garbage line without equals\n[General]\n"
              "Port=995\nTopLen=many\nMainX=-5\nMainY=4294967295\nMainWidth=99999999999\n"
              "Save=1\nAuto=1\nServer=a, b\nSUser=" +
              QByteArray(258, 'u') + "\nPass=" + foreign + "\n\x01\x02=\xff\n");
    WriteKeyFile("this machine's own phrase", 0600);
    const CSettings s;
    EXPECT_EQ(s.Port, 995);
    EXPECT_EQ(s.TopLen, 5) << "not a number: the default";
    EXPECT_EQ(s.MainX, -5);
    EXPECT_EQ(s.MainY, -1) << "a 32-bit value read as signed";
    EXPECT_EQ(s.MainWidth, 0) << "beyond 32 bits: the default";
    EXPECT_EQ(s.Server, "") << "a list is not a text";
    EXPECT_EQ(s.SUser, QByteArray(258, 'u'));
    // Under another phrase the password reads as other bytes, without error.
    EXPECT_FALSE(s.Pass.isEmpty());
    EXPECT_NE(s.Pass, "hunter2");
    EXPECT_EQ(s.Auto, 1);
}

TEST_F(SettingsStore, TextsOf259BytesAreWrittenWholeButReadBackEmpty)
{
    CSettings s = Filled("");
    s.Server = QByteArray(259, 's');
    s.SUser = QByteArray(258, 'u');
    s.SaveSettings();
    EXPECT_TRUE(ConfText().contains(QByteArray(259, 's')));
    const CSettings loaded;
    EXPECT_EQ(loaded.Server, "");
    EXPECT_EQ(loaded.SUser, QByteArray(258, 'u'));
}

TEST_F(SettingsStore, SavingTwiceChangesNothingAndReplacesTheFileWhole)
{
    CSettings s = Filled("hunter2");
    s.SaveSettings();
    const QByteArray first = ConfText();
    struct stat before
    {
    };
    ::stat(QFile::encodeName(ConfPath()).constData(), &before);
    s.SaveSettings();
    EXPECT_EQ(ConfText(), first);
    struct stat after
    {
    };
    ::stat(QFile::encodeName(ConfPath()).constData(), &after);
    // A new file renamed over the old one, never the old one rewritten in place.
    EXPECT_NE(before.st_ino, after.st_ino);
}

TEST_F(SettingsStore, KeyFileWithoutAUsablePhraseIsReplacedAndThePasswordForgotten)
{
    const QByteArray phrase = "a phrase of our own making";
    const struct
    {
        const char* name;
        std::function<void()> spoil;
        bool passwordKept;
    } cases[] = {
        {"readable by others", [&] { WriteKeyFile(phrase, 0644); }, true},
        {"empty", [&] { WriteKeyFile("", 0600); }, false},
        {"too long to be a phrase", [&] { WriteKeyFile(QByteArray(100000, 'k'), 0600); }, false},
        {"a link to a device",
         [&]
         {
             QFile::remove(KeyPhrasePath());
             ASSERT_TRUE(QFile::link("/dev/zero", KeyPhrasePath()));
         },
         false},
        {"missing", [&] { QFile::remove(KeyPhrasePath()); }, false},
    };
    for (const auto& c : cases)
    {
        WriteKeyFile(phrase, 0600);
        Filled("secret").SaveSettings();
        c.spoil();
        const CSettings loaded;
        if (c.passwordKept)
        {
            EXPECT_EQ(loaded.Pass, "secret") << c.name;
            EXPECT_EQ(loaded.Auto, 1) << c.name;
        }
        else
        {
            EXPECT_EQ(loaded.Pass, "") << c.name;
            EXPECT_EQ(loaded.Auto, 0) << c.name;
        }
        // A private regular file with a good phrase is in place now.
        const QFileInfo key(KeyPhrasePath());
        EXPECT_TRUE(key.isFile() && !key.isSymLink()) << c.name;
        EXPECT_EQ(Mode(KeyPhrasePath()), 0600u) << c.name;
        EXPECT_LE(key.size(), 256) << c.name;
        EXPECT_GT(key.size(), 0) << c.name;
        Filled("again").SaveSettings();
        EXPECT_EQ(CSettings().Pass, "again") << c.name;
    }
}

// A link in the settings file's place is not written through, as the key
// file's is not: the file it led to stays as it was, and a private file
// with what it held takes the link's place.
TEST_F(SettingsStore, ALinkInTheSettingsFilesPlaceIsReplacedNotWrittenThrough)
{
    QDir().mkpath(QFileInfo(ConfPath()).path());
    const QString target = m_dir.path() + "/elsewhere.conf";
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nTopLen=9\n\n[OAuth2]\nClientId=distributed\n");
    file.close();
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadOther));
    ASSERT_TRUE(QFile::link(target, ConfPath()));
    const QByteArray before = ReadFile(target);

    CSettings settings;
    EXPECT_EQ(settings.TopLen, 9);
    settings.Server = "pop.example.org";
    settings.Save = 1;
    ASSERT_TRUE(settings.SaveSettings()) << settings.SaveFailure().toStdString();

    EXPECT_EQ(ReadFile(target), before);
    EXPECT_EQ(Mode(target), 0604u);
    const QFileInfo conf(ConfPath());
    EXPECT_TRUE(conf.isFile() && !conf.isSymLink());
    EXPECT_EQ(Mode(ConfPath()), 0600u);
    EXPECT_EQ(CSettings().Server, "pop.example.org");
    EXPECT_TRUE(ReadFile(ConfPath()).contains("ClientId=distributed"));
}

TEST_F(SettingsStore, TextsAreKeptByteForByteUpToTheirFirstZero)
{
    CSettings s = Filled("pw");
    s.Server = "h\xE9te.example";
    s.SUser = "ann\xFF\x80";
    s.SaveSettings();
    const CSettings loaded;
    EXPECT_EQ(loaded.Server, "h\xE9te.example");
    EXPECT_EQ(loaded.SUser, "ann\xFF\x80");
    EXPECT_TRUE(ConfText().contains("Port=110")) << "the rest of the file stays plain text";

    {
        QSettings ini(ConfPath(), QSettings::IniFormat);
        ini.setValue("Server", QString::fromLatin1("ab\0cd", 5));
        ini.setValue("SUser", QByteArray("xy\0z", 4));
    }
    const CSettings cut;
    EXPECT_EQ(cut.Server, "ab");
    EXPECT_EQ(cut.SUser, "xy");
}

TEST_F(SettingsStore, SecurityIsStoredAndAnythingElseReadsAsNone)
{
    WriteConf("[General]\nPort=110\n");
    EXPECT_EQ(CSettings().Security, 0) << "a file from before TLS";
    int written = 0;
    for (const auto& [stored, read] : {std::pair{"1", 1}, {"2", 2}, {"3", 0}, {"-1", 0}, {"x", 0}})
    {
        // Each file differs in size, so that the settings library sees that
        // it changed.
        WriteConf(QByteArray("[General]\nSecurity=") + stored +
                  "\nPad=" + QByteArray(++written, 'x') + "\n");
        EXPECT_EQ(CSettings().Security, read) << stored;
    }
    CSettings saved;
    saved.Security = 2;
    saved.SaveSettings();
    EXPECT_TRUE(ConfText().contains("\nSecurity=2\n"));
    EXPECT_EQ(CSettings().Security, 2);
}

TEST_F(SettingsStore, AFirstStartMeansStartTlsAndAuthReadsAsStored)
{
    const CSettings first;
    EXPECT_EQ(first.Security, 1) << "STARTTLS";
    EXPECT_EQ(first.Port, 110);
    EXPECT_EQ(first.Auth, 0) << "Automatic";
    int written = 0;
    for (const auto& [stored, read] : {std::pair{"1", 1}, {"3", 3}, {"4", 4}, {"5", 0}, {"x", 0}})
    {
        WriteConf(QByteArray("[General]\nAuth=") + stored + "\nPad=" + QByteArray(++written, 'x') +
                  "\n");
        EXPECT_EQ(CSettings().Auth, read) << stored;
        EXPECT_EQ(CSettings().Security, 0) << "a file without Security";
    }
}

TEST_F(SettingsStore, TrustedCertificatesAreKeptPerServerAndPort)
{
    EXPECT_EQ(CSettings::TrustedCertificate("mail.example.org", 995), "");
    CSettings::TrustCertificate("mail.example.org", 995, "AA:BB");
    CSettings::TrustCertificate("mail.example.org", 110, "CC:DD");
    CSettings::TrustCertificate("mail.example.org", 995, "EE:FF");
    EXPECT_EQ(CSettings::TrustedCertificate("mail.example.org", 995), "EE:FF");
    EXPECT_EQ(CSettings::TrustedCertificate("mail.example.org", 110), "CC:DD");
    EXPECT_EQ(CSettings::TrustedCertificate("other.example.org", 995), "");
    // Saving the other settings keeps them.
    Filled("pw").SaveSettings();
    EXPECT_EQ(CSettings::TrustedCertificate("mail.example.org", 995), "EE:FF");
    EXPECT_EQ(Mode(ConfPath()), 0600u);
}

// Where the settings cannot be written, saving says so, naming the file and
// why, and the file that was there stays as it was. (The tests run as root
// in CI, which may write in any folder: a file in place of the folder is
// what stops even root.)
TEST_F(SettingsStore, SaveThatCannotWriteSaysWhichFileAndWhy)
{
    QFile blocker(m_dir.path() + "/Quorvik");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CSettings s = Filled("pw");
    EXPECT_FALSE(s.SaveSettings());
    EXPECT_EQ(s.SaveFailure(), "Your settings could not be saved to " + ConfPath() + ": " +
                                   m_dir.path() + "/Quorvik is not a folder.");
    blocker.remove();
    EXPECT_TRUE(s.SaveSettings());
    EXPECT_TRUE(s.SaveFailure().isEmpty());
}

// Accounts after the first live in the array Accounts, each with the same
// value names and a secret of its own; the first stays at the top level,
// where a file of an earlier version has it and an earlier version finds it.
TEST_F(SettingsStore, AccountsAfterTheFirstAreAnArrayWithSecretsOfTheirOwn)
{
    {
        CSettings s = Filled("first-pw");
        EXPECT_EQ(s.AccountCount(), 1);
        EXPECT_EQ(s.AccountName(0), "ann@pop.example.org");
        ASSERT_TRUE(s.SaveSettings());
    }
    const QByteArray earlier = ConfText();
    EXPECT_FALSE(earlier.contains("Accounts")) << earlier.constData();
    EXPECT_FALSE(earlier.contains("Name")) << earlier.constData();
    {
        CSettings s;
        EXPECT_EQ(s.AddAccount("second"), 1);
        EXPECT_EQ(s.CurrentAccount(), 1);
        EXPECT_TRUE(s.Server.isEmpty());
        EXPECT_EQ(s.Security, int32_t(Security::Stls));
        s.Server = "mail.example.net";
        s.Port = 995;
        s.SUser = "bob";
        s.Pass = "second-pw";
        s.Save = 1;
        ASSERT_TRUE(s.SaveSettings());
    }
    const QByteArray text = ConfText();
    for (const char* line :
         {"size=1", "1\\Name=second", "1\\Server=mail.example.net", "1\\SUser=bob", "1\\Port=995"})
        EXPECT_TRUE(text.contains(line)) << line << "\n" << text.constData();
    EXPECT_FALSE(text.contains("second-pw"));
    // The top level is the first account still.
    QSettings raw(ConfPath(), QSettings::IniFormat);
    EXPECT_EQ(raw.value("Server").toString(), "pop.example.org");
    EXPECT_EQ(raw.value("SUser").toString(), "ann");

    CSettings s;
    ASSERT_EQ(s.AccountCount(), 2);
    EXPECT_EQ(s.CurrentAccount(), 0);
    EXPECT_EQ(s.Pass, "first-pw");
    EXPECT_EQ(s.FindAccount("second"), 1);
    EXPECT_EQ(s.FindAccount("nobody"), -1);
    s.SelectAccount(1);
    EXPECT_EQ(s.Server, "mail.example.net");
    EXPECT_EQ(s.Port, 995);
    EXPECT_EQ(s.Pass, "second-pw");
    // Saved while the second is current, the first stays on top.
    ASSERT_TRUE(s.SaveSettings());
    EXPECT_EQ(ConfText(), text);
    s.SelectAccount(0);
    EXPECT_EQ(s.Pass, "first-pw");

    // Save off in the second: its password goes, where it logs in stays.
    s.SelectAccount(1);
    s.Save = 0;
    ASSERT_TRUE(s.SaveSettings());
    EXPECT_TRUE(s.Pass.isEmpty());
    EXPECT_EQ(CSettings().AccountName(1), "second");
    // Removed, it leaves nothing behind.
    s.SelectAccount(0);
    s.RemoveAccount(1);
    EXPECT_EQ(s.AccountCount(), 1);
    ASSERT_TRUE(s.SaveSettings());
    EXPECT_EQ(ConfText(), earlier);
}

// The accounts' count is the file's word, not a command: a size far past
// what it holds loads the accounts there are, a size past the most kept is
// said, and neither takes the memory of accounts that are not there.
TEST_F(SettingsStore, TheAccountsCountIsBoundedAndOnlyTheAccountsThereAreLoaded)
{
    for (const QByteArray size : {"3000000", "2147483647"})
    {
        SCOPED_TRACE(size.constData());
        WriteConf("[General]\nServer=pop.example.org\nSUser=ann\n"
                  "[Accounts]\n1\\Name=work\n1\\Server=pop.work.example\nsize=" +
                  size + "\n");
        const CSettings settings;
        ASSERT_EQ(settings.AccountCount(), 2);
        EXPECT_EQ(settings.AccountName(1), "work");
        EXPECT_TRUE(settings.LoadNotice().contains("at most 10000"))
            << settings.LoadNotice().toStdString();
    }
    WriteConf("[General]\nServer=pop.example.org\n[Accounts]\n2\\Name=second\nsize=5\n");
    const CSettings gaps;
    ASSERT_EQ(gaps.AccountCount(), 2);
    EXPECT_EQ(gaps.AccountName(1), "second");
    EXPECT_TRUE(gaps.LoadNotice().isEmpty());
}
