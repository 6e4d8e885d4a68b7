// The one-click unsubscribe request against a real HTTPS server of the
// tests' own (scripts/serve-unsubscribe, a certificate of the
// test authority): exactly one POST with the body RFC 8058 names and
// nothing of the user's; hostile answers said in words and never
// followed; targets in the user's own network and other schemes refused
// before anything goes out.
#include "inbox/OneClickRequest.h"
#include "platform/net/Wait.h"
#include "tests/support/UnsubscribeEndpoint.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace
{
class OneClick : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(m_endpoint.Start(why)) << why.toStdString();
        m_nPort = m_endpoint.Port();
    }
    void TearDown() override { CWaiter::SetIdleHook({}); }
    QByteArray Uri(const char* host, const char* path) const { return m_endpoint.Uri(host, path); }
    std::vector<QJsonObject> Requests() const { return m_endpoint.Requests(); }

    CUnsubscribeEndpoint m_endpoint;
    int m_nPort = 0;
};
} // namespace

TEST_F(OneClick, OnePostWithTheBodyAndNothingOfTheUsers)
{
    const COneClickAnswer answer =
        SendOneClick(Uri("localhost", "/ok/list?id=7&u=a%2Fb"), true, 5000);
    EXPECT_EQ(answer.end, COneClickAnswer::End::Accepted) << answer.said.toStdString();
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.said, "the sender's server accepted the request (200)");
    const std::vector<QJsonObject> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    const QJsonObject& request = requests[0];
    EXPECT_EQ(request.value("method").toString(), "POST");
    EXPECT_EQ(request.value("path").toString(), "/ok/list?id=7&u=a%2Fb");
    EXPECT_EQ(request.value("body").toString(), "List-Unsubscribe=One-Click");
    const QJsonObject headers = request.value("headers").toObject();
    EXPECT_EQ(headers.value("Content-Type").toString(), "application/x-www-form-urlencoded");
    EXPECT_EQ(headers.value("Host").toString(), "localhost:" + QString::number(m_nPort));
    for (const char* name : {"Cookie", "Authorization", "Referer"})
        EXPECT_FALSE(headers.contains(name)) << name;
}

TEST_F(OneClick, HostileAnswersAreSaidAndNeverFollowed)
{
    const struct
    {
        const char* path;
        COneClickAnswer::End end;
        const char* said;
    } cases[] = {
        {"/refuse/", COneClickAnswer::End::Refused, "refused the request (404)"},
        {"/redirect/", COneClickAnswer::End::Refused,
         "redirect (302) to /ok/, which is not followed"},
        {"/loop/", COneClickAnswer::End::Refused, "which is not followed"},
        {"/to-http/", COneClickAnswer::End::Refused, "which is not followed"},
        {"/to-private/", COneClickAnswer::End::Refused, "which is not followed"},
        // 1 GB of answer: its body is never read.
        {"/huge/", COneClickAnswer::End::Accepted, "accepted the request (200)"},
    };
    for (const auto& c : cases)
    {
        QElapsedTimer clock;
        clock.start();
        const size_t before = Requests().size();
        const COneClickAnswer answer = SendOneClick(Uri("localhost", c.path), true, 5000);
        EXPECT_EQ(answer.end, c.end) << c.path;
        EXPECT_TRUE(answer.said.contains(c.said)) << c.path << ": " << answer.said.toStdString();
        EXPECT_LT(clock.elapsed(), 4000) << c.path;
        const std::vector<QJsonObject> requests = Requests();
        ASSERT_EQ(requests.size(), before + 1) << c.path << ": one request, nothing followed";
        EXPECT_EQ(requests.back().value("method").toString(), "POST") << c.path;
    }
}

TEST_F(OneClick, AnAnswerThatNeverComesEndsByTheBudgetOrEscape)
{
    const COneClickAnswer late = SendOneClick(Uri("localhost", "/slow/"), true, 1000);
    EXPECT_EQ(late.end, COneClickAnswer::End::Failed);
    EXPECT_EQ(late.said, "the sender's server did not answer in time");

    QElapsedTimer clock;
    clock.start();
    // Escape after a moment: the idle hook says stop.
    CWaiter::SetIdleHook([&] { return clock.elapsed() < 300; });
    const COneClickAnswer stopped = SendOneClick(Uri("localhost", "/slow/"), true, 20000);
    EXPECT_EQ(stopped.end, COneClickAnswer::End::Cancelled) << stopped.said.toStdString();
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(OneClick, TargetsInTheUsersOwnNetworkAndOtherSchemesAreRefusedBeforeAnythingGoesOut)
{
    const QByteArray port = QByteArray::number(m_nPort);
    const struct
    {
        QByteArray uri;
        const char* said;
    } cases[] = {
        {Uri("localhost", "/ok/"), "localhost is not a public address"},
        {Uri("127.0.0.1", "/ok/"), "127.0.0.1 is not a public address"},
        {"https://[::1]:" + port + "/ok/", "is not a public address"},
        {"https://10.1.2.3/ok/", "10.1.2.3 is not a public address"},
        {"https://192.168.1.1/ok/", "is not a public address"},
        {"https://169.254.169.254/latest/", "is not a public address"},
        {"https://router/ok/", "router is not a public address"},
        {"http://localhost:" + port + "/ok/", "no valid https: link"},
        {"https://user:secret@localhost:" + port + "/ok/", "user name or password"},
        {"javascript:alert(1)", "no valid https: link"},
        {"file:///etc/passwd", "no valid https: link"},
        {"data:text/plain,x", "no valid https: link"},
    };
    for (const auto& c : cases)
    {
        const COneClickAnswer answer = SendOneClick(c.uri, false, 5000);
        EXPECT_EQ(answer.end, COneClickAnswer::End::NotAllowed) << c.uri.constData();
        EXPECT_TRUE(answer.said.contains(c.said))
            << c.uri.constData() << ": " << answer.said.toStdString();
    }
    EXPECT_TRUE(Requests().empty());
}
