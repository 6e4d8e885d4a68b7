#include "settings/Settings.h"

#include "platform/Registry.h"
#include "settings/KeyPhrase.h"
#include "settings/Keyring.h"
#include "settings/PasswordProtection.h"
#include "settings/SettingsNames.h"

#include <algorithm>

namespace
{
struct IntegerValue
{
    const char* name;
    int32_t CSettings::*field;
    int32_t fallback;
};

// The order in which the integers are read and written.
constexpr IntegerValue kIntegers[] = {
    {"TopLen", &CSettings::TopLen, CSettings::kDefaultTopLen},
    {"MainX", &CSettings::MainX, 0},
    {"MainY", &CSettings::MainY, 0},
    {"MainWidth", &CSettings::MainWidth, 0},
    {"MainHeight", &CSettings::MainHeight, 0},
    {"MsgX", &CSettings::MsgX, 0},
    {"MsgY", &CSettings::MsgY, 0},
    {"MsgWidth", &CSettings::MsgWidth, 0},
    {"MsgHeight", &CSettings::MsgHeight, 0},
    {"Port", &CSettings::Port, CSettings::kDefaultPort},
    {"Save", &CSettings::Save, 0},
    {"Auto", &CSettings::Auto, 0},
    {"SupressHtmlWarning", &CSettings::SupressHtmlWarning, 0},
    {"Security", &CSettings::Security, 0},
    {"Auth", &CSettings::Auth, 0},
    {"SortColumn", &CSettings::SortColumn, -1},
    {"SortAscending", &CSettings::SortAscending, 1},
};

// The secrets: in the desktop's keyring when one runs, else protected in
// the file, never in the clear.
struct SecretValue
{
    const char* name;
    QByteArray CSettings::*field;
    Keyring::Entry entry;
    qsizetype capacity;
    // What the user calls it.
    const char* label;
};
constexpr SecretValue kSecrets[] = {
    {"Pass", &CSettings::Pass, Keyring::Entry::Password, CSettings::kTextCapacity, "password"},
    {"RefreshToken", &CSettings::RefreshToken, Keyring::Entry::RefreshToken,
     CSettings::kSecretCapacity, "OAuth 2.0 refresh token"},
};

// The longest a secret may be: its stored form is hex.
constexpr qsizetype MostBytes(const SecretValue& secret)
{
    return (secret.capacity - 1) / 2;
}

// What is known of each server is a group of its own, one value per server
// and port: trusted certificates, the strongest login offered.
QByteArray ServerValueName(const char* group, const QByteArray& server, int32_t port)
{
    return group + ('/' + server) + ':' + QByteArray::number(port);
}
QByteArray TrustName(const QByteArray& server, int32_t port)
{
    return ServerValueName("TrustedCertificates", server, port);
}
} // namespace

void CSettings::LoadSettings()
{
    LoadFromFile();
    LoadKeyringSecrets();
}

QByteArray CSettings::LoadKeyringSecrets()
{
    // A secret kept in the desktop's keyring; one still in the file (an
    // older run's) moves there at the next save.
    const auto missing = [this](const SecretValue& secret)
    { return (this->*secret.field).isEmpty(); };
    if (Save == 0 || Server.isEmpty() ||
        std::none_of(std::begin(kSecrets), std::end(kSecrets), missing))
        return {};
    const QByteArray account = SUser + '@' + Server;
    const QByteArray silent =
        "The desktop's keyring did not answer; the saved login information of " + account +
        " was not read";
    switch (Keyring::Probe())
    {
    case Keyring::Presence::Absent:
        return {};
    case Keyring::Presence::Silent:
        return silent;
    case Keyring::Presence::Answering:
        break;
    }
    for (size_t i = 0; i < std::size(kSecrets); ++i)
    {
        const SecretValue& secret = kSecrets[i];
        QByteArray& value = this->*secret.field;
        if (!value.isEmpty())
            continue;
        switch (Keyring::Read(Server, SUser, value, secret.entry, MostBytes(secret)))
        {
        case Keyring::Lookup::Found:
            m_inKeyring[i] = {Server, SUser, value};
            break;
        case Keyring::Lookup::Missing:
            break;
        case Keyring::Lookup::Locked:
            return "The desktop's keyring stayed locked; the saved login information of " +
                   account + " was not read";
        case Keyring::Lookup::TooLong:
            return "The " + QByteArray(secret.label) + " of " + account +
                   " in the desktop's keyring is longer than Mailvane can use (" +
                   QByteArray::number(MostBytes(secret)) + " bytes); it was not read";
        case Keyring::Lookup::NoAnswer:
            return silent;
        }
    }
    return {};
}

