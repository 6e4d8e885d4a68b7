/*
 * Gives inbox tests a real CInbox wired to temporary directories and to a host that stands in for
 * the user. A test sets the host's answers first, drives m_pInbox, then compares what the host
 * recorded with what it expects. Settings, message list and host are handed to the inbox in SetUp
 * and stay reachable from the test, which can change them between calls. Derived fixtures run
 * InboxTest::SetUp before their own setup, since that is what creates m_pSettings and m_pInbox.
 */
#pragma once

// The inbox without a window: a host that answers its questions as the test
// says and keeps what it was told, and a configuration of its own.
#include "inbox/Inbox.h"
#include "mailbox/MessageList.h"
#include "pop3/Pop3Session.h"
#include "settings/Settings.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

class CRecordingHost : public IInboxHost
{
public:
    QByteArray m_strLog;
    // Questions and problems share this list in the order they came, so comparing it whole also
    // catches an unexpected problem. Login failures go to m_failures instead.
    QStringList m_asked;
    // One answer for the trust, unprotected, weaker login and commit questions alike; deleting
    // without a copy has its own, m_bWithoutCopy, which starts as no.
    bool m_bAnswer = true;
    int m_nSessionsEnded = 0;
    // Called at each step of a batch, as a timer tick might come.
    std::function<void()> m_onStep;

    void AppendLog(QByteArray text) override { m_strLog += text; }
    void ShowProblem(const QString& text) override { m_asked << "problem: " + text; }
    bool AskTrustCertificate(const QByteArray&, int32_t, const CPeerCertificate&, bool) override
    {
        m_asked << "trust";
        return m_bAnswer;
    }
    bool AskSendUnprotected(const QByteArray&, int32_t) override
    {
        m_asked << "unprotected";
        return m_bAnswer;
    }
    bool AskWeakerLogin(const QByteArray&, int32_t, Auth before, Auth now) override
    {
        m_asked << QString("weaker %1 %2").arg(int(before)).arg(int(now));
        return m_bAnswer;
    }
    bool AskCommitDeletions(int count, const QString& caution) override
    {
        // Two deletions without a caution give "commit 2"; with one, its text follows after a
        // colon.
        m_asked << (caution.isEmpty() ? QString("commit %1").arg(count)
                                      : QString("commit %1: %2").arg(count).arg(caution));
        return m_bAnswer;
    }
    // The browser a sign-in opens; none unless a test gives one.
    std::function<bool(const QUrl&)> m_browser;
    bool OpenUrl(const QUrl& url) override
    {
        m_asked << "browser";
        // Calling an empty std::function throws, so without a browser this returns false; the
        // request is recorded either way.
        return m_browser && m_browser(url);
    }
    std::unique_ptr<IBatchProgress> ShowProgress(const QString&, int) override
    {
        struct Progress : IBatchProgress
        {
            std::function<void()> onStep;
            void Step() override
            {
                if (onStep)
                    onStep();
            }
            bool Stopping() const override { return false; }
        };
        auto progress = std::make_unique<Progress>();
        // The callback is copied here, so changing m_onStep later does not affect a batch already
        // under way.
        progress->onStep = m_onStep;
        return progress;
    }
    void CommandStarted() override {}
    void CommandEnded() override {}
    void RecordsEmptying() override {}
    void RecordsChanged() override {}
    int m_nMarksChanged = 0;
    void MarksChanged() override { ++m_nMarksChanged; }
    void SessionEnded() override { ++m_nSessionsEnded; }
    bool m_bWithoutCopy = false;
    bool AskDeleteWithoutCopy(const QString& what) override
    {
        m_asked << "without copy: " + what;
        return m_bWithoutCopy;
    }
    int m_nArrived = 0;
    void MessagesArrived(int count) override { m_nArrived += count; }
    // What the user is told of failed logins (not a question).
    QStringList m_failures;
    void ShowLoginFailure(const QString& sentence, bool passwordRefused) override
    {
        m_failures << (passwordRefused ? "password refused: " : "failed: ") + sentence;
    }
};

class InboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        // Set before CSettings is constructed, so that a lookup through this variable already
        // finds the temporary directory. The environment belongs to the whole process, so each
        // test's SetUp replaces the previous value.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        // The bin of this test's deletions is its own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_config.path() + "/data"));
        m_pSettings = std::make_unique<CSettings>();
        m_pInbox = std::make_unique<CInbox>(*m_pSettings, m_messages, m_host);
        m_pInbox->SetBudget(3000);
    }
    // Leaves the protocol as it is and connects nothing; tests with a real server overwrite the
    // user and password afterwards.
    void Account(uint16_t port, Security security = Security::None)
    {
        m_pSettings->Server = "127.0.0.1";
        m_pSettings->Port = port;
        m_pSettings->SUser = "bob";
        m_pSettings->Pass = "pw";
        m_pSettings->Auth = static_cast<int32_t>(Auth::UserPass);
        m_pSettings->Security = static_cast<int32_t>(security);
    }
    std::vector<CMessageInfo*> Records()
    {
        std::vector<CMessageInfo*> records;
        // GetNext moves pos on as it returns the record, hence the loop's empty last part. The
        // pointers lead into m_messages itself and hold only while those records exist.
        for (POSITION pos = m_messages.GetHeadPosition(); pos;)
            records.push_back(&m_messages.GetNext(pos));
        return records;
    }

    QTemporaryDir m_config;
    CRecordingHost m_host;
    CMessageList m_messages;
    std::unique_ptr<CSettings> m_pSettings;
    // Declared last and so destroyed first, while the settings, list and host it was built with
    // are still alive.
    std::unique_ptr<CInbox> m_pInbox;
};
