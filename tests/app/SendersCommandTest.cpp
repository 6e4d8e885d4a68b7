// mailvane --senders and --unsubscribe as a user runs them: the real
// program against a private Dovecot, and the tests' HTTPS server taking
// the one-click requests (private targets allowed in the settings file,
// as only a test allows them).
#include "inbox/UnsubscribeHistory.h"
#include "settings/Settings.h"
#include "tests/support/DovecotFixture.h"
#include "tests/support/UnsubscribeEndpoint.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// What one run of the program left behind. The status stays -1 unless the program ended by itself
// in time, so a test that expects 0 or 1 also fails on a crash or a hang.
struct Outcome
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// A newsletter as bulk senders write them since 2024: the unsubscribe
// headers, signed, and the receiving server's verdict on top.
QByteArray Newsletter(const QByteArray& from, const QByteArray& domain, const QByteArray& uri,
                      const QByteArray& signedFields, const QByteArray& subject)
{
    // The domain goes into the verdict, the signature's d= and the mailto address, so the three
    // agree. The line break before " h=" is followed by a space, which continues the same header;
    // without the space the signature would end there.
    return "Authentication-Results: mx.example.org; dkim=pass header.d=" + domain +
           " header.s=s1\n"
           "DKIM-Signature: v=1; a=rsa-sha256; d=" +
           domain + "; s=s1;\n h=" + signedFields +
           "; bh=abc; b=def\n"
           "From: " +
           from + "\nSubject: " + subject +
           "\nDate: Mon, 4 Jan 2027 08:00:00 +0000\n"
           "List-Unsubscribe: <mailto:leave@" +
           domain + ">, <" + uri +
           ">\n"
           "List-Unsubscribe-Post: List-Unsubscribe=One-Click\n\nThis week's offers.\n";
}

// Each test gets its own home, HTTPS endpoint and mail server. SetUp starts them in the order they
// need each other: the messages carry the endpoint's address, and the settings carry the mail
// server's port.
class SendersCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_DOVECOT();
        ASSERT_TRUE(m_home.isValid());
        // Set before anything is saved or started: the child process inherits these variables, so
        // the test and the program share the same files and the user's own stay out of it.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_home.filePath("state")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
        QString why;
        ASSERT_TRUE(m_endpoint.Start(why)) << why.toStdString();
        // All three newsletters carry a passing verdict and the same kinds of header, so this list
        // of signed fields is what separates "one-click" from "link" below.
        const QByteArray signedBoth = "from:subject:list-unsubscribe:list-unsubscribe-post";
        ASSERT_TRUE(m_server.Start(
            {Newsletter("Shop News <news@shop.example>", "shop.example",
                        m_endpoint.Uri("localhost", "/ok/shop?u=1"), signedBoth, "Offers"),
             Newsletter("Shop News <news@shop.example>", "shop.example",
                        m_endpoint.Uri("localhost", "/ok/shop?u=2"), signedBoth, "More offers"),
             // Its signature does not cover the unsubscribe headers.
             Newsletter("Deals <deals@other.example>", "other.example",
                        m_endpoint.Uri("localhost", "/ok/other"), "from:subject", "Deals"),
             "From: Ann <ann@example.org>\nSubject: Lunch\n\nAt noon?\n"},
            why))
            << why.toStdString();
        CSettings settings;
        settings.Server = "127.0.0.1";
        settings.Port = m_server.Port();
        settings.SUser = CDovecotServer::kUser;
        settings.Pass = CDovecotServer::kPassword;
        settings.Save = 1;
        settings.Security = static_cast<int32_t>(Security::None);
        settings.Auth = static_cast<int32_t>(Auth::UserPass);
        settings.UnsubscribeAllowPrivate = 1;
        ASSERT_TRUE(settings.SaveSettings());
    }
    // Blocks until the program ends, for a minute at most. If it could not start or is still
    // running then, the outcome is returned with status -1 and no output.
    Outcome Run(const QStringList& options)
    {
        QProcess mailvane;
        mailvane.start(MV_MAILVANE_EXE, options);
        Outcome outcome;
        if (!mailvane.waitForFinished(60000))
            return outcome;
        // The exit code means nothing after a crash.
        outcome.status = mailvane.exitStatus() == QProcess::NormalExit ? mailvane.exitCode() : -1;
        outcome.out = mailvane.readAllStandardOutput();
        outcome.err = mailvane.readAllStandardError();
        return outcome;
    }

    // Declared first and so destroyed last, after both servers.
    QTemporaryDir m_home;
    CUnsubscribeEndpoint m_endpoint;
    CDovecotServer m_server;
};
} // namespace

