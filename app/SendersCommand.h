#pragma once

#include "app/CommandLine.h"

// mailvane --senders: the senders of the mailbox of the account named (or
// the last one used), a line each on standard output; the reason on
// standard error and status 1 when it could not be read.
int RunSenders(const CCommandLine& line);

// mailvane --unsubscribe ADDRESS: the one-click request for that sender's
// newest message where its conditions hold (its answer printed; 0 when the
// server accepted it), else the link or mailto: it offers printed and 1.
int RunUnsubscribe(const CCommandLine& line);
