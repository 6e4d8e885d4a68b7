#pragma once

// The check for new mail while the window is open: every so many minutes
// each account the window names (never the one it is connected to) is
// checked by `mailvane --check --account NAME --no-notify` in a process of
// its own, so that the window never waits for it; what is new shows in a
// notice and, where the desktop has a tray, in a tray icon with the count.
// A click on either asks the window to show that account.
#include "app/DesktopNotifier.h"

#include <QByteArrayList>
#include <QIcon>
#include <QObject>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

class QSystemTrayIcon;

class CMailWatch : public QObject
{
    Q_OBJECT

public:
    explicit CMailWatch(const QIcon& icon);
    ~CMailWatch() override;

    // 0: off.
    void SetPeriod(int minutes);
    // The program that checks (this one, unless a test says otherwise).
    void SetProgram(const QString& path) { m_strProgram = path; }
    // Checks now, as the timer does.
    void CheckNow();
    // The window's command under way ended: a check that fell due in it runs.
    void RunIfDue();
    // The user looked at the account: what was new there is no more.
    void Seen(const QByteArray& account);

    // The accounts to check now, by name.
    std::function<QByteArrayList()> accounts;
    // Whether the window waits for a server now: no check starts then.
    std::function<bool()> busy;
    // The user asked to see this account.
    std::function<void(const QByteArray& account)> onShow;

    // What the last checks found new, by account.
    const std::map<QByteArray, int>& NewCounts() const { return m_new; }
    // The tray icon's tooltip, or what it would be where there is no tray.
    QString Summary() const;

private:
    void StartNext();
    void OnFinished();
    void ShowCounts();

    QTimer m_timer;
    QString m_strProgram;
    QIcon m_icon;
    QByteArrayList m_queue;
    std::unique_ptr<QProcess> m_pProcess;
    QByteArray m_strChecking;
    bool m_bDue = false;
    std::map<QByteArray, int> m_new;
    CDesktopNotifier m_notifier;
    std::unique_ptr<QSystemTrayIcon> m_pTray;
};
