#pragma once

// Taking a copy back out of the bin: into an IMAP account's folder, where
// a server can take mail back (a POP3 server cannot).
#include "inbox/MessageBin.h"

#include <QString>

class CSettings;

// The IMAP account a copy goes back to: its own when that is IMAP, else
// one with the same user or name, else the first IMAP account; -1 when
// there is none.
int RestoreTarget(const CSettings& settings, const CBinCopy& copy);

// Logs in to account (as the settings keep it, with its saved login) and
// appends message to its folder with the date the message says and the
// flags it had; false with why in words. The wait is the window's, Escape ends it.
bool RestoreCopy(const CSettings& settings, int account, const CBinCopy& copy,
                 const QByteArray& message, int budgetMs, QString& why);

// The account a copy came from; -1 when it is gone.
int AccountOf(const CSettings& settings, const CBinCopy& copy);

// For a copy the server keeps in its Trash (CBinCopy::OnServer): its bytes
// read from there, or the message moved back into its account's folder;
// false with why in words. The wait is the window's, Escape ends it.
bool ReadFromTrash(const CSettings& settings, const CBinCopy& copy, QByteArray& message,
                   int budgetMs, QString& why);
bool RestoreFromTrash(const CSettings& settings, const CBinCopy& copy, int budgetMs, QString& why);
