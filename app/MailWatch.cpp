#include "app/MailWatch.h"

#include "inbox/MailCheck.h"

#include <QCoreApplication>
#include <QPainter>
#include <QRegularExpression>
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

CMailWatch::CMailWatch(const QIcon& icon)
    : m_strProgram(QCoreApplication::applicationFilePath()), m_icon(icon)
{
    m_timer.callOnTimeout(this, &CMailWatch::CheckNow);
    m_notifier.onActivated = [this](const QString& key)
    {
        if (onShow)
            onShow(key.toUtf8());
    };
}

CMailWatch::~CMailWatch()
{
    if (m_pProcess)
    {
        m_pProcess->disconnect(this);
        m_pProcess->kill();
        m_pProcess->waitForFinished(1000);
    }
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
    if (m_pProcess)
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
    if (m_queue.isEmpty())
        return;
    m_strChecking = m_queue.takeFirst();
    m_pProcess = std::make_unique<QProcess>();
    connect(m_pProcess.get(), &QProcess::finished, this, &CMailWatch::OnFinished);
    connect(m_pProcess.get(), &QProcess::errorOccurred, this,
            [this](QProcess::ProcessError error)
            {
                if (error == QProcess::FailedToStart)
                    OnFinished();
            });
    QTimer::singleShot(kMostCheckMs, m_pProcess.get(),
                       [process = m_pProcess.get()] { process->kill(); });
    m_pProcess->start(m_strProgram,
                      {"--check", "--account", QString::fromUtf8(m_strChecking), "--no-notify"});
}

void CMailWatch::OnFinished()
{
    const QString out = QString::fromUtf8(m_pProcess->readAllStandardOutput());
    m_pProcess.release()->deleteLater();
    const QRegularExpressionMatch found = CheckedLinePattern().match(out);
    if (found.hasMatch())
    {
        const int fresh = found.captured(1).toInt();
        const int before = m_new.count(m_strChecking) ? m_new[m_strChecking] : 0;
        // New since the last check: added to what the user has not looked at.
        m_new[m_strChecking] = before + fresh;
        if (fresh > 0)
            m_notifier.Notify(tr("New mail"), out.trimmed(), QString::fromUtf8(m_strChecking));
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
