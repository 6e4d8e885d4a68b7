#include "platform/net/Wait.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <QCoreApplication>

namespace
{
// Between two turns of a wait for the toolkit's events: such a step ends at
// most this much later than it could.
constexpr int kTurnMs = 5;

// Each thread's own: the window's hook paints and reads the window's
// input, which only the window's thread may touch; a check on a thread of
// its own waits with a hook of its own, or none.
std::function<bool()>& IdleHook()
{
    thread_local std::function<bool()> hook;
    return hook;
}

// When the idle hook last ran, or a busy spell without waits began.
int64_t& LastIdleRun()
{
    thread_local int64_t last = 0;
    return last;
}
} // namespace

int64_t MonotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void CWaiter::SetIdleHook(std::function<bool()> hook)
{
    IdleHook() = std::move(hook);
}

bool CWaiter::HasIdleHook()
{
    return static_cast<bool>(IdleHook());
}

CWaiter::End CWaiter::Until(const std::function<bool()>& done, int64_t deadline,
                            const std::function<Doze(int ms)>& doze)
{
    for (;;)
    {
        if (done())
            return End::Done;
        const int64_t remaining = deadline - MonotonicMs();
        if (remaining <= 0)
            return End::TimedOut;
        Doze seen = Doze::Quiet;
        if (doze)
            seen = doze(static_cast<int>(std::min<int64_t>(remaining, kWaitSliceMs)));
        else
        {
            if (!HasIdleHook())
                QCoreApplication::processEvents();
            // The events come through the toolkit's own sockets, which
            // this thread cannot poll: a short sleep between two turns.
            std::this_thread::sleep_for(std::chrono::milliseconds(kTurnMs));
        }
        if (seen == Doze::Failed)
            return End::Failed;
        if (!IdleIfDue(seen == Doze::Quiet))
            return End::Cancelled;
    }
}

bool CWaiter::IdleIfDue(bool now)
{
    if (!now)
    {
        const int64_t since = MonotonicMs() - LastIdleRun();
        // The first slice of a busy spell after a pause passes without the
        // hook: a quick exchange runs through as it always did, and only a
        // stream that goes on lets the windows in.
        if (since > 2 * kWaitSliceMs)
            LastIdleRun() = MonotonicMs();
        if (since > 2 * kWaitSliceMs || since < kWaitSliceMs)
            return true;
    }
    LastIdleRun() = MonotonicMs();
    return !IdleHook() || IdleHook()();
}
