#pragma once

#include "pop3/Pop3Protocol.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <memory>
#include <utility>

struct CPeerCertificate;

// A command sent for many messages (Details, Delete), as the window shows
// its progress.
class IBatchProgress
{
public:
    virtual ~IBatchProgress() = default;
    // One more message done.
    virtual void Step() = 0;
    // Whether the user asked to stop: no more commands go out.
    virtual bool Stopping() const = 0;
};

// What a session asks of the window that shows it: the questions only a
// person can answer, the log, and what the records and the state look like
// now. The inbox never shows anything itself.
class IInboxHost
{
public:
    virtual ~IInboxHost() = default;

    // Text for the log (lines ending in CR LF), shown at once.
    virtual void AppendLog(QByteArray text) = 0;
    // A problem the user must read before going on (a setting missing).
    virtual void ShowProblem(const QString& text) = 0;
    // Whether to trust a certificate that nothing vouched for; changed:
    // it took the place of one the user trusted.
    virtual bool AskTrustCertificate(const QByteArray& server, int32_t port,
                                     const CPeerCertificate& peer, bool changed) = 0;
    // Whether to log in without encryption at a server that refused STLS.
    virtual bool AskSendUnprotected(const QByteArray& server, int32_t port) = 0;
    // Whether Automatic may log in with now, a method weaker than before,
    // the strongest this server offered until now.
    virtual bool AskWeakerLogin(const QByteArray& server, int32_t port, Auth before, Auth now) = 0;
    // Whether the deletions the server holds may be committed.
    // caution: what the commit would do beyond removing them, for the
    // question to say; empty when nothing.
    virtual bool AskCommitDeletions(int count, const QString& caution) = 0;
    // Opens a sign-in page in the user's browser; false when none opened.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // The progress of a command on many messages, until it is destroyed.
    virtual std::unique_ptr<IBatchProgress> ShowProgress(const QString& name, int total) = 0;

    // A command began or ended (the wait cursor).
    virtual void CommandStarted() = 0;
    virtual void CommandEnded() = 0;
    // The records are about to be emptied for a new listing.
    virtual void RecordsEmptying() = 0;
    // The records changed (a listing, their headers).
    virtual void RecordsChanged() = 0;
    // Only the records' deleted marks changed: their texts and order stay.
    virtual void MarksChanged() = 0;
    // The session is over (Disconnect, or the connection failed).
    virtual void SessionEnded() = 0;
    // Copies for the bin could not be kept (what says which and why):
    // whether to delete them all the same. No unless a person says so.
    virtual bool AskDeleteWithoutCopy(const QString&) { return false; }
    // Why the login failed, in a sentence that names the server (the log
    // has the transcript); passwordRefused: the server said no to the
    // password, which the user may want to type again.
    virtual void ShowLoginFailure(const QString&, bool /*passwordRefused*/) {}
    // The values an OAuth 2.0 login lacks (by their [OAuth2] names), all at
    // once, into values; false when the user gave none. A host that cannot
    // ask says the problem (what is missing, and where) instead.
    virtual bool AskOAuthValues(const QByteArray& /*server*/, const QByteArrayList& /*missing*/,
                                const QString& problem,
                                QList<std::pair<QByteArray, QByteArray>>& /*values*/)
    {
        ShowProblem(problem);
        return false;
    }
    // Messages the server told of while connected joined the list.
    virtual void MessagesArrived(int) {}
};
