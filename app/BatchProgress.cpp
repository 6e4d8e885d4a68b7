#include "app/DetailsProgress.h"

#include "app/InputGate.h"
#include "platform/ui/Dialog.h"
#include "res/Resources.h"

#include <utility>

CDetailsProgress::CDetailsProgress(CDialog& window, int total) : m_window(window), m_nTotal(total)
{
    m_clock.start();
    SetEscapeHandler([this] { return OnEscape(); });
}

CDetailsProgress::~CDetailsProgress()
{
    SetEscapeHandler(nullptr);
}

bool CDetailsProgress::OnEscape()
{
    const bool again = std::exchange(m_bStopping, true);
    ShowTitle();
    return !again && m_clock.elapsed() - m_nLastAnswerAt < kStalledMs;
}

void CDetailsProgress::Step()
{
    ++m_nDone;
    const qint64 now = m_clock.elapsed();
    m_nLastAnswerAt = now;
    if (now < kShowAfterMs || now - m_nShownAt < kShowEveryMs)
        return;
    ShowTitle();
}

void CDetailsProgress::ShowTitle()
{
    m_nShownAt = m_clock.elapsed();
    m_window.SetWindowText(QString("%1 - Details: %2 of %3 (%4)")
                               .arg(kAppName)
                               .arg(m_nDone)
                               .arg(m_nTotal)
                               .arg(m_bStopping ? "stopping" : "Esc stops"));
}
