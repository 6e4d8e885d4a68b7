#pragma once

// The timed check for new mail, without a window: every so many minutes
// each account it is given is checked by the check's own code
// (CheckAccount) on a thread of its own, with a copy of the settings, so
// that nobody waits for it; each result comes back on the thread that owns
// the scheduler, as a value. No check starts while the window's session
// waits for its server (busy); one that fell due then runs after.
#include "inbox/MailCheck.h"
#include "settings/Settings.h"

#include <QByteArrayList>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class CCheckScheduler : public QObject
{
public:
    CCheckScheduler();
    ~CCheckScheduler() override;

    // 0: off.
    void SetPeriod(int minutes);
    // A check's time with the server, for tests (which cannot wait minutes).
    void SetBudget(int ms) { m_nBudgetMs = ms; }
    // Checks now, as the timer does.
    void CheckNow();
    // The command under way ended: a check that fell due in it runs.
    void RunIfDue();
    // Whether a check is at work now.
    bool Checking() const { return m_bStarting || m_thread.joinable(); }

    // The accounts to check now, by name.
    std::function<QByteArrayList()> accounts;
    // The settings as they are now: the accounts a check logs in to.
    std::function<CSettings()> settings;
    // Whether the session waits for a server now: no check starts then.
    std::function<bool()> busy;
    // Each account's result, as it comes.
    std::function<void(const QByteArray& account, const CCheckResult& result)> onResult;

private:
    void StartNext();
    void OnChecked(const QByteArray& account, const CCheckResult& result);
    // Stops the check at work, if any, and waits for its thread.
    void StopChecking();

    QTimer m_timer;
    int m_nBudgetMs;
    QByteArrayList m_queue;
    std::thread m_thread;
    // Set to stop the check at work: its waits end as cancelled.
    std::shared_ptr<std::atomic<bool>> m_pStop;
    QTimer m_giveUp;
    bool m_bDue = false;
    // A check is being started (its keyring read waits).
    bool m_bStarting = false;
};
