#pragma once

// The accounts the settings keep, in their order, and which one is
// current: the one place an account is added, made current or removed.
#include "settings/Account.h"

#include <QByteArray>
#include <vector>

// What the desktop's keyring holds of one secret, when it holds it: the
// file then keeps none.
struct CKeyringEntry
{
    QByteArray server, user, password;
    bool operator==(const CKeyringEntry&) const = default;
};

// An account as kept, with what the keyring holds of it, one a secret:
// the password and the refresh token.
struct CStoredAccount
{
    CAccount account;
    CKeyringEntry inKeyring[2];
};

// The current account is the settings record's own while it is current
// (its fields are the record's, by their stored names): its entry here is
// brought up to date when another becomes current or the accounts are
// saved, and read only then.
class CAccountStore
{
public:
    int Count() const { return int(m_accounts.size()); }
    int Current() const { return m_nCurrent; }
    CStoredAccount& At(int index) { return m_accounts[size_t(index)]; }
    const CStoredAccount& At(int index) const { return m_accounts[size_t(index)]; }
    const std::vector<CStoredAccount>& All() const { return m_accounts; }

    // The accounts as loaded, the first current.
    void Reset(std::vector<CStoredAccount> accounts);
    // index becomes current; leaving is what the record holds of the one
    // before. The account that comes.
    const CStoredAccount& Select(int index, const CStoredAccount& leaving);
    // A new account after the others; its index.
    int Add(CStoredAccount account);
    // An account other than the current one goes; false for the current
    // one or none.
    bool Remove(int index);

private:
    std::vector<CStoredAccount> m_accounts{1};
    int m_nCurrent = 0;
};
