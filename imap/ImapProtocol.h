#pragma once

// The words of IMAP as this program writes them: a command as a value,
// quoted strings, LOGIN, mailbox names, and what a status response says.
#include "imap/ImapResponse.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// A command as the session sends it: its text after the tag (without the
// line end), the text the transcript shows, and the most one answer to it
// may take.
struct CImapCommand
{
    QByteArray text;
    QByteArray shown;
    qsizetype answerLimit = 64 * 1024;
};

namespace Imap
{
inline CImapCommand Capability()
{
    return {"CAPABILITY", "CAPABILITY"};
}
inline CImapCommand Logout()
{
    return {"LOGOUT", "LOGOUT"};
}
inline CImapCommand Noop()
{
    return {"NOOP", "NOOP"};
}
// A quoted string (RFC 9051 4.3); false for text no quoted string holds
// (a line end or a NUL).
bool Quoted(const QByteArray& text, QByteArray& quoted);
// LOGIN with the user and password quoted; false when either cannot be.
bool Login(const QByteArray& user, const QByteArray& password, CImapCommand& command);
// A mailbox's name as a command carries it: an atom-safe name as it is,
// else quoted; false when it cannot be. name is as the server writes it
// (EncodedMailboxName).
bool MailboxName(const QByteArray& name, QByteArray& argument);
// A folder's name as a person writes it, in IMAP's modified UTF-7 (RFC
// 3501 5.1.3), which the server speaks to a client that has not enabled
// UTF-8: "Entwürfe" is "Entw&APw-rfe".
QByteArray EncodedMailboxName(const QString& name);
// The other way; a name that is no modified UTF-7 reads as it stands.
QString DecodedMailboxName(const QByteArray& name);
// The status word of a status response (OK, NO, BAD, BYE, PREAUTH), in
// upper case; empty for any other.
QByteArray StatusWord(const CImapResponse& response);
// The response code of a status response without its brackets
// ("UIDVALIDITY 3857529045"); empty when it has none.
QByteArray Code(const CImapResponse& response);

// Reading what the server answers.
// A FETCH answer's item by name ("UID", "RFC822.SIZE", "BODY[HEADER]";
// a section matches by its beginning, "BODY[HEADER.FIELDS"), without
// regard to case; null when it has none.
const CImapValue* FetchItem(const CImapResponse& response, QByteArrayView name);
// The flags of a FLAGS list a message can be given again (APPEND's), as
// one text: system flags and keywords of atom characters, without
// \Recent (the server's alone) and \Deleted; from a list value, or from
// such a text (which is checked again).
QByteArray KeptFlags(const CImapValue& list);
QByteArray KeptFlags(const QByteArray& flags);
// A value as a 32-bit number; 0 for none (no UID or count is 0).
uint32_t Number32(const CImapValue* value);
// "* 12 EXISTS": whether the answer is that count of word, and the count.
bool IsCount(const CImapResponse& response, QByteArrayView word, uint32_t& count);
// A status's code's number ("UIDVALIDITY 3857529045"); 0 for none.
uint32_t CodeNumber(const CImapResponse& response, QByteArrayView name);
// A listing's line as bytes, "* 12 FETCH (UID 57 RFC822.SIZE 2048)" or with
// the items the other way round, read without making values of it; false
// for any other shape (which is then read as any answer is).
bool ReadListingLine(QByteArrayView bytes, uint32_t& uid, uint64_t& size);
// A set of UIDs as a command writes it, ranges joined ("3:7,9").
QByteArray UidSet(std::vector<uint32_t> uids);
} // namespace Imap
