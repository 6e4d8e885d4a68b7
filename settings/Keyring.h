#pragma once

#include <QByteArray>

// The desktop's keyring (the Secret Service of GNOME Keyring or KWallet),
// where a saved password lives when one runs. The program asks it only when
// it loads or saves its settings, never while a command waits for the
// server. Every call waits through the transport's waiter: the windows keep
// painting, Escape ends the wait, and a keyring that never answers is given
// up on after a while, without harm when it answers later.
namespace Keyring
{
// What an entry keeps: a user's password, or the refresh token of an
// OAuth 2.0 login.
enum class Entry
{
    Password,
    RefreshToken
};

// The longest a call waits: the keyring may ask the user to unlock it.
inline constexpr int kCallWaitMs = 30000;
// A running keyring answers a simple question at once; one that does not
// is hung, and is not asked again in this run.
inline constexpr int kPingWaitMs = 2000;

enum class Presence
{
    Absent, // no Secret Service on the session bus
    Answering,
    Silent // one owns the name but does not answer
};
Presence Probe();
// Whether a Secret Service answers on the session bus now.
inline bool Available()
{
    return Probe() == Presence::Answering;
}
// The entry of user at server, labelled so in the keyring. False when there
// is none or the keyring did not answer; answered, when given, tells which.
bool Read(const QByteArray& server, const QByteArray& user, QByteArray& secret,
          Entry entry = Entry::Password, bool* answered = nullptr);
bool Write(const QByteArray& server, const QByteArray& user, const QByteArray& secret,
           Entry entry = Entry::Password);
// True also when there was nothing to remove.
bool Remove(const QByteArray& server, const QByteArray& user, Entry entry = Entry::Password);
} // namespace Keyring
