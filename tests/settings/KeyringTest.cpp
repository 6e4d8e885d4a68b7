// Saved passwords in the desktop's keyring. Runs only inside
// tests/support/with-keyring: a private session bus with an unlocked GNOME
// Keyring of its own.
#include "settings/Keyring.h"
#include "platform/Registry.h"
#include "settings/KeyPhrase.h"
#include "settings/PasswordProtection.h"
#include "settings/Settings.h"
#include "settings/SettingsNames.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace
{
QString ConfPath()
{
    return QString("%1/%2/%3.conf").arg(UserConfigDirectory(), kOrganisation, kApplication);
}

// Reads the file anew at every call, so it shows what the last save left on disk. A file that
// cannot be opened gives an empty text.
QByteArray ConfText()
{
    QFile file(ConfPath());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The keyring as a keyring manager shows it, and as a person or another
// program changes it (tests/support/keyring-entries.py).
QByteArray Entries(const QStringList& arguments = {"list"}, const QByteArray& input = {})
{
    QProcess tool;
    tool.start("/usr/bin/python3",
               QStringList{QString(MV_SOURCE_DIR) + "/tests/support/keyring-entries.py"} +
                   arguments);
    tool.write(input);
    // Closing the channel gives the script the end of its input; without it a script that reads to
    // the end would wait until the timeout.
    tool.closeWriteChannel();
    EXPECT_TRUE(tool.waitForFinished(20000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput();
}

// Relies on the script printing one JSON object per line. More than one entry fails the check, and
// the first is then returned.
QJsonObject OnlyEntry()
{
    const QList<QByteArray> lines = Entries().trimmed().split('\n');
    EXPECT_EQ(lines.size(), 1) << Entries().toStdString();
    return QJsonDocument::fromJson(lines.value(0)).object();
}

// A saved login whose password the keyring holds.
void WriteSavedLogin()
{
    // The directory may not exist yet on a fresh configuration, and opening the file does not
    // create it.
    QDir().mkpath(QFileInfo(ConfPath()).path());
    QFile file(ConfPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nSave=1\nAuto=1\nServer=pop.example.org\nSUser=alice\n");
}

// The script gives the secret in hex because JSON holds text only, while a password may be
// arbitrary bytes. The secret "new" arrives as "6e6577".
QByteArray SecretOf(const QJsonObject& entry)
{
    return QByteArray::fromHex(entry["secret"].toString().toLatin1());
}

// SetUp removes the settings file but does not empty the keyring. The tests share one server and
// user name, so an entry left behind is the one the next test overwrites, and tests that count
// entries clear theirs with Saved(..., 0).
class KeyringStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Checked before the keyring is touched at all: these tests store, replace and delete
        // entries, which must not happen in the keyring of the person running them.
        ASSERT_EQ(qEnvironmentVariable("MAILVANE_TEST_KEYRING"), "1")
            << "run through tests/support/with-keyring";
        ASSERT_TRUE(Keyring::Available()) << "no Secret Service on the private bus";
        QFile::remove(ConfPath());
    }

    // With save at 0 the same call removes the entry, so tests also use it to tidy up.
    static CSettings Saved(const QByteArray& password, int save = 1)
    {
        CSettings settings;
        settings.Server = "pop.example.org";
        settings.SUser = "alice";
        settings.Pass = password;
        settings.Save = save;
        EXPECT_TRUE(settings.SaveSettings()) << settings.SaveFailure().toStdString();
        return settings;
    }
    // Gives "(none)" for every result other than Found, so a failed lookup reads the same as a
    // missing entry. The limit of 1 MiB is far above what these tests save through CSettings.
    static QByteArray InKeyring()
    {
        QByteArray password;
        return Keyring::Read("pop.example.org", "alice", password, Keyring::Entry::Password,
                             1 << 20) == Keyring::Lookup::Found
                   ? password
                   : "(none)";
    }
};
} // namespace

TEST_F(KeyringStore, ASavedPasswordLivesInTheKeyringAndNotInTheFile)
{
    Saved("s3cret pass");
    EXPECT_EQ(InKeyring(), "s3cret pass");
    EXPECT_FALSE(ConfText().contains("Pass=")) << ConfText().toStdString();
    // Shows that the file was really written, which the missing "Pass=" alone would not prove.
    EXPECT_TRUE(ConfText().contains("SUser=alice"));
    // The next start finds it there.
    EXPECT_EQ(CSettings().Pass, "s3cret pass");

    // A new password replaces it; unticking "Save login information"
    // removes it.
    Saved("another");
    EXPECT_EQ(InKeyring(), "another");
    EXPECT_EQ(CSettings().Pass, "another");
    // The password is still set in these settings, so it is the cleared flag that removes the
    // entry, not an empty password.
    Saved("another", 0);
    EXPECT_EQ(InKeyring(), "(none)");
    EXPECT_TRUE(CSettings().Pass.isEmpty());
}

TEST_F(KeyringStore, ARefreshTokenHasAnEntryOfItsOwnAndGoesWithTheLogin)
{
    CSettings settings;
    settings.Server = "pop.example.org";
    settings.SUser = "alice";
    settings.Pass = "s3cret pass";
    // 1503 bytes, far more than the 129 a password may have, so this passes only if the token is
    // measured against a limit of its own.
    settings.RefreshToken = "rt-" + QByteArray(1500, 'q');
    settings.Save = 1;
    ASSERT_TRUE(settings.SaveSettings());
    QByteArray token;
    ASSERT_EQ(Keyring::Read("pop.example.org", "alice", token, Keyring::Entry::RefreshToken,
                            CSettings::kMostRefreshTokenBytes),
              Keyring::Lookup::Found);
    EXPECT_EQ(token, settings.RefreshToken);
    EXPECT_EQ(InKeyring(), "s3cret pass");
    EXPECT_FALSE(ConfText().contains("RefreshToken=")) << ConfText().toStdString();
    EXPECT_EQ(CSettings().RefreshToken, settings.RefreshToken);

    // Both secrets are still in memory here; one save has to remove both entries.
    settings.Save = 0;
    ASSERT_TRUE(settings.SaveSettings());
    EXPECT_EQ(Keyring::Read("pop.example.org", "alice", token, Keyring::Entry::RefreshToken,
                            CSettings::kMostRefreshTokenBytes),
              Keyring::Lookup::Missing);
    EXPECT_EQ(InKeyring(), "(none)");
}

TEST_F(KeyringStore, APasswordSavedInTheFileMovesToTheKeyringAtTheNextSave)
{
    QByteArray phrase;
    // The file form is encrypted with the key phrase, so the test builds it with the same phrase
    // that CSettings will load.
    ASSERT_TRUE(LoadKeyPhrase(phrase));
    QByteArray stored = "old-form";
    ASSERT_TRUE(ProtectPassword(phrase, stored, CSettings::kTextCapacity));
    QDir().mkpath(QFileInfo(ConfPath()).path());
    QFile file(ConfPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nSave=1\nServer=pop.example.org\nSUser=alice\nPass=" + stored + "\n");
    // The text may still be in the buffer of the file object, and the settings read the file by
    // its path.
    file.close();

    CSettings settings;
    EXPECT_EQ(settings.Pass, "old-form");
    // Loading takes the password from the file but moves nothing; only the save below does.
    EXPECT_EQ(InKeyring(), "(none)");
    ASSERT_TRUE(settings.SaveSettings());
    EXPECT_EQ(InKeyring(), "old-form");
    EXPECT_FALSE(ConfText().contains("Pass=")) << ConfText().toStdString();
}

TEST_F(KeyringStore, APasswordIsKeptAsItsOwnBytesUnderALabelAPersonKnows)
{
    // Bytes that are no text in the locale's charset come back as they went.
    const QByteArray password = "p\xe4ssw\xf6rd";
    // The two bytes above 127 are not valid UTF-8, so any conversion to text on the way would
    // change them.
    Saved(password);
    const QJsonObject entry = OnlyEntry();
    EXPECT_EQ(entry["label"].toString(), "Mailvane password for alice@pop.example.org");
    EXPECT_EQ(SecretOf(entry), password);
    EXPECT_EQ(CSettings().Pass, password);
    Saved(password, 0);
}

TEST_F(KeyringStore, AnEntryOfAnotherFormIsReadAsItsBytesAndLeftAlone)
{
    struct Case
    {
        const char* what;
        QByteArray stored;
        QStringList attributes;
        QByteArray password;
    };
    const QStringList found{"server=Mailvane", "user=alice@pop.example.org"};
    // The type attribute decides, not the look of the secret: the same stored text is decoded with
    // "type=base64" and taken literally without it. A secret marked as base64 that does not decode
    // is used as it stands.
    const Case cases[] = {
        {"an earlier version's",
         "cORzcw==", found + QStringList{"type=base64", "xdg:schema=org.qt.keychain"}, "p\xe4ss"},
        {"written by hand", "cORzcw==", found, "cORzcw=="},
        {"base64 that is not", "no base64!", found + QStringList{"type=base64"}, "no base64!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Entries(QStringList{"store", "by hand", c.stored.toHex()} + c.attributes);
        WriteSavedLogin();
        CSettings settings;
        EXPECT_EQ(settings.Pass, c.password);
        settings.Save = 1;
        // Saving an unchanged password must leave the entry as it is, since other programs may
        // rely on its label and form.
        ASSERT_TRUE(settings.SaveSettings());
        // Not rewritten while the password stays.
        EXPECT_EQ(OnlyEntry()["label"].toString(), "by hand");
        EXPECT_EQ(SecretOf(OnlyEntry()), c.stored);
        // A new password replaces it, in the form of today.
        settings.Pass = "new";
        ASSERT_TRUE(settings.SaveSettings());
        EXPECT_EQ(OnlyEntry()["label"].toString(), "Mailvane password for alice@pop.example.org");
        EXPECT_EQ(SecretOf(OnlyEntry()), "new");
        // Removes the entry before the next case, whose own one would otherwise not be the only
        // one.
        Saved("new", 0);
        EXPECT_TRUE(Entries().isEmpty());
    }
}

TEST_F(KeyringStore, ASecretTooLongToUseIsRefusedWithAWordAndKept)
{
    const QByteArray huge(1 << 20, 'x');
    // The "-" makes the script take the secret from its input. In hex it is 2 MiB, more than Linux
    // accepts as a single argument.
    Entries({"store", "by hand", "-", "server=Mailvane", "user=alice@pop.example.org"},
            huge.toHex());
    WriteSavedLogin();
    // Built this way the settings leave the keyring alone until LoadKeyringSecrets is called,
    // which returns the message that is checked here.
    CSettings settings{CSettings::SecretsLater{}};
    EXPECT_EQ(settings.LoadKeyringSecrets(),
              "The password of alice@pop.example.org in the desktop's keyring is longer than "
              "Mailvane can use (129 bytes); it was not read");
    EXPECT_TRUE(settings.Pass.isEmpty());
    // The password is empty only because it could not be read. A save in that state must not take
    // it for a removed one and delete the entry.
    ASSERT_TRUE(settings.SaveSettings());
    EXPECT_EQ(SecretOf(OnlyEntry()), huge);
}

TEST_F(KeyringStore, ALockedKeyringIsSaidSoAndGivesNoPassword)
{
    Saved("s3cret pass");
    // Nothing here unlocks the keyring again, so a test added after this one and sharing the
    // keyring would find it locked.
    Entries({"lock"});
    // The keyring asks the user to unlock it; with no one to answer (no
    // display here) that is a no.
    CSettings settings{CSettings::SecretsLater{}};
    EXPECT_EQ(settings.LoadKeyringSecrets(),
              "The desktop's keyring stayed locked; the saved login information of "
              "alice@pop.example.org was not read");
    EXPECT_TRUE(settings.Pass.isEmpty());
}
