/*
 * Checks how LoadOAuthProvider combines built-in values for known mail servers with the [OAuth2]
 * sections of configuration files. Each case points the XDG variables at temporary folders, writes
 * its files there and only then loads, because the variables decide which files are found. The
 * first test varies the server and the keys of the user's file; the second sets the user's file
 * against the system-wide one.
 */
#include "oauth/OAuthProvider.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(OAuthProvider, BuiltInProvidersTakeTheClientFromTheFileAndOthersTakeAll)
{
    // A server without built-in values loads without a secret. So the demand for ClientSecret at
    // "POP.GMAIL.COM" also shows that the server's name is matched whatever its case.
    const struct
    {
        const char* name;
        QByteArray server;
        QByteArray section; // the [OAuth2] section's lines, or no file at all
        bool found;
        QByteArray tokenUrl, scope, clientId;
        const char* missing; // the key the message names
    } cases[] = {
        {"Google", "pop.gmail.com", "ClientId=123.apps\nClientSecret=s3c\n", true,
         "https://oauth2.googleapis.com/token", "https://mail.google.com/", "123.apps", ""},
        {"Google without its secret", "POP.GMAIL.COM", "ClientId=123.apps\n", false, "", "", "",
         "ClientSecret"},
        {"Microsoft, a public client", "outlook.office365.com", "ClientId=abc-def\n", true,
         "https://login.microsoftonline.com/common/oauth2/v2.0/token",
         "https://outlook.office.com/POP.AccessAsUser.All "
         "https://outlook.office.com/IMAP.AccessAsUser.All offline_access",
         "abc-def", ""},
        {"no file at all", "outlook.office365.com", QByteArray(), false, "", "", "", "ClientId"},
        {"any other server", "mail.example.org",
         "AuthorizationUrl=https://id.example.org/auth\nTokenUrl=https://id.example.org/token\n"
         "Scope=pop\nClientId=mv\n",
         true, "https://id.example.org/token", "pop", "mv", ""},
        {"any other server without its token URL", "mail.example.org",
         "AuthorizationUrl=https://id.example.org/auth\nScope=pop\nClientId=mv\n", false, "", "",
         "", "TokenUrl"},
    };
    for (const auto& c : cases)
    {
        // A new folder for each case, removed at the end of the round, so no case reads the file
        // of the one before.
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        // Only a default QByteArray() is null; an empty string would still write a file with an
        // empty section.
        if (!c.section.isNull())
        {
            QDir().mkpath(config.path() + "/Quorvik");
            QFile file(config.path() + "/Quorvik/Mailvane.conf");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The file object goes out of scope after this, which flushes and closes it before the
            // load below reads it. The [General] group comes first, so the keys must be looked up
            // in their own section.
            file.write("[General]\nPort=110\n\n[OAuth2]\n" + c.section);
        }
        COAuthProvider provider;
        QString problem;
        EXPECT_EQ(LoadOAuthProvider(c.server, provider, problem), c.found) << c.name;
        if (c.found)
        {
            EXPECT_EQ(provider.tokenUrl, c.tokenUrl) << c.name;
            EXPECT_EQ(provider.scope, c.scope) << c.name;
            EXPECT_EQ(provider.clientId, c.clientId) << c.name;
            EXPECT_TRUE(problem.isEmpty()) << c.name;
        }
        else
        {
            // The space before the key and the words after it match only when this key is the last
            // or only one named: " TokenUrl in its [OAuth2] section".
            EXPECT_TRUE(problem.contains(QString(" %1 in its [OAuth2] section").arg(c.missing)))
                << c.name << ": " << problem.toStdString();
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.server))) << c.name;
        }
    }
}

// Each value from the user's file, else the system-wide one; what neither
// has is named all at once.
TEST(OAuthProvider, TheUsersFileComesFirstThenTheSystemWideOne)
{
    const struct
    {
        const char* name;
        // An empty string here means a file whose section has no keys, not an absent file: both
        // files are written in every case.
        QByteArray user, system; // [OAuth2] lines of each file
        QByteArray clientId;
        QByteArrayList missing;
    } cases[] = {
        {"the system-wide file alone", "", "ClientId=sys\nClientSecret=s\n", "sys", {}},
        {"the user's file first", "ClientId=mine\n", "ClientId=sys\nClientSecret=s\n", "mine", {}},
        {"nothing anywhere", "", "", "", {"ClientId", "ClientSecret"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QTemporaryDir user, system;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(user.path()));
        // Replaces the machine's own system-wide folders, so a file installed there cannot change
        // the result.
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(system.path()));
        for (const auto& [folder, lines] :
             {std::pair{user.path(), c.user}, {system.path(), c.system}})
        {
            QDir().mkpath(folder + "/Quorvik");
            QFile file(folder + "/Quorvik/Mailvane.conf");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[General]\nPort=110\n\n[OAuth2]\n" + lines);
        }
        COAuthProvider provider;
        QString problem;
        QByteArrayList missing;
        // The list of missing keys is an optional last argument, left out in the first test.
        // Loading succeeds exactly when that list is empty.
        EXPECT_EQ(LoadOAuthProvider("imap.gmail.com", provider, problem, &missing),
                  c.missing.isEmpty());
        // In the second case ClientId comes from the user's file and ClientSecret from the other.
        // If the user's file hid the system-wide one as a whole, the secret would be missing and
        // the load would fail.
        EXPECT_EQ(provider.clientId, c.clientId);
        EXPECT_EQ(missing, c.missing);
        if (!c.missing.isEmpty())
        {
            EXPECT_TRUE(problem.contains("ClientId, ClientSecret in its [OAuth2] section"))
                << problem.toStdString();
        }
    }
    // The folder it names is gone by now; unset, the variable gives way to the default folders for
    // later tests.
    qunsetenv("XDG_CONFIG_DIRS");
}
