#include "platform/ui/Dialog.h"

#include "platform/ui/Accessible.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WindowFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <utility>

CDialog::CDialog(const DialogTemplate& dialog, QWidget* parent) : QDialog(parent)
{
    InstallAccessibility();
    BuildFromTemplate(dialog);
}

CDialog::~CDialog()
{
    // The controls outlive this part of the object; keep them from calling
    // back into it while they go.
    for (QWidget* control : std::as_const(m_controls))
        control->removeEventFilter(this);
}

QMargins CDialog::FrameMargins()
{
    // The frame is known once the platform window exists.
    winId();
    if (const std::optional<QMargins> drawn = WindowManagerFrame(*this))
        return *drawn;
    return windowHandle() ? windowHandle()->frameMargins() : QMargins();
}

QSize CDialog::FrameExtra()
{
    const QMargins margins = FrameMargins();
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

int CDialog::DoModal()
{
    m_bEnded = false;
    InitOnce();
    int result = this->result();
    if (!m_bEnded)
    {
        CArrowWhileModal arrow;
        // Modal to the window it belongs to, as on the platform this was
        // drawn for: windows of their own, such as the help window, still
        // take input while it runs.
        setWindowModality(Qt::WindowModal);
        result = exec();
    }
    Dispatch(Notify::Destroy, 0);
    return result;
}

void CDialog::InitOnce()
{
    if (!m_bInitDone)
    {
        m_bInitDone = true;
        OnInitDialog();
    }
}

void CDialog::Create(bool show)
{
    InitOnce();
    if (show)
        this->show();
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

bool CDialog::UpdateData(bool saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.m_bFailed;
}

void CDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result)
{
    m_bEnded = true;
    for (QTimer* timer : std::as_const(m_timers))
        timer->stop();
    done(result);
}

void CDialog::OnCommand(int id)
{
    if (Dispatch(Notify::Clicked, id))
        return;
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

void CDialog::FocusFirstControl()
{
    for (QWidget* control : m_tabOrder)
    {
        if (control->isEnabled() && control->isVisible() && control->focusPolicy() != Qt::NoFocus)
        {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool CDialog::Dispatch(Notify notify, int id)
{
    return Dispatch(notify, id, id);
}

bool CDialog::Dispatch(Notify notify, int id, int arg)
{
    for (const DispatchEntry& entry : m_dispatch)
    {
        if (entry.notify == notify && (entry.id == id || entry.id == kAnyId))
        {
            entry.handler(arg);
            return true;
        }
    }
    return false;
}

void CDialog::EnableDlgItem(int id, bool enable)
{
    if (QWidget* control = GetDlgItem(id))
        control->setEnabled(enable);
}

bool CDialog::IsDlgItemEnabled(int id) const
{
    const QWidget* control = GetDlgItem(id);
    return control && control->isEnabled();
}

void CDialog::SetTimer(int id, int periodMs)
{
    QTimer*& timer = m_timers[id];
    if (!timer)
    {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { Dispatch(Notify::Timer, id); });
    }
    timer->start(periodMs);
}

void CDialog::KillTimer(int id)
{
    if (QTimer* timer = m_timers.value(id))
        timer->stop();
}

bool CDialog::HasTimer(int id) const
{
    const QTimer* timer = m_timers.value(id);
    return timer && timer->isActive();
}

void CDialog::BeginWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CDialog::EndWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

QRect CDialog::GetWindowRect()
{
    return geometry().marginsAdded(FrameMargins());
}

void CDialog::SetWindowRect(const QRect& outer)
{
    move(outer.topLeft());
    resize(outer.size() - FrameExtra());
}

namespace
{
// How much of a restored window's title bar must lie on its screen, so that
// the user can grab it: this much of its width, and its top edge with a
// title bar's height below it.
constexpr int kTitleBarReach = 100;
constexpr int kTitleBarHeight = 30;

// How long a restored window waits for its frame: a window manager frames
// a new window at once, though on a busy machine that may take a while, and
// without one there is no frame to wait for (the rectangle is put again,
// unchanged, at the end).
constexpr int kFrameWaitMs = 20;
constexpr int kFrameWaitTries = 150;

// A stored outer window rectangle as it may be used on these screens; none
// when it may not. Its size is clamped to the screen it touches, and it is
// moved as far as needed to bring its title bar onto that screen.
std::optional<QRect> UsablePlacement(int32_t x, int32_t y, int32_t width, int32_t height,
                                     const QList<QRect>& screens, bool wholly)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    // In 64 bits: a stored value near the limit must not overflow.
    const int64_t right = int64_t(x) + width;
    const int64_t bottom = int64_t(y) + height;
    for (const QRect& screen : screens)
    {
        const int64_t screenRight = int64_t(screen.x()) + screen.width();
        const int64_t screenBottom = int64_t(screen.y()) + screen.height();
        if (!(x < screenRight && right > screen.x() && y < screenBottom && bottom > screen.y()))
            continue;
        QRect placed(x, y, std::min(width, screen.width()), std::min(height, screen.height()));
        // Cut to the screen's size, it starts where the screen does.
        if (width > screen.width())
            placed.moveLeft(screen.x());
        if (height > screen.height())
            placed.moveTop(screen.y());
        const int reach = std::min(placed.width(), kTitleBarReach);
        placed.moveLeft(int(std::clamp<int64_t>(placed.x(), screen.x() + reach - placed.width(),
                                                screenRight - reach)));
        placed.moveTop(int(
            std::clamp<int64_t>(placed.y(), screen.y(),
                                std::max<int64_t>(screen.y(), screenBottom - kTitleBarHeight))));
        if (wholly)
        {
            placed.moveLeft(std::clamp(placed.x(), screen.x(), int(screenRight - placed.width())));
            placed.moveTop(std::clamp(placed.y(), screen.y(), int(screenBottom - placed.height())));
        }
        return placed;
    }
    return std::nullopt;
}
} // namespace

int32_t CDialog::ScalePercent() const
{
    return qRound(devicePixelRatioF() * 100);
}

bool CDialog::RestoreWindowRect(int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t scalePercent)
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const bool otherScale = scalePercent > 0 && scalePercent != ScalePercent();
    const std::optional<QRect> placement =
        UsablePlacement(x, y, width, height, screens, otherScale);
    if (placement)
    {
        SetWindowRect(*placement);
        // Without a window system there is no frame to wait for.
        if (!isVisible() && QGuiApplication::platformName() != "offscreen")
            m_pendingOuter = placement;
    }
    return placement.has_value();
}

QRect CDialog::GetItemRect(int id) const
{
    const QWidget* control = GetDlgItem(id);
    return control ? control->geometry() : QRect();
}

void CDialog::MoveItem(int id, const QRect& rect)
{
    if (QWidget* control = GetDlgItem(id))
        control->setGeometry(rect);
}

void CDialog::MoveItemTo(int id, const QPoint& topLeft)
{
    if (QWidget* control = GetDlgItem(id))
        control->move(topLeft);
}

void CDialog::GrowBelow(int y, int dy)
{
    if (dy == 0)
        return;
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        if (control->geometry().top() > y)
            control->move(control->x(), control->y() + dy);
    }
    setFixedSize(width(), height() + dy);
}

void CDialog::FitLabelHeight(int id)
{
    auto* label = qobject_cast<QLabel*>(GetDlgItem(id));
    if (!label)
        return;
    const int grow = label->heightForWidth(label->width()) - label->height();
    if (grow <= 0)
        return;
    const int bottom = label->geometry().bottom();
    GrowBelow(bottom, grow);
    label->resize(label->width(), label->height() + grow);
}

void CDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Dispatch(Notify::Size, 0);
}

void CDialog::PlaceWhenFramed(int triesLeft)
{
    if (!m_pendingOuter)
        return;
    // Put again until the frame is where it belongs: the window manager
    // may still move a window it has just framed.
    const bool framed = !FrameMargins().isNull();
    if (framed && GetWindowRect() == *m_pendingOuter)
    {
        m_pendingOuter.reset();
        return;
    }
    if (framed || triesLeft == 0)
        SetWindowRect(*m_pendingOuter);
    if (triesLeft == 0)
    {
        m_pendingOuter.reset();
        return;
    }
    QTimer::singleShot(kFrameWaitMs, this, [this, triesLeft] { PlaceWhenFramed(triesLeft - 1); });
}

void CDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_pendingOuter)
        QTimer::singleShot(0, this, [this] { PlaceWhenFramed(kFrameWaitTries); });
    Dispatch(Notify::ShowWindow, 1);
}

void CDialog::reject()
{
    OnCommand(IDCANCEL);
}

void CDialog::closeEvent(QCloseEvent* event)
{
    // The close box is the window's Cancel: Escape's path, not OK's.
    event->ignore();
    if (!m_bEnded)
        OnCommand(IDCANCEL);
}
