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

QString EntryName(const QByteArray& server, const QByteArray& user)
{
    return QString::fromUtf8(user + '@' + server);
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

bool Keyring::Read(const QByteArray& server, const QByteArray& user, QByteArray& password)
{
    QKeychain::ReadPasswordJob job(kApplication);
    job.setKey(EntryName(server, user));
    if (!Run(job))
        return false;
    password = job.binaryData();
    return true;
}

bool Keyring::Write(const QByteArray& server, const QByteArray& user, const QByteArray& password)
{
    QKeychain::WritePasswordJob job(kApplication);
    job.setKey(EntryName(server, user));
    job.setBinaryData(password);
    return Run(job);
}

bool Keyring::Remove(const QByteArray& server, const QByteArray& user)
{
    QKeychain::DeletePasswordJob job(kApplication);
    job.setKey(EntryName(server, user));
    return Run(job) || job.error() == QKeychain::EntryNotFound;
}
