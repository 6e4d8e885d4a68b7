#pragma once

// The application: starts the main window and ends when it closes.
class CInboxApp
{
public:
    // Runs the main window modally; false means: end the program now.
    bool InitInstance();

    // While a command waits for the server, the windows keep painting and
    // timers tick; clicks and keys go nowhere, except Escape and closing a
    // window, which end the wait.
    static void InstallIdleHook();
};
