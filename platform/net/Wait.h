#pragma once

#include <cstdint>
#include <functional>

struct pollfd;

// Milliseconds of a monotonic clock: every deadline of the transport is one
// of these.
int64_t MonotonicMs();

// Long enough not to burn the processor, short enough to keep windows painted.
inline constexpr int kWaitSliceMs = 50;

// The waiting of one connection: every wait is cut into short slices, and
// between them the process-wide idle hook runs so that the application can
// repaint its windows; the hook's "stop" cancels the wait.
class CWaiter
{
public:
    enum class Result
    {
        Ready,     // the poll ended; revents tells what came (0: a quiet slice)
        TimedOut,  // the deadline had passed
        Cancelled, // the user asked to stop waiting
        Failed     // poll failed; SystemError() tells why
    };

    // The hook runs between the slices of every wait; it gives false when
    // the user asked to stop waiting.
    static void SetIdleHook(std::function<bool()> hook);
    static bool HasIdleHook();

    // Polls for at most one slice, then runs the idle hook when it is due.
    Result Slice(pollfd& pfd, int64_t deadline);
    // Runs the idle hook now, or when a slice has passed since it last ran;
    // false when the user asked to stop.
    bool IdleIfDue(bool now);

    enum class End
    {
        Done,
        TimedOut,
        Cancelled
    };
    // Waits for work that the toolkit's events carry (a D-Bus reply, an
    // HTTP answer) until done() holds or the deadline passes. The idle hook
    // runs those events, with the windows' input shut out and Escape ending
    // the wait, as in every wait of the transport; without a hook (a tool,
    // a test) the thread's events run as they are.
    End Until(const std::function<bool()>& done, int64_t deadline);

    int SystemError() const { return m_nErrno; }

private:
    int m_nErrno = 0;
};
