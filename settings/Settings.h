#pragma once

#include "pop3/Pop3Protocol.h"
#include "settings/Account.h"
#include "settings/AccountStore.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

class CRegistryKey;

// Everything the program remembers between runs. Field names are the names
// of the stored values. Pass is always the plain password in memory; it is
// kept in the desktop's keyring when one runs, else protected in the file.
//
// The accounts: the first is the one the top-level values hold, as every
// earlier version kept its one account and reads it still; the others are
// the array Accounts (Accounts/size, Accounts/N/...: the same value names).
// The account fields (the CAccount part) are the current account's.
class CSettings : public CAccount
{
public:
    // Stored texts are read with this limit, terminator included.
    static constexpr qsizetype kTextCapacity = 259;
    // The most accounts read from the settings file, the first included.
    static constexpr int kMostAccounts = 10000;
    // A refresh token may run to a few kilobytes (its stored form is hex).
    static constexpr qsizetype kSecretCapacity = 2 * 4096 + 1;
    // The longest secrets kept, in the keyring as in the file, whose hex
    // form must fit the stored text.
    static constexpr qsizetype kMostPasswordBytes = (kTextCapacity - 1) / 2;
    static constexpr qsizetype kMostRefreshTokenBytes = (kSecretCapacity - 1) / 2;
    static constexpr int32_t kDefaultTopLen = 5;
    static constexpr int32_t kDefaultPort = kPop3Port;

    CSettings() { LoadSettings(); }
    // Everything but what the desktop's keyring holds, which
    // LoadKeyringSecrets reads once the window is on the screen: a keyring
    // that hangs must not keep the program from showing.
    enum class SecretsLater
    {
    };
    explicit CSettings(SecretsLater) { LoadFromFile(); }

    void LoadSettings();
    // The secrets kept in the desktop's keyring. Empty when all went well,
    // else a line for the log saying what could not be read and why.
    QByteArray LoadKeyringSecrets();
    // False when the settings file could not be written; SaveFailure() then
    // says which file and why, in words for the user.
    bool SaveSettings();
    // The accounts alone, kept as a save would keep them (an account with
    // Save off forgets its login in the file), while this record keeps
    // what the session uses: for an account added, changed or removed,
    // which must outlive a window closed without Exit. False as above.
    bool SaveAccounts();
    QString SaveFailure() const { return m_strSaveFailure; }
    // What LoadSettings found that the user must hear of, in words for the
    // user; empty when all was well.
    QString LoadNotice() const { return m_strLoadNotice; }

    // The SHA-256 fingerprint of the certificate the user chose to trust for
    // this server and port, or nothing.
    static QByteArray TrustedCertificate(const QByteArray& server, int32_t port);
    // Stores it at once, in place of any before it.
    static void TrustCertificate(const QByteArray& server, int32_t port,
                                 const QByteArray& fingerprint);
    // The strongest login method the server at this port has offered
    // Automatic, or the weaker one the user accepted since (Automatic:
    // none known); stored at once.
    static ::Auth StrongestLogin(const QByteArray& server, int32_t port);
    static void SetStrongestLogin(const QByteArray& server, int32_t port, ::Auth method);
    // [Autoconfig] Sources: the places asked for an address's settings,
    // URL templates with {domain} and {email}; empty when the file names
    // none (the caller's defaults then).
    static QByteArrayList AutoconfigSources();
    // [Autoconfig] DnsServer: "HOST:PORT" of the DNS server asked for SRV
    // records; empty: the system's.
    static QByteArray AutoconfigDnsServer();

