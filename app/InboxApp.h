#pragma once

// The application: starts the main window and ends when it closes.
class CInboxApp
{
public:
    // Runs the main window modally; false means: end the program now.
    bool InitInstance();
};
