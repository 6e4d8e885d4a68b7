#pragma once

// The desktop's notifications (org.freedesktop.Notifications on the session
// bus): a new-mail notice, and word when the user clicks one.
#include <QObject>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class CDesktopNotifier : public QObject
{
    Q_OBJECT

public:
    // Sends a notice and waits at most two seconds for the service's word;
    // false when no notification service answered. For a program about to
    // exit.
    static bool NotifyAndWait(const QString& summary, const QString& body);
    // Sends a notice whose click gives key to onActivated; waits for
    // nothing.
    void Notify(const QString& summary, const QString& body, const QString& key);

    std::function<void(const QString& key)> onActivated;

private slots:
    void OnActionInvoked(uint id, const QString& action);

private:
    std::vector<std::pair<uint, QString>> m_sent; // notice id, its key
    bool m_bListening = false;
};
