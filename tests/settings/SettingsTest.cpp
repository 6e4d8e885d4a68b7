/*
 * Checks what CSettings stores and what it makes of files that are damaged, foreign or out of
 * place. Most tests save a record and then construct a new CSettings, whose constructor loads the
 * file, so the comparison is with what reached the disk and not with the record in memory. Others
 * plant a settings file or key file before that load. The two files depend on each other: secrets
 * in the settings file can be read back only with the phrase in the key file, so spoiling the key
 * costs the password but not the plain settings.
 */
#include "tests/settings/SettingsFixture.h"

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
    // With the umask at 0 an ordinary new file would be 0666, so 0600 has to come from the saving
    // code itself.
    EXPECT_EQ(Mode(ConfPath()), 0600u);
    EXPECT_EQ(Mode(KeyPhrasePath()), 0600u);
    QByteArray phrase;
    // The save made this phrase itself, as the directory started out empty.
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
    // Forgetting covers the login fields; the other settings are still saved.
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
    // The passwords sit on both sides of the limit: 129 bytes are kept, 130 are not. A secret that
    // is too long makes the save return false with a message. Without a key phrase the save still
    // returns true with no message, though the secrets are stored empty and the automatic login
    // goes off.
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
        // Clears what an earlier round left. The key path may hold a file or a directory, and
        // remove and rmdir each deal with one kind.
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
        // Differs from kept, which is about the automatic login: with the oversized token, "pw" is
        // still stored although Auto goes off.
        const bool passKept = c.pass.size() <= CSettings::kMostPasswordBytes && !c.breakKeyFile;
        EXPECT_EQ(loaded.Pass, passKept ? c.pass : QByteArray()) << c.name;
        EXPECT_EQ(loaded.Auto, c.kept ? 1 : 0) << c.name;
    }
}

TEST_F(SettingsStore, ReadsWhatItCanOfPartialGarbledAndForeignFiles)
{
    QByteArray foreign = "hunter2";
    // Protects the text under a phrase that this directory's key file will not hold, as if the
    // settings came from elsewhere.
    ASSERT_TRUE(ProtectPassword("a phrase from another machine", foreign, 259));
    WriteConf("garbage line without equals\n[General]\n"
              "Port=995\nTopLen=many\nMainX=-5\nMainY=4294967295\nMainWidth=99999999999\n"
              "Save=1\nAuto=1\nServer=a, b\nSUser=" +
              QByteArray(258, 'u') + "\nPass=" + foreign + "\n\x01\x02=\xff\n");
    // In place before the load, so that a usable phrase is found and no new one takes its place.
    WriteKeyFile("this machine's own phrase", 0600);
    const CSettings s;
    EXPECT_EQ(s.Port, 995);
    EXPECT_EQ(s.TopLen, 5) << "not a number: the default";
    EXPECT_EQ(s.MainX, -5);
    // 4294967295 is 2^32 - 1, all 32 bits set, which is -1 as int32_t.
    EXPECT_EQ(s.MainY, -1) << "a 32-bit value read as signed";
    EXPECT_EQ(s.MainWidth, 0) << "beyond 32 bits: the default";
    // QSettings splits an unquoted value at its comma, so "a, b" arrives as a list of two.
    EXPECT_EQ(s.Server, "") << "a list is not a text";
    EXPECT_EQ(s.SUser, QByteArray(258, 'u'));
    // Under another phrase the password reads as other bytes, without error.
    EXPECT_FALSE(s.Pass.isEmpty());
    EXPECT_NE(s.Pass, "hunter2");
    // The wrong phrase goes unnoticed, so the automatic login stays on, unlike when the phrase
    // itself is lost.
    EXPECT_EQ(s.Auto, 1);
}