void CSettings::LoadFromFile()
{
    CRegistryKey key(kOrganisation, kApplication);
    if (!key.OpenForRead())
    {
        // A first start: the password goes out only through TLS unless the
        // user chooses otherwise (a file without the value reads as None).
        Security = static_cast<int32_t>(Security::Stls);
        return;
    }

    for (const IntegerValue& value : kIntegers)
    {
        if (!key.QueryDword(value.name, this->*value.field))
            this->*value.field = value.fallback;
    }
    Security = static_cast<int32_t>(SecurityFromStored(Security));
    Auth = static_cast<int32_t>(AuthFromStored(Auth));
    struct TextValue
    {
        const char* name;
        QByteArray& field;
    };
    for (const TextValue& value : {TextValue{"SUser", SUser}, TextValue{"Server", Server},
                                   TextValue{"ColumnWidths", ColumnWidths}})
    {
        if (!key.QueryString(value.name, value.field, kTextCapacity))
            value.field.clear();
    }

    QByteArray phrase;
    bool phraseRead = false;
    bool phraseFresh = false;
    for (size_t i = 0; i < std::size(kSecrets); ++i)
    {
        const SecretValue& secret = kSecrets[i];
        QByteArray& value = this->*secret.field;
        if (!key.QueryString(secret.name, value, secret.capacity))
            value.clear();
        if (!value.isEmpty())
        {
            if (!phraseRead)
            {
                bool replacedLink = false;
                phraseRead = LoadKeyPhrase(phrase, &phraseFresh, &replacedLink);
                if (replacedLink)
                    m_strLoadNotice = QString("The file %1 that protects your saved password was "
                                              "a link to another file. Mailvane does not follow "
                                              "such links, so it made a new key file in its "
                                              "place, and your saved password cannot be read "
                                              "any more. Please enter it again in Connect.")
                                          .arg(KeyPhrasePath());
            }
            // A phrase made just now did not protect this secret: it is lost.
            if (!phraseRead || phraseFresh || !UnprotectPassword(phrase, value, secret.capacity))
            {
                value.clear();
                Auto = 0;
            }
        }
    }
    key.Close();
}

QByteArray CSettings::TrustedCertificate(const QByteArray& server, int32_t port)
{
    CRegistryKey key(kOrganisation, kApplication);
    QByteArray fingerprint;
    if (!key.OpenForRead() ||
        !key.QueryString(TrustName(server, port).constData(), fingerprint, kTextCapacity))
        fingerprint.clear();
    return fingerprint;
}

void CSettings::TrustCertificate(const QByteArray& server, int32_t port,
                                 const QByteArray& fingerprint)
{
    CRegistryKey key(kOrganisation, kApplication);
    if (key.CreateForWrite())
        key.SetString(TrustName(server, port).constData(), fingerprint);
}

::Auth CSettings::StrongestLogin(const QByteArray& server, int32_t port)
{
    CRegistryKey key(kOrganisation, kApplication);
    int32_t stored = 0;
    if (!key.OpenForRead() ||
        !key.QueryDword(ServerValueName("StrongestLogins", server, port).constData(), stored))
        return ::Auth::Automatic;
    return AuthFromStored(stored);
}

void CSettings::SetStrongestLogin(const QByteArray& server, int32_t port, ::Auth method)
{
    CRegistryKey key(kOrganisation, kApplication);
    if (key.CreateForWrite())
        key.SetDword(ServerValueName("StrongestLogins", server, port).constData(),
                     static_cast<int32_t>(method));
}

bool CSettings::SaveSettings()
{
    // Asked once: a keyring that does not answer costs its wait once.
    const bool keyring = !Server.isEmpty() && Keyring::Available();
    if (Save == 0)
    {
        // Nothing kept: not in the keyring either.
        if (keyring)
        {
            for (const SecretValue& secret : kSecrets)
                Keyring::Remove(Server, SUser, secret.entry);
        }
        for (KeyringEntry& entry : m_inKeyring)
            entry = {};
        Server.clear();
        SUser.clear();
        Pass.clear();
        RefreshToken.clear();
    }

    CRegistryKey key(kOrganisation, kApplication);
    const auto failed = [&]
    {
        m_strSaveFailure = QString("Your settings could not be saved to %1: %2.")
                               .arg(key.FilePath(), key.FailureReason());
        return false;
    };
    m_strSaveFailure.clear();
    if (!key.CreateForWrite())
        return failed();

    bool secretsKept = true;
    for (size_t i = 0; i < std::size(kSecrets); ++i)
        secretsKept = SaveSecret(key, i, keyring) && secretsKept;
    for (const IntegerValue& value : kIntegers)
        key.SetDword(value.name, this->*value.field);
    key.SetString("Server", Server);
    key.SetString("SUser", SUser);
    key.SetString("ColumnWidths", ColumnWidths);
    return (key.Close() || failed()) && secretsKept;
}

bool CSettings::SaveSecret(CRegistryKey& key, size_t index, bool keyring)
{
    const SecretValue& secret = kSecrets[index];
    KeyringEntry& inKeyring = m_inKeyring[index];
    QByteArray stored = this->*secret.field;
    bool kept = true;
    if (stored.size() > MostBytes(secret))
    {
        m_strSaveFailure = QString("The %1 of %2 is longer than Mailvane can keep (%3 bytes): it "
                                   "was not saved, and the automatic login is off.")
                               .arg(secret.label, QString::fromUtf8(SUser + '@' + Server))
                               .arg(MostBytes(secret));
        stored.clear();
        Auto = 0;
        kept = false;
    }
    // In the keyring when one runs, and then not in the file at all; it is
    // written there only when it changed.
    const KeyringEntry entry{Server, SUser, stored};
    if (!stored.isEmpty() &&
        (entry == inKeyring || (keyring && Keyring::Write(Server, SUser, stored, secret.entry))))
    {
        inKeyring = entry;
        stored.clear();
    }
    else
        inKeyring = {};
    if (!stored.isEmpty())
    {
        QByteArray phrase;
        if (!LoadKeyPhrase(phrase) || !ProtectPassword(phrase, stored, secret.capacity))
        {
            stored.clear();
            Auto = 0;
        }
    }
    if (inKeyring.password.isEmpty())
        key.SetString(secret.name, stored);
    else
        key.DeleteValue(secret.name);
    return kept;
}
