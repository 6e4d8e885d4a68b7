#include "settings/Keyring.h"

#include "platform/net/Wait.h"
#include "settings/SettingsNames.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <memory>
#include <qt6keychain/keychain.h>

namespace
{
constexpr char kSecretService[] = "org.freedesktop.secrets";

QString EntryName(const QByteArray& server, const QByteArray& user, Keyring::Entry entry)
{
    const QString name = QString::fromUtf8(user + '@' + server);
    return entry == Keyring::Entry::Password ? name : "OAuth 2.0 refresh token for " + name;
}

// What a job left when it finished. The job itself may outlive the wait
// for it, so the wait keeps only this.
struct JobResult
{
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QByteArray data;
};

// Starts a job made on the heap and waits for it, or until the keyring has
// taken too long or the user stopped the wait. A job given up on stays
// alive until its call ends and then deletes itself: nothing of the wait,
// which is gone by then, is touched.
std::shared_ptr<JobResult> Run(QKeychain::Job* job)
{
    auto result = std::make_shared<JobResult>();
    job->setAutoDelete(true);
    // A keyring that cannot be reached never takes the password into a
    // plain file of its own.
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [result](QKeychain::Job* done)
                     {
                         result->finished = true;
                         result->error = done->error();
                         if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
                             result->data = read->binaryData();
                     });
    job->start();
    CWaiter().Until([&] { return result->finished; }, MonotonicMs() + Keyring::kCallWaitMs);
    return result;
}
} // namespace

Keyring::Presence Keyring::Probe()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(kSecretService).value())
        return Presence::Absent;
    // A keyring that hung once in this run is not waited for again: the
    // program would wait at each save for what will not come.
    static bool silent = false;
    if (silent)
        return Presence::Silent;
    // A question the service itself must answer (D-Bus libraries answer a
    // Ping without it), and that changes nothing: its collections.
    QDBusMessage ask = QDBusMessage::createMethodCall(kSecretService, "/org/freedesktop/secrets",
                                                      "org.freedesktop.DBus.Properties", "Get");
    ask << QString("org.freedesktop.Secret.Service") << QString("Collections");
    // The bus's own time-out comes after ours, and is no answer either.
    QDBusPendingCall call = bus.asyncCall(ask, 2 * kPingWaitMs);
    CWaiter().Until([&] { return call.isFinished(); }, MonotonicMs() + kPingWaitMs);
    const QDBusError::ErrorType error =
        call.isFinished() ? call.error().type() : QDBusError::NoReply;
    // Any answer, an error too, shows that the service is there.
    silent = error == QDBusError::NoReply || error == QDBusError::Timeout;
    return silent ? Presence::Silent : Presence::Answering;
}

bool Keyring::Read(const QByteArray& server, const QByteArray& user, QByteArray& secret,
                   Entry entry, bool* answered)
{
    auto* job = new QKeychain::ReadPasswordJob(kApplication);
    job->setKey(EntryName(server, user, entry));
    const std::shared_ptr<JobResult> result = Run(job);
    if (answered)
        *answered = result->finished;
    if (!result->finished || result->error != QKeychain::NoError)
        return false;
    secret = result->data;
    return true;
}

bool Keyring::Write(const QByteArray& server, const QByteArray& user, const QByteArray& secret,
                    Entry entry)
{
    auto* job = new QKeychain::WritePasswordJob(kApplication);
    job->setKey(EntryName(server, user, entry));
    job->setBinaryData(secret);
    const std::shared_ptr<JobResult> result = Run(job);
    return result->finished && result->error == QKeychain::NoError;
}

bool Keyring::Remove(const QByteArray& server, const QByteArray& user, Entry entry)
{
    auto* job = new QKeychain::DeletePasswordJob(kApplication);
    job->setKey(EntryName(server, user, entry));
    const std::shared_ptr<JobResult> result = Run(job);
    return result->finished &&
           (result->error == QKeychain::NoError || result->error == QKeychain::EntryNotFound);
}
