#pragma once

// The host of an inbox that runs without a window (a check, --senders):
// every question is answered No and said as the reason, so that nothing
// unattended trusts, weakens or deletes what a person has not decided.
#include "inbox/Inbox.h"
#include "inbox/InboxHost.h"

#include <QCoreApplication>
#include <QString>
#include <memory>

// commit: whether the commit's question is answered Yes (a check that
// applies the rules).
class CUnattendedHost : public IInboxHost
{
public:
    explicit CUnattendedHost(bool commit) : m_bCommit(commit) {}

    QString m_strProblem;

    void AppendLog(QByteArray) override {}
    void ShowProblem(const QString& text) override { m_strProblem = text; }
    bool AskTrustCertificate(const QByteArray&, int32_t, const CPeerCertificate&, bool) override
    {
        m_strProblem = QCoreApplication::translate(
            "MailCheck", "the server's certificate is not trusted; connect in the window to "
                         "decide about it");
        return false;
    }
    bool AskSendUnprotected(const QByteArray&, int32_t) override
    {
        m_strProblem = QCoreApplication::translate(
            "MailCheck", "the server offers no encryption; connect in the window to decide");
        return false;
    }
    bool AskWeakerLogin(const QByteArray&, int32_t, Auth, Auth) override
    {
        m_strProblem = QCoreApplication::translate(
            "MailCheck", "the server offers a weaker login than before; connect in the window "
                         "to decide");
        return false;
    }
    bool AskCommitDeletions(int, const QString& caution) override
    {
        if (caution.isEmpty())
            return m_bCommit;
        if (m_bCommit)
            m_strProblem = QCoreApplication::translate(
                "MailCheck", "the server would also remove messages other programs marked "
                             "deleted; commit in the window to decide");
        return false;
    }
    bool AskDeleteWithoutCopy(const QString& what) override
    {
        // Nothing is deleted without its copy unless a person says so.
        m_strProblem =
            what + ' ' +
            QCoreApplication::translate("MailCheck", "Nothing was deleted; the rules' deletions "
                                                     "wait for the next check.");
        return false;
    }
    bool OpenUrl(const QUrl&) override
    {
        m_strProblem = QCoreApplication::translate(
            "MailCheck", "the OAuth 2.0 sign-in needs the browser; connect in the window once");
        return false;
    }
    std::unique_ptr<IBatchProgress> ShowProgress(const QString&, int) override
    {
        struct Quiet : IBatchProgress
        {
            void Step() override {}
            bool Stopping() const override { return false; }
        };
        return std::make_unique<Quiet>();
    }
    void CommandStarted() override {}
    void CommandEnded() override {}
    void RecordsEmptying() override {}
    void RecordsChanged() override {}
    void MarksChanged() override {}
    void SessionEnded() override {}

private:
    bool m_bCommit;
};

// Why an unattended command failed: what its host was told, else the
// server's last words, else fallback.
QString UnattendedProblem(const CUnattendedHost& host, const CInbox& inbox,
                          const QString& fallback);

// Reads the account's saved secrets (unless readSecrets is false: the
// caller read them) and logs in; false with why in problem.
bool ConnectUnattended(CInbox& inbox, const CSettings& settings, CUnattendedHost& host,
                       bool readSecrets, QString& problem);
