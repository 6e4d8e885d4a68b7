// What the settings keep per server and per account.
#include "tests/settings/SettingsFixture.h"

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

// An account with a server and no user yet shows as its server; its name
// as rules and --account know it stays as it was.
TEST_F(SettingsStore, AServerWithoutAUserShowsAsTheServer)
{
    CSettings s;
    s.Server = "mail.example.org";
    EXPECT_EQ(s.AccountShownName(0), "mail.example.org");
    EXPECT_EQ(s.AccountName(0), "@mail.example.org");
    s.SUser = "ann";
    EXPECT_EQ(s.AccountShownName(0), "ann@mail.example.org");
}
