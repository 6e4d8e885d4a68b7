// Must not compile: a session's life knows no window.
#include "app/InboxDlg.h"
