/*
 * The list never becomes empty: Reset puts in a blank account when none was loaded, and Remove
 * refuses the current one.
 */
#include "settings/AccountStore.h"

void CAccountStore::Reset(std::vector<CStoredAccount> accounts)
{
    m_accounts = std::move(accounts);
    if (m_accounts.empty())
        m_accounts.resize(1);
    m_nCurrent = 0;
}

const CStoredAccount& CAccountStore::Select(int index, const CStoredAccount& leaving)
{
    m_accounts[size_t(m_nCurrent)] = leaving;
    m_nCurrent = index;
    return m_accounts[size_t(index)];
}

int CAccountStore::Add(CStoredAccount account)
{
    m_accounts.push_back(std::move(account));
    return Count() - 1;
}

bool CAccountStore::Remove(int index)
{
    if (index < 0 || index >= Count() || index == m_nCurrent)
        return false;
    m_accounts.erase(m_accounts.begin() + index);
    // The accounts after the erased one move down: with 2 current, removing 0 makes it 1.
    if (m_nCurrent > index)
        --m_nCurrent;
    return true;
}
