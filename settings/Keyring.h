#pragma once

#include <QByteArray>

// The desktop's keyring (the Secret Service of GNOME Keyring or KWallet),
// where a saved password lives when one runs. The program asks it only when
// it loads or saves its settings, never while a command waits for the
// server. Every call waits through the transport's waiter: the windows keep
// painting, Escape ends the wait, and a keyring that never answers is given
// up on after a while, without harm when it answers later.
//
// An entry keeps the secret as itself, bytes as they are, under a label a
// person recognises in a keyring manager ("Mailvane password for
// user@server"). Entries of the earlier form (base64, labelled "Mailvane")
// and entries written by hand are found by the same attributes and read as
// the bytes they hold.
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

// What asking for an entry came to.
enum class Lookup
{
    Found,
    Missing,  // there is no such entry
    Locked,   // there is, but the keyring stayed locked (the user said no)
    TooLong,  // there is, longer than the caller can keep
    NoAnswer, // the keyring did not answer in time, or the user stopped the wait
};
// The entry of user at server, when it holds at most most bytes.
Lookup Read(const QByteArray& server, const QByteArray& user, QByteArray& secret, Entry entry,
            qsizetype most);
// Replaces every entry of user at server of the kind.
bool Write(const QByteArray& server, const QByteArray& user, const QByteArray& secret,
           Entry entry = Entry::Password);
// True also when there was nothing to remove.
bool Remove(const QByteArray& server, const QByteArray& user, Entry entry = Entry::Password);
} // namespace Keyring
