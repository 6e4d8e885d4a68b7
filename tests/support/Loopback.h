#pragma once

#include <cstdint>

// A TCP socket listening on 127.0.0.1 and a port the system chose, which is
// given back in port; -1 when none can be had.
int ListenOnLoopback(uint16_t& port);
