#include "settings/Keyring.h"

#include "platform/net/Wait.h"
#include "settings/SettingsNames.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QMap>
#include <optional>

namespace
{
constexpr char kSecretService[] = "org.freedesktop.secrets";
constexpr char kServicePath[] = "/org/freedesktop/secrets";
constexpr char kServiceInterface[] = "org.freedesktop.Secret.Service";
constexpr char kItemInterface[] = "org.freedesktop.Secret.Item";
constexpr char kPromptInterface[] = "org.freedesktop.Secret.Prompt";
// Where new entries go: the collection the desktop keeps logins in.
constexpr char kDefaultCollection[] = "/org/freedesktop/secrets/aliases/default";
// A person answering the keyring's unlock question takes longer than the
// keyring itself.
constexpr int kPromptWaitMs = 120000;

using Attributes = QMap<QString, QString>;
using Paths = QList<QDBusObjectPath>;

// A secret as the Secret Service carries it: (oayays).
struct Secret
{
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument& operator<<(QDBusArgument& out, const Secret& secret)
{
    out.beginStructure();
    out << secret.session << secret.parameters << secret.value << secret.contentType;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, Secret& secret)
{
    in.beginStructure();
    in >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    in.endStructure();
    return in;
}
} // namespace

Q_DECLARE_METATYPE(Secret)

namespace
{
QString Account(const QByteArray& server, const QByteArray& user)
{
    return QString::fromUtf8(user + '@' + server);
}

// The attributes an entry is found by. They are those the program has
// always used, so that entries written by an earlier version are found.
Attributes EntryAttributes(const QByteArray& server, const QByteArray& user, Keyring::Entry entry)
{
    const QString account = Account(server, user);
    return {{"server", kApplication},
            {"user", entry == Keyring::Entry::Password ? account
                                                       : "OAuth 2.0 refresh token for " + account}};
}

QString Label(const QByteArray& server, const QByteArray& user, Keyring::Entry entry)
{
    return QString("%1 %2 for %3")
        .arg(kApplication,
             entry == Keyring::Entry::Password ? "password" : "OAuth 2.0 refresh token",
             Account(server, user));
}

// Receives the end of a question the keyring put to the user.
class CPromptEnd : public QObject
{
    Q_OBJECT
public:
    bool m_bCompleted = false;
    bool m_bDismissed = true;
    QDBusVariant m_result;

public Q_SLOTS:
    void Completed(bool dismissed, const QDBusVariant& result)
    {
        m_bCompleted = true;
        m_bDismissed = dismissed;
        m_result = result;
    }
};

// One conversation with the Secret Service: a session for plain secrets
// and the calls that follow, each waited for through the waiter. A call
// given up on is dropped; its answer, when it comes, goes nowhere.
class CSecretService
{
public:
    // waitMs: how long the conversation may take (a question the keyring
    // puts to the user gets a wait of its own).
    explicit CSecretService(int waitMs = Keyring::kCallWaitMs)
        : m_bus(QDBusConnection::sessionBus()), m_nWaitMs(waitMs),
          m_nDeadline(MonotonicMs() + waitMs)
    {
        qDBusRegisterMetaType<Secret>();
        qDBusRegisterMetaType<Attributes>();
    }
    ~CSecretService()
    {
        if (!m_session.path().isEmpty())
            m_bus.asyncCall(QDBusMessage::createMethodCall(
                kSecretService, m_session.path(), "org.freedesktop.Secret.Session", "Close"));
    }

    // False when the service did not answer (m_bAnswered then false too).
    bool Open()
    {
        const std::optional<QList<QVariant>> out =
            Call(kServicePath, kServiceInterface, "OpenSession",
                 {QString("plain"), QVariant::fromValue(QDBusVariant(QString()))});
        if (!out || out->size() != 2)
            return false;
        m_session = out->at(1).value<QDBusObjectPath>();
        return true;
    }

