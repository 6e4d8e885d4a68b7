#pragma once

#include <cstdint>
#include <functional>

// Milliseconds of a monotonic clock: every deadline of the transport is one
// of these.
int64_t MonotonicMs();

// Long enough not to burn the processor, short enough to keep windows painted.
inline constexpr int kWaitSliceMs = 50;

// The one way the program waits: for a socket, a name lookup, a D-Bus reply
// or an HTTP answer alike. Every wait is cut into short slices, and between
// them the thread's idle hook runs so that the application can repaint
// its windows; the hook's "stop" cancels the wait. The hook is the thread's
// own: a wait on another thread never runs the window's.
class CWaiter
{
public:
    // The hook runs between the slices of every wait on the calling
    // thread; it gives false when the user asked to stop waiting.
    static void SetIdleHook(std::function<bool()> hook);
    static bool HasIdleHook();

    // What a doze saw in its time.
    enum class Doze
    {
        Quiet, // nothing came
        Busy,  // something came, to be looked at
        Failed // the waiting itself failed: the wait ends (SystemError)
    };
    enum class End
    {
        Done,
        TimedOut,
        Cancelled, // the user asked to stop waiting
        Failed     // a doze failed; SystemError() tells why
    };
    // Waits until done() holds or the deadline passes. doze(ms) waits at
    // most ms for what done() looks for (a socket's readiness, a lookup's
    // end); without one, the work comes through the toolkit's own events,
    // which the idle hook runs (or, without a hook, the wait itself), and
    // the thread sleeps a little between turns. The hook runs after every
    // quiet doze, and at least once a slice while work keeps coming.
    End Until(const std::function<bool()>& done, int64_t deadline,
              const std::function<Doze(int ms)>& doze = {});
    // Runs the idle hook now, or when a slice has passed since it last ran;
    // false when the user asked to stop.
    bool IdleIfDue(bool now);

    void SetSystemError(int code) { m_nErrno = code; }
    int SystemError() const { return m_nErrno; }

private:
    int m_nErrno = 0;
};
