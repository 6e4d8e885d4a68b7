// The secrets of the accounts: read from the desktop's keyring or from
// their protected form in the file, kept there at a save, and forgotten
// with Save off.
#include "platform/Registry.h"
#include "settings/KeyPhrase.h"
#include "settings/PasswordProtection.h"
#include "settings/SettingsValues.h"

// Fills only the secrets that are still empty, so a value read from the file wins over the
// keyring's. The result is empty when there is nothing to tell the user, else a finished message
// in UTF-8. The first failure ends the loop: a secret found before it stays, the ones after it are
// not asked for.
QByteArray CSettings::LoadKeyringSecrets()
{
    // A secret kept in the desktop's keyring; one still in the file (an
    // older run's) moves there at the next save.
    const auto missing = [this](const SecretValue& secret)
    { return (this->*secret.field).isEmpty(); };
    // One missing secret is enough to go on: an account with a password but no refresh token still
    // asks the keyring for the token.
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
    // Having no keyring at all is an ordinary state and gives no message; one that is there but
    // silent does.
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
            // Server, user and value are kept together because SaveSecret compares these three
            // before it writes. The index is the secret's place in kSecrets.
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

// Reads each secret's protected form into the account and unprotects it in place. The caller owns
// phrase, so one loaded for the first secret serves the later ones; an account with no stored
// secret never loads it.
void CSettings::ReadSecrets(const CRegistryKey& key, const QByteArray& prefix, CAccount& account,
                            Phrase& phrase)
{
    for (const SecretValue& secret : kSecrets)
    {
        QByteArray& value = account.*secret.field;
        // A failed query counts as no secret, whatever the field held before.
        if (!key.QueryString((prefix + secret.name).constData(), value, secret.capacity))
            value.clear();
        if (value.isEmpty())
            continue;
        // Loaded at the first secret that needs it. After a failed load, read stays false and the
        // next stored secret tries again.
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
            // Without this the protected form would stay in the field and pass for the password.
            // The automatic login goes off with it, since it has nothing left to log in with.
            value.clear();
            account.Auto = 0;
        }
    }
}

// Does nothing for an account with Save on. The keyring goes first because its entries are found
// by Server and SUser, which the end of this method may clear.
void CSettings::ForgetUnsaved(CAccount& account, CKeyringEntry (&inKeyring)[2], bool first,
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
    // A remembered entry left here would equal the same secret at a later save, and SaveSecret
    // would then skip writing it to the keyring.
    for (CKeyringEntry& entry : inKeyring)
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

// Works on a copy, so the account keeps its secret in memory whatever happens to the stored one.
// The result is false only for a secret that is too long.
bool CSettings::SaveSecret(CRegistryKey& key, const QByteArray& prefix, CAccount& account,
                           CKeyringEntry& inKeyring, size_t index, bool keyring)
{
    const SecretValue& secret = kSecrets[index];
    QByteArray stored = account.*secret.field;
    bool kept = true;
    // Hex takes two characters a byte and one place stays free: a capacity of 101 would take 50
    // bytes and refuse 51.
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
    const CKeyringEntry entry{account.Server, account.SUser, stored};
    // The comparison comes first, so an unchanged secret costs no keyring call. A new server or
    // user name makes the entry differ too, and the secret is then written under the new names.
    if (!stored.isEmpty() &&
        (entry == inKeyring ||
         (keyring && Keyring::Write(account.Server, account.SUser, stored, secret.entry))))
    {
        inKeyring = entry;
        stored.clear();
    }
    else
        inKeyring = {};
    // Only a secret that the keyring did not take gets here. If it cannot be protected it is
    // dropped, so the file never gets it in the clear.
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
    // With the secret in the keyring, the file's value goes, an older protected one included.
    // Otherwise the file gets the protected form, or an empty string when nothing is kept.
    if (inKeyring.password.isEmpty())
        key.SetString(name.constData(), stored);
    else
        key.DeleteValue(name.constData());
    return kept;
}