    // The entries with the attributes, unlocked when the user agrees.
    // Locked tells when some stayed locked.
    std::optional<Paths> Find(const Attributes& attributes, bool& locked)
    {
        locked = false;
        const std::optional<QList<QVariant>> out =
            Call(kServicePath, kServiceInterface, "SearchItems", {QVariant::fromValue(attributes)});
        if (!out || out->size() != 2)
            return std::nullopt;
        Paths found = qdbus_cast<Paths>(out->at(0));
        const Paths closed = qdbus_cast<Paths>(out->at(1));
        if (closed.isEmpty())
            return found;
        const std::optional<Paths> opened = Unlock(closed);
        if (!opened && !m_bAnswered)
            return std::nullopt;
        locked = !opened || opened->size() < closed.size();
        return opened ? found + *opened : found;
    }

    // The objects unlocked; nothing when the service did not answer.
    std::optional<Paths> Unlock(const Paths& objects)
    {
        const std::optional<QList<QVariant>> out =
            Call(kServicePath, kServiceInterface, "Unlock", {QVariant::fromValue(objects)});
        if (!out || out->size() != 2)
            return std::nullopt;
        Paths opened = qdbus_cast<Paths>(out->at(0));
        const QString prompt = out->at(1).value<QDBusObjectPath>().path();
        if (prompt == "/")
            return opened;
        const std::optional<QDBusVariant> result = Prompt(prompt);
        if (!result)
            return std::nullopt;
        return opened + qdbus_cast<Paths>(result->variant());
    }

    std::optional<QByteArray> SecretOf(const QDBusObjectPath& item)
    {
        const std::optional<QList<QVariant>> out =
            Call(item.path(), kItemInterface, "GetSecret", {QVariant::fromValue(m_session)});
        if (!out || out->size() != 1)
            return std::nullopt;
        const Secret secret = qdbus_cast<Secret>(out->at(0));
        return secret.value;
    }

    // A property of an object of the service; nothing when there was no
    // answer or it was an error.
    std::optional<QVariant> Property(const QString& path, const char* interface, const char* name)
    {
        const std::optional<QList<QVariant>> out = Call(path, "org.freedesktop.DBus.Properties",
                                                        "Get", {QString(interface), QString(name)});
        if (!out || out->size() != 1)
            return std::nullopt;
        return out->at(0).value<QDBusVariant>().variant();
    }

    // The attributes of an entry: what form its secret has.
    Attributes AttributesOf(const QDBusObjectPath& item)
    {
        return qdbus_cast<Attributes>(
            Property(item.path(), kItemInterface, "Attributes").value_or(QVariant()));
    }

    // Removes every entry with the attributes; false when one stayed (the
    // keyring stayed locked or did not answer).
    bool RemoveAll(const Attributes& attributes)
    {
        bool locked = false;
        const std::optional<Paths> items = Find(attributes, locked);
        if (!items || locked)
            return false;
        for (const QDBusObjectPath& item : *items)
        {
            if (!Delete(item))
                return false;
        }
        return true;
    }

    bool Delete(const QDBusObjectPath& item)
    {
        const std::optional<QList<QVariant>> out = Call(item.path(), kItemInterface, "Delete", {});
        if (!out || out->size() != 1)
            return false;
        const QString prompt = out->at(0).value<QDBusObjectPath>().path();
        return prompt == "/" || Prompt(prompt).has_value();
    }

    bool Create(const QString& label, const Attributes& attributes, const QByteArray& value)
    {
        // The collection may be locked as a whole.
        if (!Unlock({QDBusObjectPath(kDefaultCollection)}))
            return false;
        QVariantMap properties;
        properties.insert("org.freedesktop.Secret.Item.Label", label);
        properties.insert("org.freedesktop.Secret.Item.Attributes",
                          QVariant::fromValue(attributes));
        const Secret secret{m_session, {}, value, "text/plain"};
        const std::optional<QList<QVariant>> out =
            Call(kDefaultCollection, "org.freedesktop.Secret.Collection", "CreateItem",
                 {properties, QVariant::fromValue(secret), true});
        if (!out || out->size() != 2)
            return false;
        const QString prompt = out->at(1).value<QDBusObjectPath>().path();
        return prompt == "/" || Prompt(prompt).has_value();
    }

