#pragma once

// The application: starts the main window and ends when it closes.
class CInboxApp
{
public:
    // Runs the main window modally; false means: end the program now.
    bool InitInstance();

    // While a command waits for the server, the windows keep painting and
    // timers tick, but clicks and keys wait for the command to finish.
    static void InstallIdleHook();
};
