#pragma once

#include <QByteArray>

// The desktop's keyring (the Secret Service of GNOME Keyring or KWallet),
// where a saved password lives when one runs. Each call waits for the
// keyring a few seconds at most; the program asks it only when it loads or
// saves its settings, never while a command waits for the server.
namespace Keyring
{
// What an entry keeps: a user's password, or the refresh token of an
// OAuth 2.0 login.
enum class Entry
{
    Password,
    RefreshToken
};

// Whether a Secret Service answers on the session bus now.
bool Available();
// The entry of user at server, labelled so in the keyring. False when there
// is none or the keyring did not answer.
bool Read(const QByteArray& server, const QByteArray& user, QByteArray& secret,
          Entry entry = Entry::Password);
bool Write(const QByteArray& server, const QByteArray& user, const QByteArray& secret,
           Entry entry = Entry::Password);
// True also when there was nothing to remove.
bool Remove(const QByteArray& server, const QByteArray& user, Entry entry = Entry::Password);
} // namespace Keyring
