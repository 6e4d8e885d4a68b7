#pragma once

#include <cstdint>
#include <ctime>

// The processor time this thread has used, in milliseconds: what a piece of
// work costs the window's thread, however busy the rest of the machine is
// (a wall clock would count the time other processes had).
inline int64_t ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
