#include "settings/Settings.h"

#include "platform/Registry.h"
#include "settings/KeyPhrase.h"
#include "settings/Keyring.h"
#include "settings/PasswordProtection.h"
#include "settings/SettingsNames.h"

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

// Trusted certificates are a group of their own, one value per server and
// port.
QByteArray TrustName(const QByteArray& server, int32_t port)
{
    return "TrustedCertificates/" + server + ':' + QByteArray::number(port);
}
} // namespace

void CSettings::LoadSettings()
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
    for (const TextValue& value :
         {TextValue{"SUser", SUser}, TextValue{"Server", Server}, TextValue{"Pass", Pass},
          TextValue{"ColumnWidths", ColumnWidths}})
    {
        if (!key.QueryString(value.name, value.field, kTextCapacity))
            value.field.clear();
    }

    if (!Pass.isEmpty())
    {
        // A phrase made just now did not protect this password: it is lost.
        QByteArray phrase;
        bool fresh = false;
        bool replacedLink = false;
        if (!LoadKeyPhrase(phrase, &fresh, &replacedLink) || fresh ||
            !UnprotectPassword(phrase, Pass, kTextCapacity))
        {
            Pass.clear();
            Auto = 0;
        }
        if (replacedLink)
            m_strLoadNotice =
                QString("The file %1 that protects your saved password was a link to "
                        "another file. Mailvane does not follow such links, so it made a new "
                        "key file in its place, and your saved password cannot be read any "
                        "more. Please enter it again in Connect.")
                    .arg(KeyPhrasePath());
    }
    // A password kept in the desktop's keyring; one still in the file (an
    // older run's) moves there at the next save.
    if (Pass.isEmpty() && Save != 0 && !Server.isEmpty() && Keyring::Available() &&
        Keyring::Read(Server, SUser, Pass))
        m_inKeyring = {Server, SUser, Pass};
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

bool CSettings::SaveSettings()
{
    if (Save == 0)
    {
        // Nothing kept: not in the keyring either.
        if (!Server.isEmpty() && Keyring::Available())
            Keyring::Remove(Server, SUser);
        m_inKeyring = {};
        Server.clear();
        SUser.clear();
        Pass.clear();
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

    QByteArray stored = Pass;
    // In the keyring when one runs, and then not in the file at all; it is
    // written there only when it changed.
    const KeyringEntry entry{Server, SUser, stored};
    if (!stored.isEmpty() &&
        (entry == m_inKeyring || (Keyring::Available() && Keyring::Write(Server, SUser, stored))))
    {
        m_inKeyring = entry;
        stored.clear();
    }
    else
        m_inKeyring = {};
    if (!stored.isEmpty())
    {
        QByteArray phrase;
        if (!LoadKeyPhrase(phrase) || !ProtectPassword(phrase, stored, kTextCapacity))
        {
            stored.clear();
            Auto = 0;
        }
    }
    if (m_inKeyring.password.isEmpty())
        key.SetString("Pass", stored);
    else
        key.DeleteValue("Pass");
    for (const IntegerValue& value : kIntegers)
        key.SetDword(value.name, this->*value.field);
    key.SetString("Server", Server);
    key.SetString("SUser", SUser);
    key.SetString("ColumnWidths", ColumnWidths);
    return key.Close() || failed();
}
