#include "app/MailWatch.h"

#include "inbox/MailSession.h"
#include "platform/net/Wait.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSystemTrayIcon>

namespace
{
constexpr int kMsPerMinute = 60 * 1000;
// A check that takes longer than this is given up on.
constexpr int kMostCheckMs = 5 * kMsPerMinute;

// The icon with the count in a badge, as trays show counts.
QIcon WithCount(const QIcon& icon, int count)
{
    if (count <= 0)
        return icon;
    // Drawn large, so that the tray's own scaling keeps the number legible.
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(picture.rect(), icon.pixmap(64, 64));
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect badge(26, 26, 38, 38);
    painter.setBrush(QColor(200, 30, 30));
    painter.setPen(Qt::white);
    painter.drawEllipse(badge);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(count > 99 ? 16 : 24);
    painter.setFont(font);
    painter.drawText(badge, Qt::AlignCenter, count > 999 ? "999+" : QString::number(count));
    return QIcon(picture);
}
} // namespace

CMailWatch::CMailWatch(const QIcon& icon) : m_icon(icon), m_nBudgetMs(kMailBudgetMs)
{
    m_timer.callOnTimeout(this, &CMailWatch::CheckNow);
    m_notifier.onActivated = [this](const QString& key)
    {
        if (onShow)
            onShow(key.toUtf8());
    };
    m_giveUp.setSingleShot(true);
    m_giveUp.callOnTimeout(this,
                           [this]
                           {
                               if (m_pStop)
                                   m_pStop->store(true);
                           });
}

CMailWatch::~CMailWatch()
{
    StopChecking();
}

void CMailWatch::StopChecking()
{
    if (m_pStop)
        m_pStop->store(true);
    if (m_thread.joinable())
        m_thread.join();
    m_pStop.reset();
    m_giveUp.stop();
}

void CMailWatch::SetPeriod(int minutes)
{
    if (minutes <= 0)
    {
        m_timer.stop();
        return;
    }
    m_timer.start(minutes * kMsPerMinute);
}

void CMailWatch::CheckNow()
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

void CMailWatch::RunIfDue()
{
    if (m_bDue)
        CheckNow();
}

void CMailWatch::Seen(const QByteArray& account)
{
    if (m_new.erase(account) > 0)
        ShowCounts();
}

void CMailWatch::StartNext()
{
    while (!m_queue.isEmpty())
    {
        const QByteArray account = m_queue.takeFirst();
        CSettings copy = settings ? settings() : CSettings{CSettings::SecretsLater{}};
        const int index = copy.FindAccount(account);
        if (index < 0)
            continue;
        copy.SelectAccount(index);
        // The keyring is asked here, on the window's thread, as the window
        // asks it for its own account; the check then needs no more of it.
        copy.LoadKeyringSecrets();
        m_pStop = std::make_shared<std::atomic<bool>>(false);
        m_thread = std::thread(
            [this, account, copy = std::move(copy), stop = m_pStop, budget = m_nBudgetMs]() mutable
            {
                // This thread's waits run this thread's events, and end
                // when the window goes or the check takes too long.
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

void CMailWatch::OnChecked(const QByteArray& account, const CCheckResult& result)
{
    StopChecking();
    if (result.checked)
    {
        const int before = m_new.count(account) ? m_new[account] : 0;
        // New since the last check: added to what the user has not looked at.
        m_new[account] = before + result.fresh;
        if (result.fresh > 0)
            m_notifier.Notify(tr("New mail"), result.Line(), QString::fromUtf8(account));
        ShowCounts();
    }
    StartNext();
}

QString CMailWatch::Summary() const
{
    QStringList parts;
    for (const auto& [account, count] : m_new)
        if (count > 0)
            parts << tr("%1: %n new", nullptr, count).arg(QString::fromUtf8(account));
    return parts.isEmpty() ? tr("Mailvane: nothing new") : "Mailvane: " + parts.join(", ");
}

void CMailWatch::ShowCounts()
{
    int total = 0;
    for (const auto& [account, count] : m_new)
        total += count;
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (!m_pTray)
    {
        m_pTray = std::make_unique<QSystemTrayIcon>();
        connect(m_pTray.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason)
                {
                    if (reason != QSystemTrayIcon::Trigger &&
                        reason != QSystemTrayIcon::DoubleClick)
                        return;
                    // The account with the most that is new.
                    QByteArray account;
                    int most = 0;
                    for (const auto& [name, count] : m_new)
                        if (count > most)
                            account = name, most = count;
                    if (onShow)
                        onShow(account);
                });
    }
    m_pTray->setIcon(WithCount(m_icon, total));
    m_pTray->setToolTip(Summary());
    m_pTray->setVisible(true);
}
