#pragma once

// What the timed check found, as the desktop shows it: a notice of what is
// new and, where the desktop has a tray, a tray icon with the count from the
// start, with a menu (Check now, Open, Quit). A click on either asks the
// window to show that account. The checks themselves are the controller's
// scheduler's (inbox/CheckScheduler.h).
#include "app/DesktopNotifier.h"
#include "inbox/CheckScheduler.h"

#include <QByteArrayList>
#include <QIcon>
#include <QObject>
#include <functional>
#include <map>
#include <memory>

class QMenu;
class QSystemTrayIcon;

class CMailWatch : public QObject
{
    Q_OBJECT

public:
    CMailWatch(const QIcon& icon, CCheckScheduler& checks);
    ~CMailWatch() override;

    // 0: off.
    void SetPeriod(int minutes) { m_checks.SetPeriod(minutes); }
    // A check's time with the server, for tests (which cannot wait minutes).
    void SetBudget(int ms) { m_checks.SetBudget(ms); }
    // Checks now, as the timer does.
    void CheckNow() { m_checks.CheckNow(); }
    // Whether a check is at work now.
    bool Checking() const { return m_checks.Checking(); }
    // Messages arrived in the account the window is connected to, which
    // the user is not looking at: a notice, as a check's.
    void Arrived(const QByteArray& account, int count);
    // The user looked at the account: what was new there is no more.
    void Seen(const QByteArray& account);

    // The user asked to see this account (empty: the window as it is).
    std::function<void(const QByteArray& account)> onShow;
    // The user asked to end the program from the tray.
    std::function<void()> onQuit;
    // The tray icon's menu: Check now, Open, Quit.
    QMenu* Menu() const { return m_pMenu.get(); }
    // The tray icon, where the desktop has a tray.
    void ShowTray() { ShowCounts(); }

    // What the last checks found new, by account.
    const std::map<QByteArray, int>& NewCounts() const { return m_new; }
    // The tray icon's tooltip, or what it would be where there is no tray.
    QString Summary() const;

private:
    void OnChecked(const QByteArray& account, const CCheckResult& result);
    void ShowCounts();

    CCheckScheduler& m_checks;
    QIcon m_icon;
    std::map<QByteArray, int> m_new;
    CDesktopNotifier m_notifier;
    std::unique_ptr<QMenu> m_pMenu;
    std::unique_ptr<QSystemTrayIcon> m_pTray;
};
