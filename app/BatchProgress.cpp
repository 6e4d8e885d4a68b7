/*
 * Counts the answers to a batch of commands in a window's title, and through an Escape handler
 * that lives as long as the object, records the wish to stop.
 */
#include "app/BatchProgress.h"

#include "app/InputGate.h"
#include "platform/ui/Dialog.h"
#include "res/Resources.h"

#include <QCoreApplication>

#include <utility>

CBatchProgress::CBatchProgress(CDialog& window, QString name, int total)
    : m_window(window), m_strName(std::move(name)), m_nTotal(total)
{
    m_clock.start();
    SetEscapeHandler([this] { return OnEscape(); });
}

CBatchProgress::~CBatchProgress()
{
    // The handler captures this, so it must be gone before the object is.
    SetEscapeHandler(nullptr);
}

bool CBatchProgress::OnEscape()
{
    const bool again = std::exchange(m_bStopping, true);
    ShowTitle();
    // True only for the first Escape, and only within 1000 ms of the last answer; until one comes,
    // the time counts from the construction.
    return !again && m_clock.elapsed() - m_nLastAnswerAt < kStalledMs;
}

void CBatchProgress::Step()
{
    ++m_nDone;
    const qint64 now = m_clock.elapsed();
    m_nLastAnswerAt = now;
    // Answers at 480, 510, 560 and 620 ms bring the title up to date at 510 and 620 only.
    if (now < kShowAfterMs || now - m_nShownAt < kShowEveryMs)
        return;
    ShowTitle();
}

void CBatchProgress::ShowTitle()
{
    m_nShownAt = m_clock.elapsed();
    const QString title =
        m_bStopping ? QCoreApplication::translate("BatchProgress", "%1 - %2: %3 of %4 (stopping)")
                    : QCoreApplication::translate("BatchProgress", "%1 - %2: %3 of %4 (Esc stops)");
    m_window.SetWindowText(
        title.arg(QLatin1String(kAppName), m_strName).arg(m_nDone).arg(m_nTotal));
}
