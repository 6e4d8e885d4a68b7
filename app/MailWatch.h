#pragma once

// The check for new mail while the window is open: every so many minutes
// each account the window names (never the one it is connected to) is
// checked by the check's own code (CheckAccount) on a thread of its own,
// with a copy of the window's settings, so that the window never waits for
// it; the result comes back as a value. What is new shows in a notice and,
// where the desktop has a tray, in a tray icon with the count. A click on
// either asks the window to show that account.
#include "app/DesktopNotifier.h"
#include "inbox/MailCheck.h"
#include "settings/Settings.h"

#include <QByteArrayList>
#include <QIcon>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>

class QSystemTrayIcon;

class CMailWatch : public QObject
{
    Q_OBJECT

public:
    explicit CMailWatch(const QIcon& icon);
    ~CMailWatch() override;

    // 0: off.
    void SetPeriod(int minutes);
    // A check's time with the server, for tests (which cannot wait minutes).
    void SetBudget(int ms) { m_nBudgetMs = ms; }
    // Checks now, as the timer does.
    void CheckNow();
    // The window's command under way ended: a check that fell due in it runs.
    void RunIfDue();
    // The user looked at the account: what was new there is no more.
    void Seen(const QByteArray& account);

    // The accounts to check now, by name.
    std::function<QByteArrayList()> accounts;
    // The window's settings as they are now: the accounts a check logs in to.
    std::function<CSettings()> settings;
    // Whether the window waits for a server now: no check starts then.
    std::function<bool()> busy;
    // The user asked to see this account.
    std::function<void(const QByteArray& account)> onShow;

    // What the last checks found new, by account.
    const std::map<QByteArray, int>& NewCounts() const { return m_new; }
    // The tray icon's tooltip, or what it would be where there is no tray.
    QString Summary() const;

    // Whether a check is at work now.
    bool Checking() const { return m_thread.joinable(); }

private:
    void StartNext();
    void OnChecked(const QByteArray& account, const CCheckResult& result);
    void ShowCounts();
    // Stops the check at work, if any, and waits for its thread.
    void StopChecking();

    QTimer m_timer;
    QIcon m_icon;
    int m_nBudgetMs;
    QByteArrayList m_queue;
    std::thread m_thread;
    // Set to stop the check at work: its waits end as cancelled.
    std::shared_ptr<std::atomic<bool>> m_pStop;
    QTimer m_giveUp;
    bool m_bDue = false;
    std::map<QByteArray, int> m_new;
    CDesktopNotifier m_notifier;
    std::unique_ptr<QSystemTrayIcon> m_pTray;
};
