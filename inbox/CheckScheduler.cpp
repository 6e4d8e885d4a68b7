#include "inbox/CheckScheduler.h"

#include "inbox/MailSession.h"
#include "platform/net/Wait.h"

#include <QCoreApplication>

namespace
{
constexpr int kMsPerMinute = 60 * 1000;
// A check that takes longer than this is given up on.
constexpr int kMostCheckMs = 5 * kMsPerMinute;
} // namespace

CCheckScheduler::CCheckScheduler() : m_nBudgetMs(kMailBudgetMs)
{
    m_timer.callOnTimeout(this, &CCheckScheduler::CheckNow);
    m_giveUp.setSingleShot(true);
    m_giveUp.callOnTimeout(this,
                           [this]
                           {
                               if (m_pStop)
                                   m_pStop->store(true);
                           });
}

CCheckScheduler::~CCheckScheduler()
{
    StopChecking();
}

void CCheckScheduler::StopChecking()
{
    if (m_pStop)
        m_pStop->store(true);
    if (m_thread.joinable())
        m_thread.join();
    m_pStop.reset();
    m_giveUp.stop();
}

void CCheckScheduler::SetPeriod(int minutes)
{
    if (minutes <= 0)
    {
        m_timer.stop();
        return;
    }
    m_timer.start(minutes * kMsPerMinute);
}

void CCheckScheduler::CheckNow()
{
    if (Checking())
        return; // the last one is still at work
    if (busy && busy())
    {
        m_bDue = true;
        return;
    }
    m_bDue = false;
    m_queue = accounts ? accounts() : QByteArrayList();
    StartNext();
}

void CCheckScheduler::RunIfDue()
{
    if (m_bDue)
        CheckNow();
}

void CCheckScheduler::StartNext()
{
    while (!m_queue.isEmpty())
    {
        const QByteArray account = m_queue.takeFirst();
        // The settings are taken and the keyring read here, on the owner's
        // thread, as the window reads it for its own account; the check
        // then needs no more of it. The keyring's wait lets timers in: none
        // may start another check meanwhile.
        m_bStarting = true;
        CSettings copy = settings ? settings() : CSettings{CSettings::SecretsLater{}};
        const int index = copy.FindAccount(account);
        if (index >= 0)
        {
            copy.SelectAccount(index);
            copy.LoadKeyringSecrets();
        }
        m_bStarting = false;
        if (index < 0)
            continue;
        m_pStop = std::make_shared<std::atomic<bool>>(false);
        m_thread = std::thread(
            [this, account, copy = std::move(copy), stop = m_pStop, budget = m_nBudgetMs]() mutable
            {
                // This thread's waits run this thread's events, and end
                // when the owner goes or the check takes too long.
                CWaiter::SetIdleHook(
                    [stop]
                    {
                        QCoreApplication::processEvents();
                        return !stop->load();
                    });
                const CCheckResult result =
                    CheckAccount(copy, false, CheckStateDir(), budget, false);
                CWaiter::SetIdleHook({});
                QMetaObject::invokeMethod(
                    this, [this, account, result] { OnChecked(account, result); },
                    Qt::QueuedConnection);
            });
        m_giveUp.start(kMostCheckMs);
        return;
    }
}

void CCheckScheduler::OnChecked(const QByteArray& account, const CCheckResult& result)
{
    StopChecking();
    if (onResult)
        onResult(account, result);
    StartNext();
}
