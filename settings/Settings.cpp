#include "settings/Settings.h"

#include "platform/Registry.h"
#include "settings/KeyPhrase.h"
#include "settings/Keyring.h"
#include "settings/PasswordProtection.h"
#include "settings/SettingsNames.h"
#include "settings/SettingsValues.h"

#include <QCoreApplication>
#include <algorithm>

void CSettings::LoadSettings()
{
    // The file must come first: it supplies Save, the server and the user that the keyring lookup
    // needs, and the secrets it need not look for.
    LoadFromFile();
    LoadKeyringSecrets();
}

void CSettings::LoadFromFile()
{
    CRegistryKey key(kOrganisation, kApplication);
    if (!key.OpenForRead())
    {
        // A first start: the password goes out only through TLS unless the
        // user chooses otherwise (a file without the value reads as None).
        Security = static_cast<int32_t>(Security::Stls);
        m_store.Reset({{*this, {}}});
        return;
    }

    for (const IntegerValue& value : kIntegers)
    {
        if (!key.QueryDword(value.name, this->*value.field))
            this->*value.field = value.fallback;
        // The bin's limits are counts and sizes: none below 1.
        if (QByteArrayView(value.name).startsWith("Bin/") && this->*value.field < 1)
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
    std::vector<CStoredAccount> accounts(stored.size());
    for (size_t slot = 0; slot < stored.size(); ++slot)
    {
        const QByteArray prefix = AccountPrefix(stored[slot]);
        CAccount& account = accounts[slot].account;
        for (const AccountInteger& value : kAccountIntegers)
        {
            if (!key.QueryDword((prefix + value.name).constData(), account.*value.field))
                account.*value.field = value.fallback;
        }
        account.Security = static_cast<int32_t>(SecurityFromStored(account.Security));
        account.Auth = static_cast<int32_t>(AuthFromStored(account.Auth));
        account.Protocol = static_cast<int32_t>(ProtocolFromStored(account.Protocol));
        for (const AccountText& value : kAccountTexts)
        {
            if (!key.QueryString((prefix + value.name).constData(), account.*value.field,
                                 kTextCapacity))
                (account.*value.field).clear();
        }
        ReadSecrets(key, prefix, account, phrase);
    }

    key.Close();
    m_store.Reset(std::move(accounts));
    static_cast<CAccount&>(*this) = m_store.At(0).account;
    // Ids for an older file's accounts now, from the names they have now,
    // so that a rename in this run keeps them.
    AssignIds();
}

CStoredAccount CSettings::CurrentAsStored() const
{
    return {*this, {m_inKeyring[0], m_inKeyring[1]}};
}

void CSettings::RemoveAccount(int index)
{
    if (index < 0 || index >= AccountCount() || index == CurrentAccount())
        return;
    const CAccount account = Stored(index).account;
    m_store.Remove(index);
    if (!account.Server.isEmpty() && Keyring::Available())
    {
        for (const SecretValue& secret : kSecrets)
            Keyring::Remove(account.Server, account.SUser, secret.entry);
    }
}

bool CSettings::SaveSettings()
{
    return WriteOut(true);
}

void CSettings::AssignIds()
{
    // An account without an id keeps the one it went by from now on.
    if (Id.isEmpty())
        Id = AccountId(CurrentAccount());
    for (int i = 0; i < AccountCount(); ++i)
        if (i != CurrentAccount() && Stored(i).account.Id.isEmpty())
            Stored(i).account.Id = AccountId(i);
}

bool CSettings::SaveAccounts()
{
    // The ids are the record's too: a rename after this save keeps them.
    AssignIds();
    CSettings kept = *this;
    const bool saved = kept.WriteOut(false);
    m_strSaveFailure = kept.m_strSaveFailure;
    return saved;
}

bool CSettings::WriteOut(bool everything)
{
    AssignIds();
    Stored(CurrentAccount()) = CurrentAsStored();
    // Asked once: a keyring that does not answer costs its wait once.
    const bool keyring = std::any_of(m_store.All().begin(), m_store.All().end(),
                                     [](const CStoredAccount& stored)
                                     { return !stored.account.Server.isEmpty(); }) &&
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
        CStoredAccount& stored = Stored(i);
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
    static_cast<CAccount&>(*this) = Stored(CurrentAccount()).account;
    std::copy(std::begin(Stored(CurrentAccount()).inKeyring),
              std::end(Stored(CurrentAccount()).inKeyring), std::begin(m_inKeyring));
}
