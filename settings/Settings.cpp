#include "settings/Settings.h"

#include "platform/Registry.h"
#include "settings/KeyPhrase.h"
#include "settings/Keyring.h"
#include "settings/PasswordProtection.h"
#include "settings/SettingsNames.h"

#include <QCoreApplication>

#include <algorithm>

namespace
{
struct IntegerValue
{
    const char* name;
    int32_t CSettings::*field;
    int32_t fallback;
};

// The integers kept once, whatever the account.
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
    {"MainScale", &CSettings::MainScale, 0},
    {"MsgScale", &CSettings::MsgScale, 0},
    {"SupressHtmlWarning", &CSettings::SupressHtmlWarning, 0},
    {"SortColumn", &CSettings::SortColumn, -1},
    {"SortAscending", &CSettings::SortAscending, 1},
};

// Each account's own, at the top level for the first and under
// Accounts/N/ for the others.
struct AccountInteger
{
    const char* name;
    int32_t CAccount::*field;
    int32_t fallback;
};
constexpr AccountInteger kAccountIntegers[] = {
    {"Port", &CAccount::Port, CSettings::kDefaultPort},
    {"Save", &CAccount::Save, 0},
    {"Auto", &CAccount::Auto, 0},
    {"Security", &CAccount::Security, 0},
    {"Auth", &CAccount::Auth, 0},
};
struct AccountText
{
    const char* name;
    QByteArray CAccount::*field;
};
constexpr AccountText kAccountTexts[] = {
    {"Name", &CAccount::Name},
    {"Id", &CAccount::Id},
    {"Server", &CAccount::Server},
    {"SUser", &CAccount::SUser},
};

// The array of the accounts after the first.
constexpr char kAccountsArray[] = "Accounts";
// Where an account's values live: the top level for the first.
QByteArray AccountPrefix(int index)
{
    return index == 0 ? QByteArray() : kAccountsArray + ('/' + QByteArray::number(index)) + '/';
}

// The secrets: in the desktop's keyring when one runs, else protected in
// the file, never in the clear.
struct SecretValue
{
    const char* name;
    QByteArray CAccount::*field;
    Keyring::Entry entry;
    qsizetype capacity;
    // What the user calls it.
    const char* label;
};
constexpr SecretValue kSecrets[] = {
    {"Pass", &CAccount::Pass, Keyring::Entry::Password, CSettings::kTextCapacity,
     QT_TRANSLATE_NOOP("CSettings", "password")},
    {"RefreshToken", &CAccount::RefreshToken, Keyring::Entry::RefreshToken,
     CSettings::kSecretCapacity, QT_TRANSLATE_NOOP("CSettings", "OAuth 2.0 refresh token")},
};

// The longest a secret may be: its stored form is hex.
constexpr qsizetype MostBytes(const SecretValue& secret)
{
    return (secret.capacity - 1) / 2;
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
    const auto said = [&account](const char* text) {
        return QCoreApplication::translate("CSettings", text)
            .arg(QString::fromUtf8(account))
            .toUtf8();
    };
    const QByteArray silent = said(QT_TRANSLATE_NOOP(
        "CSettings",
        "The desktop's keyring did not answer; the saved login information of %1 was not read"));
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
            return said(QT_TRANSLATE_NOOP("CSettings",
                                          "The desktop's keyring stayed locked; the "
                                          "saved login information of %1 was not read"));
        case Keyring::Lookup::TooLong:
            return QCoreApplication::translate("CSettings",
                                               "The %1 of %2 in the desktop's keyring is longer "
                                               "than Mailvane can use (%3 bytes); it was not read")
                .arg(QCoreApplication::translate("CSettings", secret.label),
                     QString::fromUtf8(account))
                .arg(MostBytes(secret))
                .toUtf8();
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
        m_accounts.assign(1, {*this, {}});
        return;
    }

    for (const IntegerValue& value : kIntegers)
    {
        if (!key.QueryDword(value.name, this->*value.field))
            this->*value.field = value.fallback;
    }
    if (!key.QueryString("ColumnWidths", ColumnWidths, kTextCapacity))
        ColumnWidths.clear();

    Phrase phrase;
    int32_t others = 0;
    if (!key.QueryDword((kAccountsArray + QByteArray("/size")).constData(), others) || others < 0)
        others = 0;
    if (others > kMostAccounts - 1)
    {
        m_strLoadNotice = QCoreApplication::translate(
                              "CSettings", "The settings file names %1 accounts; Mailvane keeps "
                                           "at most %2, and the ones past them were left out.")
                              .arg(qint64(others) + 1)
                              .arg(kMostAccounts);
        others = kMostAccounts - 1;
    }
    // Only the accounts the file holds: its size alone makes none.
    std::vector<int> stored{0};
    for (const QString& group : key.ChildGroups(kAccountsArray))
    {
        bool number = false;
        const int index = group.toInt(&number);
        if (number && index >= 1 && index <= others)
            stored.push_back(index);
    }
    std::sort(stored.begin() + 1, stored.end());
    m_accounts.assign(stored.size(), {});
    for (size_t slot = 0; slot < stored.size(); ++slot)
    {
        const QByteArray prefix = AccountPrefix(stored[slot]);
        CAccount& account = m_accounts[slot].account;
        for (const AccountInteger& value : kAccountIntegers)
        {
            if (!key.QueryDword((prefix + value.name).constData(), account.*value.field))
                account.*value.field = value.fallback;
        }
        account.Security = static_cast<int32_t>(SecurityFromStored(account.Security));
        account.Auth = static_cast<int32_t>(AuthFromStored(account.Auth));
        for (const AccountText& value : kAccountTexts)
        {
            if (!key.QueryString((prefix + value.name).constData(), account.*value.field,
                                 kTextCapacity))
                (account.*value.field).clear();
        }
        ReadSecrets(key, prefix, account, phrase);
    }

    key.Close();
    m_nCurrent = 0;
    static_cast<CAccount&>(*this) = m_accounts[0].account;
    // Ids for an older file's accounts now, from the names they have now,
    // so that a rename in this run keeps them.
    for (int i = 0; i < AccountCount(); ++i)
        Stored(i).account.Id = AccountId(i);
    Id = Stored(0).account.Id;
}

