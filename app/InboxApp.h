#pragma once

#include "platform/ui/Dialog.h"
#include "res/Resources.h"

#include <QByteArray>
#include <cstdint>

// The application: starts the main window and ends when it closes.
class CInboxApp
{
public:
    // Runs the main window modally; false means: end the program now.
    bool InitInstance();
    // The account to start on; empty: the first.
    QByteArray m_strStartAccount;
    // Builds and shows the main window without connecting, looks for the
    // help file, says what it found on standard output, and gives the exit
    // status: 0 when both are there.
    static int SelfCheck();

    // The framework's Help command (ID_HELP, 57670): help for the main
    // window, in the old WinHelp form, which the main window turns into a
    // request on the help file.
    static constexpr unsigned HELP_CONTEXT = 1;
    static constexpr uintptr_t HID_BASE_RESOURCE = 0x20000;
    static void OnHelp(CDialog& mainWindow);
};