    int AccountCount() const { return m_store.Count(); }
    int CurrentAccount() const { return m_store.Current(); }
    // Its name, else its user@server, else "New account": what rules, the
    // command line and the check's files know it by, in any language.
    QByteArray AccountName(int index) const;
    QByteArray AccountId(int index) const;
    // An account's fields (the current one's as this record has them now).
    CAccount AccountSettings(int index) const;
    // The same as a person reads it: "New account" in the user's language.
    QString AccountShownName(int index) const;
    // The account of that name (as AccountName gives it); -1: none.
    int FindAccount(const QByteArray& name) const;
    // Makes another account the current one: the account fields become
    // its own. What the keyring holds of it LoadKeyringSecrets reads.
    void SelectAccount(int index);
    // A new account after the others, with the first start's choices, made
    // the current one; its index.
    int AddAccount(const QByteArray& name);
    // An account other than the current one goes, and its secrets with it:
    // from the keyring now, from the file at the next save.
    void RemoveAccount(int index);

    int32_t TopLen = kDefaultTopLen;
    int32_t MainX = 0;
    int32_t MainY = 0;
    int32_t MainWidth = 0;
    int32_t MainHeight = 0;
    int32_t MsgX = 0;
    int32_t MsgY = 0;
    int32_t MsgWidth = 0;
    int32_t MsgHeight = 0;
    // The scale factor (in percent) the placements above were made at; 0:
    // not known (stored before it was kept).
    int32_t MainScale = 0;
    int32_t MsgScale = 0;
    int32_t SupressHtmlWarning = 0;
    // The message list as the user left it: the column sorted by (-1:
    // list order) and its direction, and the widths set by dragging, one
    // number a column separated by commas (-1: fitted to the texts).
    int32_t SortColumn = -1;
    int32_t SortAscending = 1;
    // The bin of deleted messages ([Bin] in the file): how many days a copy
    // is kept, how many MB all copies and one copy may take (a larger
    // message keeps its header and first lines). A value below 1 reads as
    // the default.
    static constexpr int32_t kDefaultBinKeepDays = 30;
    static constexpr int32_t kDefaultBinMostMB = 500;
    static constexpr int32_t kDefaultBinMostMessageMB = 25;
    int32_t BinKeepDays = kDefaultBinKeepDays;
    int32_t BinMostMB = kDefaultBinMostMB;
    int32_t BinMostMessageMB = kDefaultBinMostMessageMB;
    // [Unsubscribe] AllowPrivateTargets=1: a one-click request may go to a
    // loopback or private address (for tests); by default a message cannot
    // make the desktop post into the user's own network.
    int32_t UnsubscribeAllowPrivate = 0;
    QByteArray ColumnWidths;

private:
    // The accounts; the current one's values are the record's own.
    CAccountStore m_store;
    // What the keyring holds of the current account's secrets.
    CKeyringEntry m_inKeyring[2];

    void LoadFromFile();
    // The key phrase for the secrets the file keeps, read when the first
    // is met.
    struct Phrase
    {
        QByteArray phrase;
        bool read = false;
        bool fresh = false;
    };
    // The secrets of an account from the file, prefix its values' place.
    void ReadSecrets(const CRegistryKey& key, const QByteArray& prefix, CAccount& account,
                     Phrase& phrase);
    // What a save keeps of an account: with Save off, no secrets (and of
    // the first account no server or user either, as always).
    // What a save changed of the current account (Save off, a secret too
    // long to keep) is the record's now.
    void TakeStoredCurrent();
    bool WriteOut(bool everything);
    // Every account without an id gets the one it goes by now.
    void AssignIds();
    void ForgetUnsaved(CAccount& account, CKeyringEntry (&inKeyring)[2], bool first, bool keyring);
    // False, with the reason in m_strSaveFailure, when the secret could
    // not be kept.
    bool SaveSecret(CRegistryKey& key, const QByteArray& prefix, CAccount& account,
                    CKeyringEntry& inKeyring, size_t index, bool keyring);
    CStoredAccount& Stored(int index) { return m_store.At(index); }
    // The account as it is now (the record's fields for the current one);
    // null for an index of none.
    const CAccount* AccountAt(int index) const;
    // The current account as kept: the record's fields and keyring entries.
    CStoredAccount CurrentAsStored() const;
    QString m_strSaveFailure;
    QString m_strLoadNotice;
};