TEST_F(SendersCommand, PrintsEachSenderAndUnsubscribesWithOnePostWhereOneClickHolds)
{
    const Outcome senders = Run({"--senders"});
    ASSERT_EQ(senders.status, 0) << senders.err.constData();
    QList<QByteArray> lines = senders.out.split('\n');
    // Three senders, each line ended by a newline, split into four pieces with the last one empty.
    // It also guards the indexes below.
    ASSERT_EQ(lines.size(), 4) << senders.out.constData();
    EXPECT_TRUE(lines[3].isEmpty());
    // Looked up by address, so the order of the two senders with one message each does not matter.
    // A missing sender gives an empty value and a failed check, not a bad index.
    QMap<QByteArray, QList<QByteArray>> byAddress;
    for (const QByteArray& line : lines.first(3))
        byAddress.insert(line.split('\t').value(0), line.split('\t'));
    const QList<QByteArray> shop = byAddress.value("news@shop.example");
    ASSERT_EQ(shop.size(), 6) << senders.out.constData();
    EXPECT_EQ(shop[1], "Shop News");
    EXPECT_EQ(shop[2], "2");
    EXPECT_EQ(shop[5], "one-click");
    EXPECT_EQ(byAddress.value("deals@other.example").value(5), "link");
    EXPECT_EQ(byAddress.value("ann@example.org").value(5), "-");
    EXPECT_EQ(lines[0].split('\t').value(0), "news@shop.example") << "the largest first";
    EXPECT_TRUE(m_endpoint.Requests().empty()) << "listing sends nothing";

    // Typed in capitals on purpose: the sender is still found, the output repeats the address as
    // typed, and the history knows it in lower case.
    const Outcome unsubscribed = Run({"--unsubscribe", "NEWS@shop.example"});
    EXPECT_EQ(unsubscribed.status, 0) << unsubscribed.err.constData();
    EXPECT_EQ(unsubscribed.out,
              "NEWS@shop.example: the sender's server accepted the request (200)\n");
    const std::vector<QJsonObject> requests = m_endpoint.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].value("method").toString(), "POST");
    EXPECT_EQ(requests[0].value("body").toString(), "List-Unsubscribe=One-Click");
    // The newest message's link; both were sent at the same time, so the
    // later in the mailbox.
    EXPECT_EQ(requests[0].value("path").toString(), "/ok/shop?u=2");
    CUnsubscribeEntry entry;
    // The program has ended by now, so this reads back what it stored, from the test's own
    // process.
    ASSERT_TRUE(CUnsubscribeHistory().Find("news@shop.example", entry));
    EXPECT_TRUE(entry.accepted);
    EXPECT_EQ(entry.status, 200);

    // Not one-click: the link it would offer, and nothing sent.
    const Outcome link = Run({"--unsubscribe", "deals@other.example"});
    // Status 1 here too, though the link goes to standard output; a sender with no way at all gets
    // its message on standard error.
    EXPECT_EQ(link.status, 1);
    EXPECT_EQ(link.out, m_endpoint.Uri("localhost", "/ok/other") + "\n");
    const Outcome none = Run({"--unsubscribe", "ann@example.org"});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.err.contains("ann@example.org offers no way to unsubscribe"))
        << none.err.constData();
    // The endpoint has counted since SetUp, so still one means that neither of the last two runs
    // sent a request.
    EXPECT_EQ(m_endpoint.Requests().size(), 1u);
    // Nothing was deleted on the way.
    EXPECT_EQ(m_server.MailboxFiles().size(), 4u);
}
