// Where an OAuth 2.0 login's token comes from, decided by the inbox alone:
// the token in memory while it is fresh, then the refresh token, then the
// browser at most once a login. Against the tests' own provider and a
// Dovecot that asks it about each token.
#include "tests/inbox/InboxFixture.h"
#include "tests/support/DovecotFixture.h"
#include "tests/support/OAuthTestProvider.h"

#include <QProcess>
#include <QRegularExpression>

namespace
{
class InboxOAuth : public InboxTest
{
protected:
    void SetUp() override
    {
        InboxTest::SetUp();
        REQUIRE_DOVECOT();
        QString why;
        ASSERT_TRUE(m_provider.Start(why)) << why.toStdString();
        m_server.SetOAuth2("xoauth2 oauthbearer", m_provider.Url("/introspect"));
        m_server.SetImap(m_bImap);
        ASSERT_TRUE(m_server.Start({"From: Ann <ann@example.com>\nSubject: Hi\n\nHi.\n"}, why))
            << why.toStdString();
        ASSERT_TRUE(m_provider.WriteSettings(m_config.path()));
        Account(m_bImap ? m_server.ImapPort() : m_server.Port());
        m_pSettings->Protocol = static_cast<int32_t>(m_bImap ? Protocol::Imap : Protocol::Pop3);
        m_pSettings->SUser = CDovecotServer::kUser;
        m_pSettings->Auth = static_cast<int32_t>(Auth::OAuth2);
        m_host.m_browser = [](const QUrl& url)
        {
            return QProcess::startDetached(COAuthTestProvider::BrowserPath(),
                                           {url.toString(QUrl::FullyEncoded)});
        };
        // Dovecot holds back the answer to a login after a refused one.
        m_pInbox->SetBudget(20000);
    }

    bool m_bImap = false;
    COAuthTestProvider m_provider;
    CDovecotServer m_server;
};

// The same login over IMAP.
class InboxOAuthImap : public InboxOAuth
{
protected:
    void SetUp() override
    {
        m_bImap = true;
        InboxOAuth::SetUp();
    }
};
} // namespace

TEST_F(InboxOAuthImap, ARefusedTokenIsRenewedByTheRefreshTokenAndTheBearerMechanismLogsIn)
{
    m_provider.SetMode(R"({"refuse_code_tokens": true})");
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    EXPECT_EQ(m_host.m_asked, QStringList{"browser"});
    EXPECT_EQ(m_provider.Events().count("issued by refresh"), 1);
    EXPECT_TRUE(m_host.m_strLog.contains("Logging in with OAUTHBEARER"))
        << m_host.m_strLog.toStdString();
    EXPECT_TRUE(m_host.m_strLog.contains("The server refused the token: "));
    EXPECT_TRUE(m_host.m_strLog.contains("AUTHENTICATE OAUTHBEARER ******"));
    m_pInbox->List();
    EXPECT_EQ(m_messages.GetCount(), 1);
    EXPECT_TRUE(m_pInbox->Disconnect());
}

TEST_F(InboxOAuth, ARefusedTokenIsRenewedByTheRefreshTokenAndAFreshOneIsUsedAgain)
{
    // The server refuses the token the browser brought; the one the refresh
    // token gives passes, within the same login.
    m_provider.SetMode(R"({"refuse_code_tokens": true})");
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    EXPECT_EQ(m_host.m_asked, QStringList{"browser"});
    EXPECT_EQ(m_provider.Events().count("issued by refresh"), 1);
    EXPECT_FALSE(m_pSettings->RefreshToken.isEmpty());
    EXPECT_TRUE(m_pInbox->Disconnect());

    // The token in memory is fresh: the next login asks the provider for
    // nothing (Dovecot still asks it about the token).
    const auto asked = [this]
    { return m_provider.Events().filter(QRegularExpression("^(authorize|token)")); };
    const QStringList before = asked();
    ASSERT_TRUE(m_pInbox->Connect()) << m_host.m_strLog.toStdString();
    EXPECT_EQ(asked(), before);
    EXPECT_EQ(m_host.m_asked, QStringList{"browser"});
    EXPECT_TRUE(m_pInbox->Disconnect());
}

TEST_F(InboxOAuth, TheBrowserIsAskedAtMostOnceALogin)
{
    // Every token is refused, the browser's and the refreshed one alike.
    m_provider.SetMode(R"({"revoked": true})");
    EXPECT_FALSE(m_pInbox->Connect());
    EXPECT_EQ(m_host.m_asked, QStringList{"browser"});
    EXPECT_FALSE(m_pInbox->IsConnected());
}
