#include "oauth/OAuthProvider.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(OAuthProvider, BuiltInProvidersTakeTheClientFromTheFileAndOthersTakeAll)
{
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
         "https://outlook.office.com/IMAP.AccessAsUser.All offline_access", "abc-def", ""},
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
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        if (!c.section.isNull())
        {
            QDir().mkpath(config.path() + "/Quorvik");
            QFile file(config.path() + "/Quorvik/Mailvane.conf");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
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
            EXPECT_TRUE(problem.contains(QString(" %1 in its [OAuth2] section").arg(c.missing)))
                << c.name << ": " << problem.toStdString();
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.server))) << c.name;
        }
    }
}
