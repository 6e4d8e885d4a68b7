/*
 * Sends new-mail notices over the session bus, either waiting for the answer or returning at once.
 * In the second case the reply brings the notice's id, which is stored with the caller's key, and
 * a later click signal is matched against those pairs to call onActivated.
 */
#include "app/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace
{
constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
// Kept at most, oldest first out: a click on an older notice does nothing.
constexpr size_t kMostRemembered = 32;

QDBusMessage NotifyCall(const QString& summary, const QString& body, const QStringList& actions)
{
    // The C++ types fix the D-Bus signature, hence uint(0), which replaces no earlier notice, and
    // int(-1), which leaves the expiry to the service.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
    // The body may be read as markup: what a subject or an account's name
    // holds stays text.
    call << QString("Mailvane") << uint(0) << QString("mailvane") << summary << body.toHtmlEscaped()
         << actions << QVariantMap{{"category", QString("email.arrived")}} << int(-1);
    return call;
}
} // namespace

bool CDesktopNotifier::NotifyAndWait(const QString& summary, const QString& body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // No actions are offered, as nobody would be listening for the click. A timeout or an error
    // comes back as an error message, hence false.
    const QDBusMessage reply = bus.call(NotifyCall(summary, body, {}), QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void CDesktopNotifier::Notify(const QString& summary, const QString& body, const QString& key)
{
    // The bus is reached at the first notice, not at start.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Connected once, or each click would be reported several times; a failed attempt is repeated
    // at the next notice.
    if (!m_bListening)
        m_bListening = bus.connect(kService, kPath, kInterface, "ActionInvoked", this,
                                   SLOT(OnActionInvoked(uint, QString)));
    auto* watcher = new QDBusPendingCallWatcher(
        bus.asyncCall(NotifyCall(summary, body, {"default", tr("Show")}), 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, key]
            {
                const QDBusPendingReply<uint> reply = *watcher;
                if (reply.isValid())
                {
                    // Dropping the oldest before adding keeps the list at 32: the 33rd notice
                    // pushes out the first.
                    if (m_sent.size() == kMostRemembered)
                        m_sent.erase(m_sent.begin());
                    m_sent.emplace_back(reply.value(), key);
                }
                // Deferred, because the watcher is still emitting the signal that runs this.
                watcher->deleteLater();
            });
}

void CDesktopNotifier::OnActionInvoked(uint id, const QString&)
{
    // The signal can also concern other programs' notices; ids not stored here are ignored.
    for (const auto& [sent, key] : m_sent)
        if (sent == id && onActivated)
            onActivated(key);
}
