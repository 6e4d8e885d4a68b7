#include "settings/Keyring.h"

#include "settings/SettingsNames.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace
{
// The keyring may ask the user to unlock it; longer than that is no answer.
constexpr int kKeyringWaitMs = 30000;
constexpr char kSecretService[] = "org.freedesktop.secrets";

QString EntryName(const QByteArray& server, const QByteArray& user, Keyring::Entry entry)
{
    const QString name = QString::fromUtf8(user + '@' + server);
    return entry == Keyring::Entry::Password ? name : "OAuth 2.0 refresh token for " + name;
}

// Runs a job to its end, or until the keyring has taken too long.
bool Run(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    // A keyring that cannot be reached never takes the password into a
    // plain file of its own.
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop,
                     [&]
                     {
                         finished = true;
                         loop.quit();
                     });
    QTimer::singleShot(kKeyringWaitMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished && job.error() == QKeychain::NoError;
}
} // namespace

bool Keyring::Available()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(kSecretService).value();
}

bool Keyring::Read(const QByteArray& server, const QByteArray& user, QByteArray& secret,
                   Entry entry)
{
    QKeychain::ReadPasswordJob job(kApplication);
    job.setKey(EntryName(server, user, entry));
    if (!Run(job))
        return false;
    secret = job.binaryData();
    return true;
}

bool Keyring::Write(const QByteArray& server, const QByteArray& user, const QByteArray& secret,
                    Entry entry)
{
    QKeychain::WritePasswordJob job(kApplication);
    job.setKey(EntryName(server, user, entry));
    job.setBinaryData(secret);
    return Run(job);
}

bool Keyring::Remove(const QByteArray& server, const QByteArray& user, Entry entry)
{
    QKeychain::DeletePasswordJob job(kApplication);
    job.setKey(EntryName(server, user, entry));
    return Run(job) || job.error() == QKeychain::EntryNotFound;
}
