/*
 * Keeps a count of unseen new mail for each account and shows it as a badge on a tray icon, with a
 * notice when a check finds something fresh. Results come in through the scheduler's callback and
 * add to the counts until Seen drops the account; both paths end in ShowCounts, which redraws the
 * tray. Clicks on the tray, its menu or a notice go out through onShow and onQuit, which the owner
 * sets.
 */
#include "app/MailWatch.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

namespace
{
// The icon with the count in a badge, as trays show counts.
QIcon WithCount(const QIcon& icon, int count)
{
    if (count <= 0)
        return icon;
    // Drawn large, so that the tray's own scaling keeps the number legible.
    QPixmap picture(64, 64);
    // A new pixmap's contents are undefined until filled.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(picture.rect(), icon.pixmap(64, 64));
    painter.setRenderHint(QPainter::Antialiasing);
    // 26 + 38 = 64, so the badge touches the right and bottom edges and leaves the icon's upper
    // left visible.
    const QRect badge(26, 26, 38, 38);
    painter.setBrush(QColor(200, 30, 30));
    painter.setPen(Qt::white);
    painter.drawEllipse(badge);
    QFont font = painter.font();
    font.setBold(true);
    // Three characters or more need the smaller font: 42 is drawn at 24 pixels, 120 at 16, and
    // 1500 as "999+" at 16.
    font.setPixelSize(count > 99 ? 16 : 24);
    painter.setFont(font);
    painter.drawText(badge, Qt::AlignCenter, count > 999 ? "999+" : QString::number(count));
    return QIcon(picture);
}
} // namespace

// The owner sets onShow and onQuit after construction, so each is tested when it is needed rather
// than here.
CMailWatch::CMailWatch(const QIcon& icon, CCheckScheduler& checks) : m_checks(checks), m_icon(icon)
{
    m_checks.onResult = [this](const QByteArray& account, const CCheckResult& result)
    { OnChecked(account, result); };
    // The key is the account that OnChecked or Arrived gave to Notify, turned back into UTF-8.
    m_notifier.onActivated = [this](const QString& key)
    {
        if (onShow)
            onShow(key.toUtf8());
    };
    m_pMenu = std::make_unique<QMenu>();
    m_pMenu->addAction(tr("&Check now"), this, [this] { CheckNow(); });
    m_pMenu->addAction(tr("&Open"), this,
                       [this]
                       {
                           if (onShow)
                               onShow({});
                       });
    m_pMenu->addAction(tr("&Quit"), this,
                       [this]
                       {
                           if (onQuit)
                               onQuit();
                       });
}

CMailWatch::~CMailWatch()
{
    // The scheduler is only referenced and can outlive this object; a later result would otherwise
    // call into a destroyed one.
    m_checks.onResult = {};
}

void CMailWatch::Seen(const QByteArray& account)
{
    if (m_new.erase(account) > 0)
        ShowCounts();
}

void CMailWatch::OnChecked(const QByteArray& account, const CCheckResult& result)
{
    // A check that did not go through leaves the counts and the tray as they were.
    if (!result.checked)
        return;
    // With 3 unseen and 2 fresh the account goes to 5, while the notice speaks of this check's
    // result.
    const int before = m_new.count(account) ? m_new[account] : 0;
    // New since the last check: added to what the user has not looked at.
    m_new[account] = before + result.fresh;
    if (result.fresh > 0)
        m_notifier.Notify(tr("New mail"), result.NoticeText(), QString::fromUtf8(account));
    ShowCounts();
}

// Gives a notice only: m_new is untouched, so the badge does not grow.
void CMailWatch::Arrived(const QByteArray& account, int count)
{
    m_notifier.Notify(tr("New mail"),
                      tr("%1: %n new", nullptr, count).arg(QString::fromUtf8(account)),
                      QString::fromUtf8(account));
}

QString CMailWatch::Summary() const
{
    QStringList parts;
    // An account checked without finding anything stays in the map with 0 and is passed over here.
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
    // Asked on each call, so a tray that appears later gets its icon at the next update; the
    // counts are kept meanwhile.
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
                    // With counts of 2 and 5 the second account wins; on a tie the first one met
                    // stays, and with nothing new the account is left empty.
                    int most = 0;
                    for (const auto& [name, count] : m_new)
                        if (count > most)
                            account = name, most = count;
                    if (onShow)
                        onShow(account);
                });
        // The tray icon does not take ownership of the menu, so m_pMenu has to live as long as the
        // icon uses it.
        m_pTray->setContextMenu(m_pMenu.get());
    }
    m_pTray->setIcon(WithCount(m_icon, total));
    m_pTray->setToolTip(Summary());
    m_pTray->setVisible(true);
}