    // Whether the last call got any answer, an error too.
    bool Answered() const { return m_bAnswered; }

private:
    // The answer's arguments, or nothing when there was no answer in time
    // or the answer was an error.
    std::optional<QList<QVariant>> Call(const QString& path, const char* interface,
                                        const char* method, const QList<QVariant>& arguments)
    {
        QDBusMessage ask = QDBusMessage::createMethodCall(kSecretService, path, interface, method);
        ask.setArguments(arguments);
        // The bus's own time-out comes after ours, and is no answer either.
        QDBusPendingCall call = m_bus.asyncCall(ask, 2 * m_nWaitMs);
        CWaiter().Until([&] { return call.isFinished(); }, m_nDeadline);
        m_bAnswered = call.isFinished() && call.error().type() != QDBusError::NoReply &&
                      call.error().type() != QDBusError::Timeout;
        if (!call.isFinished() || call.isError())
            return std::nullopt;
        return call.reply().arguments();
    }

    // Lets the keyring ask the user (to unlock it, mostly) and waits for
    // the answer; nothing when the user said no or the wait ended.
    std::optional<QDBusVariant> Prompt(const QString& path)
    {
        CPromptEnd end;
        if (!m_bus.connect(kSecretService, path, kPromptInterface, "Completed", &end,
                           SLOT(Completed(bool, QDBusVariant))))
            return std::nullopt;
        const int64_t deadline = m_nDeadline;
        m_nDeadline = MonotonicMs() + kPromptWaitMs;
        std::optional<QList<QVariant>> started =
            Call(path, kPromptInterface, "Prompt", {QString()});
        if (started)
            CWaiter().Until([&] { return end.m_bCompleted; }, m_nDeadline);
        m_nDeadline = deadline;
        m_bus.disconnect(kSecretService, path, kPromptInterface, "Completed", &end,
                         SLOT(Completed(bool, QDBusVariant)));
        if (!started)
            return std::nullopt;
        m_bAnswered = end.m_bCompleted;
        if (!end.m_bCompleted || end.m_bDismissed)
            return std::nullopt;
        return end.m_result;
    }

    QDBusConnection m_bus;
    QDBusObjectPath m_session;
    const int m_nWaitMs;
    int64_t m_nDeadline;
    bool m_bAnswered = false;
};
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
    // Ping without it), and that changes nothing: its collections. Any
    // answer, an error too, shows that the service is there.
    CSecretService service(kPingWaitMs);
    service.Property(kServicePath, kServiceInterface, "Collections");
    silent = !service.Answered();
    return silent ? Presence::Silent : Presence::Answering;
}

Keyring::Lookup Keyring::Read(const QByteArray& server, const QByteArray& user, QByteArray& secret,
                              Entry entry, qsizetype most)
{
    CSecretService service;
    bool locked = false;
    const std::optional<Paths> items =
        service.Open() ? service.Find(EntryAttributes(server, user, entry), locked) : std::nullopt;
    if (!items)
        return !service.Answered() ? Lookup::NoAnswer : locked ? Lookup::Locked : Lookup::Missing;
    if (items->isEmpty())
        return locked ? Lookup::Locked : Lookup::Missing;
    std::optional<QByteArray> value = service.SecretOf(items->front());
    if (!value)
        return service.Answered() ? Lookup::Locked : Lookup::NoAnswer;
    // The earlier form kept the bytes in base64, and said so; anything
    // else is the secret as it stands.
    if (service.AttributesOf(items->front()).value("type") == "base64")
    {
        const auto decoded =
            QByteArray::fromBase64Encoding(*value, QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            value = *decoded;
    }
    if (value->size() > most)
        return Lookup::TooLong;
    secret = *value;
    return Lookup::Found;
}

bool Keyring::Write(const QByteArray& server, const QByteArray& user, const QByteArray& secret,
                    Entry entry)
{
    CSecretService service;
    const Attributes attributes = EntryAttributes(server, user, entry);
    // Entries of another form would stay beside the new one.
    if (!service.Open() || !service.RemoveAll(attributes))
        return false;
    // Marked as the earlier form marked text, so that an earlier version
    // still reads it.
    Attributes written = attributes;
    written.insert("xdg:schema", "org.qt.keychain");
    written.insert("type", "plaintext");
    return service.Create(Label(server, user, entry), written, secret);
}

bool Keyring::Remove(const QByteArray& server, const QByteArray& user, Entry entry)
{
    CSecretService service;
    return service.Open() && service.RemoveAll(EntryAttributes(server, user, entry));
}

#include "Keyring.moc"