void CSettings::ReadSecrets(const CRegistryKey& key, const QByteArray& prefix, CAccount& account,
                            Phrase& phrase)
{
    for (const SecretValue& secret : kSecrets)
    {
        QByteArray& value = account.*secret.field;
        if (!key.QueryString((prefix + secret.name).constData(), value, secret.capacity))
            value.clear();
        if (value.isEmpty())
            continue;
        if (!phrase.read)
        {
            bool replacedLink = false;
            phrase.read = LoadKeyPhrase(phrase.phrase, &phrase.fresh, &replacedLink);
            if (replacedLink)
                m_strLoadNotice =
                    QCoreApplication::translate("CSettings",
                                                "The file %1 that protects your saved password was "
                                                "a link to another file. Mailvane does not follow "
                                                "such links, so it made a new key file in its "
                                                "place, and your saved password cannot be read "
                                                "any more. Please enter it again in Connect.")
                        .arg(KeyPhrasePath());
        }
        // A phrase made just now did not protect this secret: it is lost.
        if (!phrase.read || phrase.fresh ||
            !UnprotectPassword(phrase.phrase, value, secret.capacity))
        {
            value.clear();
            account.Auto = 0;
        }
    }
}

CSettings::StoredAccount& CSettings::Stored(int index)
{
    return m_accounts[size_t(index)];
}

void CSettings::RemoveAccount(int index)
{
    if (index < 0 || index >= AccountCount() || index == m_nCurrent)
        return;
    const CAccount& account = m_accounts[size_t(index)].account;
    if (!account.Server.isEmpty() && Keyring::Available())
    {
        for (const SecretValue& secret : kSecrets)
            Keyring::Remove(account.Server, account.SUser, secret.entry);
    }
    m_accounts.erase(m_accounts.begin() + index);
    if (m_nCurrent > index)
        --m_nCurrent;
}

bool CSettings::SaveSettings()
{
    return WriteOut(true);
}

bool CSettings::SaveAccounts()
{
    CSettings kept = *this;
    const bool saved = kept.WriteOut(false);
    m_strSaveFailure = kept.m_strSaveFailure;
    return saved;
}

