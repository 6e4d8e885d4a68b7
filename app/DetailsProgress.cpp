/*
 * Counts finished messages into the window title and turns Escape into a stop flag for the caller
 * to poll. An Escape does not repaint: "stopping" appears with the next Step() that is due.
 */
#include "app/DetailsProgress.h"

#include "app/InputGate.h"
#include "platform/ui/Dialog.h"
#include "res/Resources.h"

#include <utility>

CDetailsProgress::CDetailsProgress(CDialog& window, int total) : m_window(window), m_nTotal(total)
{
    m_clock.start();
    // The first Escape finds false and returns true; a second finds true and returns false.
    SetEscapeHandler([this] { return !std::exchange(m_bStopping, true); });
}

CDetailsProgress::~CDetailsProgress()
{
    SetEscapeHandler(nullptr);
}

void CDetailsProgress::Step()
{
    ++m_nDone;
    const qint64 now = m_clock.elapsed();
    // m_nShownAt starts at -100, so only the 500 ms hold back the first title.
    if (now < kShowAfterMs || now - m_nShownAt < kShowEveryMs)
        return;
    m_nShownAt = now;
    m_window.SetWindowText(QString("%1 - Details: %2 of %3 (%4)")
                               .arg(kAppName)
                               .arg(m_nDone)
                               .arg(m_nTotal)
                               .arg(m_bStopping ? "stopping" : "Esc stops"));
}
