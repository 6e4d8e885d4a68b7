#pragma once

#include <QElapsedTimer>

class CDialog;

// Details' progress in the title once it has run long enough to be
// noticed, and the first Escape as the wish to stop: no more commands go
// out, the answers asked for are read. A second Escape ends the wait.
class CDetailsProgress
{
public:
    static constexpr int kShowAfterMs = 500;
    static constexpr int kShowEveryMs = 100;

    CDetailsProgress(CDialog& window, int total);
    ~CDetailsProgress();
    CDetailsProgress(const CDetailsProgress&) = delete;
    CDetailsProgress& operator=(const CDetailsProgress&) = delete;

    bool Stopping() const { return m_bStopping; }

    // One more message done.
    void Step();

private:
    CDialog& m_window;
    const int m_nTotal;
    int m_nDone = 0;
    bool m_bStopping = false;
    QElapsedTimer m_clock;
    qint64 m_nShownAt = -kShowEveryMs;
};
