#pragma once

#include <functional>

// While a command waits for the server, the windows keep painting and
// timers tick; clicks and keys go nowhere, except Escape and closing a
// window, which end the wait. Installs that as the transport's idle hook.
void InstallInputGate();

// While set, Escape during a wait is first offered to handler: when it
// takes it (true), the wait goes on; otherwise Escape ends the wait.
void SetEscapeHandler(std::function<bool()> handler);
