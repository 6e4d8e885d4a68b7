// The accounts as the settings hold them: their names, which one is
// current, and a new one.
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <algorithm>

namespace
{
// The name of an account with neither a name nor a server yet.
constexpr char kUnnamedAccount[] = QT_TRANSLATE_NOOP("CSettings", "New account");
} // namespace

const CAccount* CSettings::AccountAt(int index) const
{
    if (index < 0 || index >= AccountCount())
        return nullptr;
    return index == CurrentAccount() ? this : &m_store.At(index).account;
}

QByteArray CSettings::AccountName(int index) const
{
    const CAccount* found = AccountAt(index);
    if (!found)
        return {};
    const CAccount& account = *found;
    if (!account.Name.isEmpty())
        return account.Name;
    if (!account.Server.isEmpty())
        return account.SUser + '@' + account.Server;
    return kUnnamedAccount;
}

QByteArray CSettings::AccountId(int index) const
{
    const CAccount* account = AccountAt(index);
    if (!account)
        return {};
    if (!account->Id.isEmpty())
        return account->Id;
    // An account of an older file: the id its name gives, the same at
    // every load until a save keeps it.
    return QCryptographicHash::hash(AccountName(index), QCryptographicHash::Sha256)
        .toHex()
        .left(16);
}

QString CSettings::AccountShownName(int index) const
{
    // A server without a user yet reads as the server, not "@server".
    if (const CAccount* account = AccountAt(index); account && account->Name.isEmpty() &&
                                                    account->SUser.isEmpty() &&
                                                    !account->Server.isEmpty())
        return QString::fromUtf8(account->Server);
    const QByteArray name = AccountName(index);
    return name == kUnnamedAccount ? QCoreApplication::translate("CSettings", kUnnamedAccount)
                                   : QString::fromUtf8(name);
}

int CSettings::FindAccount(const QByteArray& name) const
{
    for (int i = 0; i < AccountCount(); ++i)
    {
        if (AccountName(i) == name)
            return i;
    }
    return -1;
}

void CSettings::SelectAccount(int index)
{
    if (index < 0 || index >= AccountCount() || index == CurrentAccount())
        return;
    const CStoredAccount& coming = m_store.Select(index, CurrentAsStored());
    static_cast<CAccount&>(*this) = coming.account;
    std::copy(std::begin(coming.inKeyring), std::end(coming.inKeyring), std::begin(m_inKeyring));
}

int CSettings::AddAccount(const QByteArray& name)
{
    CAccount account;
    account.Name = name;
    account.Id =
        QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
    // As at a first start: the password goes out only through TLS.
    account.Security = static_cast<int32_t>(Security::Stls);
    const int index = m_store.Add({account, {}});
    SelectAccount(index);
    return index;
}

CAccount CSettings::AccountSettings(int index) const
{
    return index == CurrentAccount() ? static_cast<const CAccount&>(*this)
                                     : m_store.At(index).account;
}