TEST_F(SettingsStore, TextsOf259BytesAreWrittenWholeButReadBackEmpty)
{
    CSettings s = Filled("");
    // 258 bytes is the longest text that reads back. One byte more is still written whole, but on
    // loading it is dropped entirely rather than cut to 258.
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
    // Equal text also shows that protecting the same password under the same phrase gives the same
    // bytes again.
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
    // Only the first way of spoiling leaves the phrase usable: there the rights are tightened and
    // the password survives. In the others the old phrase is gone, so what it protected cannot be
    // read back.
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
             // QFile::link fails if the name is taken, so the old key file goes first.
             QFile::remove(KeyPhrasePath());
             // /dev/zero has no end, so reading this key file without a bound would never finish.
             ASSERT_TRUE(QFile::link("/dev/zero", KeyPhrasePath()));
         },
         false},
        {"missing", [&] { QFile::remove(KeyPhrasePath()); }, false},
    };
    for (const auto& c : cases)
    {
        // Starts each round from a good key file, so that the password is protected under the
        // known phrase before the file is spoiled.
        WriteKeyFile(phrase, 0600);
        Filled("secret").SaveSettings();
        c.spoil();
        // This load alone puts the key file right: the checks on it below come before any further
        // save.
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
        // isFile() follows a link to its target, so isSymLink() is asked too.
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
    // Read and write for the owner plus read for others makes 0604, which differs from the store's
    // own 0600, so a change of mode on the target would show.
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadOther));
    ASSERT_TRUE(QFile::link(target, ConfPath()));
    const QByteArray before = ReadFile(target);

    CSettings settings;
    // Loading does follow the link; it is the save that replaces it.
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
    // A group this test sets nothing in is carried over from the linked file into the new one.
    EXPECT_TRUE(ReadFile(ConfPath()).contains("ClientId=distributed"));
}

TEST_F(SettingsStore, TextsAreKeptByteForByteUpToTheirFirstZero)
{
    CSettings s = Filled("pw");
    // These bytes are not valid UTF-8, so a detour through that encoding would lose them.
    s.Server = "h\xE9te.example";
    s.SUser = "ann\xFF\x80";
    s.SaveSettings();
    const CSettings loaded;
    EXPECT_EQ(loaded.Server, "h\xE9te.example");
    EXPECT_EQ(loaded.SUser, "ann\xFF\x80");
    EXPECT_TRUE(ConfText().contains("Port=110")) << "the rest of the file stays plain text";

    {
        // The end of the block destroys the QSettings, which writes its values to the file before
        // the next load.
        QSettings ini(ConfPath(), QSettings::IniFormat);
        ini.setValue("Server", QString::fromLatin1("ab\0cd", 5));
        ini.setValue("SUser", QByteArray("xy\0z", 4));
    }
    // Five characters were stored for Server, and reading stops at the zero after the second; the
    // QByteArray value is cut the same way.
    const CSettings cut;
    EXPECT_EQ(cut.Server, "ab");
    EXPECT_EQ(cut.SUser, "xy");
}

TEST_F(SettingsStore, SecurityIsStoredAndAnythingElseReadsAsNone)
{
    // A file without the value means 0, whereas no file at all gives 1, as the next test shows.
    WriteConf("[General]\nPort=110\n");
    EXPECT_EQ(CSettings().Security, 0) << "a file from before TLS";
    int written = 0;
    // 1 and 2 are taken as stored; numbers outside 0 to 2, and text that is no number, read as 0.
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

// A file from before IMAP reads as POP3 accounts, the first and the
// others; an IMAP account's protocol and folder come back as saved.
TEST_F(SettingsStore, AFileWithoutAProtocolReadsAsPop3AndImapComesBackWithItsFolder)
{
    WriteConf("[General]\nServer=pop.example.org\nPort=995\n"
              "[Accounts]\n1\\Server=other.example.org\nsize=1\n");
    CSettings old;
    EXPECT_EQ(old.Protocol, 0);
    EXPECT_TRUE(old.Mailbox.isEmpty());
    ASSERT_EQ(old.AccountCount(), 2);
    // Selecting an account puts its values into the same fields, so Protocol now speaks for the
    // second one.
    old.SelectAccount(1);
    EXPECT_EQ(old.Protocol, 0);
    WriteConf("[General]\nProtocol=7\nPad=x\n");
    EXPECT_EQ(CSettings().Protocol, 0) << "no protocol has that number";

    CSettings saved;
    saved.Protocol = static_cast<int32_t>(Protocol::Imap);
    saved.Mailbox = "Entwürfe";
    saved.SaveSettings();
    EXPECT_TRUE(ConfText().contains("\nProtocol=1\n")) << ConfText().constData();
    const CSettings read;
    EXPECT_EQ(read.Protocol, 1);
    EXPECT_EQ(read.Mailbox, "Entwürfe");
}
