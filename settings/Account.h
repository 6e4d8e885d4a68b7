#pragma once

#include "pop3/Pop3Protocol.h"

#include <QByteArray>
#include <cstdint>

// One mailbox the user logs in to: what Connect holds, and the name the
// user gave it. Field names are the names of the stored values.
struct CAccount
{
    // Empty: the account is called by its user and server (AccountName).
    QByteArray Name;
    // Its stable id, which its rules and its check's state name, so that a
    // rename keeps them. An older file's accounts get one at load (made
    // from the name they have then) and keep it from the next save on.
    QByteArray Id;
    QByteArray Server;
    int32_t Port = kPop3Port;
    // A Security mode's number (pop3/Pop3Protocol.h); a file without it,
    // or with a number no mode has, is 0; with no file at all (a first
    // start) it is STARTTLS.
    int32_t Security = 0;
    // An Auth method's number (pop3/Pop3Protocol.h); a file without it, or
    // with a number no method has, is 0 (Automatic).
    int32_t Auth = 0;
    // A Protocol's number (platform/net/MailLogin.h): a file without it, as
    // every file before IMAP, or with a number no protocol has, is POP3.
    int32_t Protocol = 0;
    // For IMAP: the folder looked into; empty is INBOX.
    QByteArray Mailbox;
    QByteArray SUser;
    QByteArray Pass;
    // The OAuth 2.0 refresh token of SUser at Server, kept as Pass is.
    QByteArray RefreshToken;
    int32_t Save = 0;
    int32_t Auto = 0;
    // Whether each listing is followed by Details: 1 for an account set up
    // in this version's Connect; an older file's accounts, without the
    // value, keep listing without until the user ticks it.
    int32_t DetailsAfterList = 0;
};