bool CSettings::WriteOut(bool everything)
{
    // An account without an id keeps the one it went by from now on.
    if (Id.isEmpty())
        Id = AccountId(m_nCurrent);
    Stored(m_nCurrent) = {*this, {m_inKeyring[0], m_inKeyring[1]}};
    for (int i = 0; i < AccountCount(); ++i)
        if (Stored(i).account.Id.isEmpty())
            Stored(i).account.Id = AccountId(i);
    // Asked once: a keyring that does not answer costs its wait once.
    const bool keyring =
        std::any_of(m_accounts.begin(), m_accounts.end(),
                    [](const StoredAccount& stored) { return !stored.account.Server.isEmpty(); }) &&
        Keyring::Available();
    for (int i = 0; i < AccountCount(); ++i)
        ForgetUnsaved(Stored(i).account, Stored(i).inKeyring, i == 0, keyring);
    // Forgotten in the record too, whether or not the file can be written.
    TakeStoredCurrent();

    CRegistryKey key(kOrganisation, kApplication);
    const auto failed = [&]
    {
        m_strSaveFailure =
            QCoreApplication::translate("CSettings", "Your settings could not be saved to %1: %2.")
                .arg(key.FilePath(), key.FailureReason());
        return false;
    };
    m_strSaveFailure.clear();
    if (!key.CreateForWrite())
        return failed();

    if (everything)
    {
        for (const IntegerValue& value : kIntegers)
            key.SetDword(value.name, this->*value.field);
        key.SetString("ColumnWidths", ColumnWidths);
    }
    // The array is written anew: an account removed leaves nothing behind.
    key.DeleteValue(kAccountsArray);
    bool secretsKept = true;
    for (int i = 0; i < AccountCount(); ++i)
    {
        const QByteArray prefix = AccountPrefix(i);
        StoredAccount& stored = Stored(i);
        for (size_t s = 0; s < std::size(kSecrets); ++s)
            secretsKept =
                SaveSecret(key, prefix, stored.account, stored.inKeyring[s], s, keyring) &&
                secretsKept;
        for (const AccountInteger& value : kAccountIntegers)
            key.SetDword((prefix + value.name).constData(), stored.account.*value.field);
        for (const AccountText& value : kAccountTexts)
        {
            // The first account's name only when it was given one: a file
            // as earlier versions wrote it otherwise.
            if (i > 0 || !(stored.account.*value.field).isEmpty() || value.field != &CAccount::Name)
                key.SetString((prefix + value.name).constData(), stored.account.*value.field);
            else
                key.DeleteValue(value.name);
        }
    }
    if (AccountCount() > 1)
        key.SetDword((kAccountsArray + QByteArray("/size")).constData(), AccountCount() - 1);
    // A secret too long to keep is the account's loss now.
    TakeStoredCurrent();
    return (key.Close() || failed()) && secretsKept;
}

void CSettings::TakeStoredCurrent()
{
    static_cast<CAccount&>(*this) = Stored(m_nCurrent).account;
    std::copy(std::begin(Stored(m_nCurrent).inKeyring), std::end(Stored(m_nCurrent).inKeyring),
              std::begin(m_inKeyring));
}

void CSettings::ForgetUnsaved(CAccount& account, KeyringEntry (&inKeyring)[2], bool first,
                              bool keyring)
{
    if (account.Save != 0)
        return;
    // Nothing kept: not in the keyring either.
    if (keyring && !account.Server.isEmpty())
    {
        for (const SecretValue& secret : kSecrets)
            Keyring::Remove(account.Server, account.SUser, secret.entry);
    }
    for (KeyringEntry& entry : inKeyring)
        entry = {};
    account.Pass.clear();
    account.RefreshToken.clear();
    // The first account forgets where it logs in too, as it always has;
    // another one would be nothing but its name without them.
    if (first)
    {
        account.Server.clear();
        account.SUser.clear();
    }
}

bool CSettings::SaveSecret(CRegistryKey& key, const QByteArray& prefix, CAccount& account,
                           KeyringEntry& inKeyring, size_t index, bool keyring)
{
    const SecretValue& secret = kSecrets[index];
    QByteArray stored = account.*secret.field;
    bool kept = true;
    if (stored.size() > MostBytes(secret))
    {
        m_strSaveFailure =
            QCoreApplication::translate("CSettings",
                                        "The %1 of %2 is longer than Mailvane can keep (%3 bytes): "
                                        "it was not saved, and the automatic login is off.")
                .arg(QCoreApplication::translate("CSettings", secret.label),
                     QString::fromUtf8(account.SUser + '@' + account.Server))
                .arg(MostBytes(secret));
        stored.clear();
        account.Auto = 0;
        kept = false;
    }
    // In the keyring when one runs, and then not in the file at all; it is
    // written there only when it changed.
    const KeyringEntry entry{account.Server, account.SUser, stored};
    if (!stored.isEmpty() &&
        (entry == inKeyring ||
         (keyring && Keyring::Write(account.Server, account.SUser, stored, secret.entry))))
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
            account.Auto = 0;
        }
    }
    const QByteArray name = prefix + secret.name;
    if (inKeyring.password.isEmpty())
        key.SetString(name.constData(), stored);
    else
        key.DeleteValue(name.constData());
    return kept;
}
