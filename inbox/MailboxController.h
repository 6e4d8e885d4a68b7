#pragma once

// What the main window decides, without a window: it owns the settings,
// the records and the inbox (and through it the session, the ledger and
// the rules), and it decides what becomes of the accounts, the rules and
// the accounts a timed check looks into. The window binds its controls to
// it and asks the user what it needs asked; everything here is tested
// without a widget.
#include "inbox/CheckScheduler.h"
#include "inbox/Inbox.h"
#include "mailbox/MessageList.h"
#include "settings/Settings.h"

#include <QByteArrayList>
#include <QString>

// What the user chose in Connect.
struct CConnectChoice
{
    QByteArray server;
    uint32_t port = 0;
    int security = 0;
    int auth = 0;
    QByteArray user;
    QByteArray password;
    int32_t save = 0;
    int32_t autoLogin = 0;
    QByteArray accountName; // empty: named by email
    QByteArray email;
    int protocol = 0;
    QByteArray mailbox; // IMAP's folder; empty: INBOX
    int32_t detailsAfterList = 0;
};

class CMailboxController
{
public:
    explicit CMailboxController(IInboxHost& host);
    CMailboxController(const CMailboxController&) = delete;
    CMailboxController& operator=(const CMailboxController&) = delete;

    CSettings& Settings() { return m_settings; }
    CMessageList& Messages() { return m_messages; }
    CInbox& Inbox() { return m_inbox; }
    const CInbox& Inbox() const { return m_inbox; }
    // The timed check, on the accounts AccountsToCheck names, never while
    // the session waits for its server.
    CCheckScheduler& Checks() { return m_checks; }

    // Connect's choice becomes the current account's, kept at once; the
    // tokens go when the server or the user changed (they were another
    // login's). False with why when the settings file could not take it.
    bool ApplyConnect(const CConnectChoice& choice, QString& why);
    // The records again, then, where the account says so, their headers.
    void List();
    // The accounts as they are now, in the settings file; false with why.
    bool KeepAccounts(QString& why);

    // The current account goes by this name from now on (empty: by its
    // user and server), connected or not; false with why when the file
    // could not take it.
    bool RenameCurrentAccount(const QByteArray& name, QString& why);
    // A new account, current after disconnecting; its index, or -1 when
    // the user kept the session.
    int BeginNewAccount();
    // Removes the current account after another one becomes current; false
    // when the user kept the session (or it is the only one).
    bool RemoveCurrentAccount(QString& why);

    // The accounts a timed check may look into now, by name: those with a
    // saved login, not the one the session is on (a POP3 server may lock
    // the mailbox for the session).
    QByteArrayList AccountsToCheck() const;

    // A rule on the sender's address, always delete or never, kept with the
    // others and at work at once; false with why when it could not be kept.
    bool AddSenderRule(const QByteArray& sender, CRule::Action action, QString& why);
    // A marked record's note of the rule that marked it; empty for none.
    QString MarkNote(const CMessageInfo& record) const;

private:
    // The keyring's secrets are read once the window shows.
    CSettings m_settings{CSettings::SecretsLater{}};
    CMessageList m_messages;
    // After the settings and the records, which it works on.
    CInbox m_inbox;
    CCheckScheduler m_checks;
};
