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
#include <gtest/gtest.h>

namespace
{
QString ConfPath()
{
    return QString("%1/%2/%3.conf").arg(UserConfigDirectory(), kOrganisation, kApplication);
}

QByteArray ConfText()
{
    QFile file(ConfPath());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

class KeyringStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(qEnvironmentVariable("MAILVANE_TEST_KEYRING"), "1")
            << "run through tests/support/with-keyring";
        ASSERT_TRUE(Keyring::Available()) << "no Secret Service on the private bus";
        QFile::remove(ConfPath());
    }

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
    static QByteArray InKeyring()
    {
        QByteArray password;
        return Keyring::Read("pop.example.org", "alice", password) ? password : "(none)";
    }
};
} // namespace

TEST_F(KeyringStore, ASavedPasswordLivesInTheKeyringAndNotInTheFile)
{
    Saved("s3cret pass");
    EXPECT_EQ(InKeyring(), "s3cret pass");
    EXPECT_FALSE(ConfText().contains("Pass=")) << ConfText().toStdString();
    EXPECT_TRUE(ConfText().contains("SUser=alice"));
    // The next start finds it there.
    EXPECT_EQ(CSettings().Pass, "s3cret pass");

    // A new password replaces it; unticking "Save login information"
    // removes it.
    Saved("another");
    EXPECT_EQ(InKeyring(), "another");
    EXPECT_EQ(CSettings().Pass, "another");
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
    settings.RefreshToken = "rt-" + QByteArray(1500, 'q');
    settings.Save = 1;
    ASSERT_TRUE(settings.SaveSettings());
    QByteArray token;
    ASSERT_TRUE(Keyring::Read("pop.example.org", "alice", token, Keyring::Entry::RefreshToken));
    EXPECT_EQ(token, settings.RefreshToken);
    EXPECT_EQ(InKeyring(), "s3cret pass");
    EXPECT_FALSE(ConfText().contains("RefreshToken=")) << ConfText().toStdString();
    EXPECT_EQ(CSettings().RefreshToken, settings.RefreshToken);

    settings.Save = 0;
    ASSERT_TRUE(settings.SaveSettings());
    EXPECT_FALSE(Keyring::Read("pop.example.org", "alice", token, Keyring::Entry::RefreshToken));
    EXPECT_EQ(InKeyring(), "(none)");
}

TEST_F(KeyringStore, APasswordSavedInTheFileMovesToTheKeyringAtTheNextSave)
{
    QByteArray phrase;
    ASSERT_TRUE(LoadKeyPhrase(phrase));
    QByteArray stored = "old-form";
    ASSERT_TRUE(ProtectPassword(phrase, stored, CSettings::kTextCapacity));
    QDir().mkpath(QFileInfo(ConfPath()).path());
    QFile file(ConfPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nSave=1\nServer=pop.example.org\nSUser=alice\nPass=" + stored + "\n");
    file.close();

    CSettings settings;
    EXPECT_EQ(settings.Pass, "old-form");
    EXPECT_EQ(InKeyring(), "(none)");
    ASSERT_TRUE(settings.SaveSettings());
    EXPECT_EQ(InKeyring(), "old-form");
    EXPECT_FALSE(ConfText().contains("Pass=")) << ConfText().toStdString();
}
