#pragma once

#include "app/CommandLine.h"

// mailvane --check: each account with a saved login, or the one named,
// checked without a window; a line each on standard output, the reasons on
// standard error, a desktop notice when there is something new. The exit
// status: 0 when every account was checked, 1 otherwise.
int RunCheck(const CCommandLine& line);
