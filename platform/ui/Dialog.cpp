#include "Dialog.h"

#include "Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace
{
// The dialog font: the desktop's sans-serif UI font at the templates' size.
QFont DialogFont(int pointSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(pointSize);
    return font;
}

// Average character width and height of a font, the units that dialog
// units are quarters and eighths of.
QSize BaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int width =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {(width / 26 + 1) / 2, metrics.height()};
}

std::function<int(const MessageBoxCall&)>& Answerer()
{
    static std::function<int(const MessageBoxCall&)> answerer;
    return answerer;
}
} // namespace

QString ToDisplay(const QByteArray& bytes)
{
    return QString::fromLocal8Bit(bytes);
}

QByteArray FromDisplay(const QString& text)
{
    return text.toLocal8Bit();
}

void SetMessageBoxAnswerer(std::function<int(const MessageBoxCall&)> answerer)
{
    Answerer() = std::move(answerer);
}

int MessageBox(QWidget* parent, const QString& text, const QString& caption, MbIcon icon,
               MbButtons buttons)
{
    if (Answerer())
        return Answerer()({text, caption, icon, buttons});
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon)
    {
    case MbIcon::None:
        break;
    case MbIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MbIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MbIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MbIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    switch (buttons)
    {
    case MbButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MbButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    switch (box.exec())
    {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Ok:
        return IDOK;
    default:
        return IDCANCEL;
    }
}

void DDX_Text(CDataExchange& dx, int id, QByteArray& value)
{
    if (dx.m_bFailed)
        return;
    QWidget* control = dx.m_pDlg->GetDlgItem(id);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
    {
        if (dx.m_bSaveAndValidate)
            value = FromDisplay(edit->text());
        else
            edit->setText(ToDisplay(value));
    }
    else if (auto* log = qobject_cast<CLogBox*>(control))
    {
        // The log box is read-only: what it shows came from value, so
        // there is nothing to read back.
        if (!dx.m_bSaveAndValidate)
            log->SetBytes(value);
    }
    else if (auto* label = qobject_cast<QLabel*>(control))
    {
        if (!dx.m_bSaveAndValidate)
            label->setText(ToDisplay(value));
    }
}

void DDX_Text(CDataExchange& dx, int id, uint32_t& value)
{
    if (dx.m_bFailed)
        return;
    auto* edit = dx.m_pDlg->Item<QLineEdit>(id);
    if (!edit)
        return;
    if (!dx.m_bSaveAndValidate)
    {
        edit->setText(QString::number(value));
        return;
    }
    const QString text = edit->text().trimmed();
    bool ok = !text.isEmpty() && text.front().isDigit();
    const qulonglong number = ok ? text.toULongLong(&ok) : 0;
    if (ok && number <= UINT32_MAX)
    {
        value = static_cast<uint32_t>(number);
        return;
    }
    dx.m_bFailed = true;
    MessageBox(dx.m_pDlg, "Please enter a whole number from 0 to 4294967295.",
               QGuiApplication::applicationDisplayName(), MbIcon::Warning, MbButtons::Ok);
    edit->setFocus();
    edit->selectAll();
}

void DDX_Check(CDataExchange& dx, int id, int& value)
{
    if (dx.m_bFailed)
        return;
    auto* box = dx.m_pDlg->Item<QCheckBox>(id);
    if (!box)
        return;
    if (dx.m_bSaveAndValidate)
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);
}

CDialog::CDialog(int templateId, QWidget* parent) : QDialog(parent)
{
    const DialogTemplate& dialog = LoadDialogTemplate(templateId);
    setFont(DialogFont(dialog.pointSize));
    m_baseUnits = BaseUnits(font());
    setWindowTitle(dialog.caption);

    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (dialog.style & kAppWindow)
        flags = Qt::Window | Qt::CustomizeWindowHint;
    if (dialog.style & kCaption)
        flags |= Qt::WindowTitleHint;
    if (dialog.style & kSysMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setSizeGripEnabled(false);

    CreateControls(dialog);
    const QRect size = MapDialogRect(0, 0, dialog.cx, dialog.cy);
    resize(size.size());
    if (!(dialog.style & kSizingBorder))
        setFixedSize(size.size());
}

CDialog::~CDialog()
{
    // The controls outlive this part of the object; keep them from calling
    // back into it while they go.
    for (QWidget* control : std::as_const(m_controls))
        control->removeEventFilter(this);
}

QSize CDialog::FrameExtra()
{
    // The frame is known once the platform window exists.
    winId();
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

QRect CDialog::MapDialogRect(int x, int y, int cx, int cy) const
{
    const auto mapX = [this](int v) { return (v * m_baseUnits.width() + 2) / 4; };
    const auto mapY = [this](int v) { return (v * m_baseUnits.height() + 4) / 8; };
    return {mapX(x), mapY(y), mapX(cx), mapY(cy)};
}

void CDialog::CreateControls(const DialogTemplate& dialog)
{
    for (const ControlTemplate& t : dialog.controls)
    {
        QWidget* control = nullptr;
        const QString text = QString::fromLatin1(t.text);
        switch (t.kind)
        {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
        {
            auto* button = new QPushButton(text, this);
            button->setAutoDefault(false);
            button->setDefault(t.kind == ControlKind::DefPushButton);
            connect(button, &QPushButton::clicked, this, [this, id = t.id] { OnCommand(id); });
            control = button;
            break;
        }
        case ControlKind::CheckBox:
        {
            auto* box = new QCheckBox(text, this);
            connect(box, &QCheckBox::clicked, this, [this, id = t.id] { OnCommand(id); });
            control = box;
            break;
        }
        case ControlKind::Edit:
            if (t.style & kMultiLine)
            {
                auto* log = new CLogBox(this);
                if (!(t.style & kVScroll))
                    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                connect(log, &QPlainTextEdit::textChanged, this,
                        [this, id = t.id] { Dispatch(Notify::Changed, id); });
                control = log;
            }
            else
            {
                auto* edit = new QLineEdit(this);
                if (t.style & kPassword)
                    edit->setEchoMode(QLineEdit::Password);
                connect(edit, &QLineEdit::textChanged, this,
                        [this, id = t.id] { Dispatch(Notify::Changed, id); });
                control = edit;
            }
            break;
        case ControlKind::Static:
        {
            auto* label = new QLabel(this);
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            control = label;
            break;
        }
        case ControlKind::Icon:
        {
            auto* label = new QLabel(this);
            const int id = text.toInt();
            label->setPixmap(QIcon(IconResourcePath(id, 32)).pixmap(32, 32));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            control = label;
            break;
        }
        case ControlKind::ListView:
        {
            auto* list = new CListCtrl(this);
            connect(list, &CListCtrl::ItemClicked, this,
                    [this, id = t.id] { Dispatch(Notify::ItemClick, id); });
            connect(list, &CListCtrl::ItemDoubleClicked, this,
                    [this, id = t.id] { Dispatch(Notify::ItemDblClick, id); });
            control = list;
            break;
        }
        }
        control->setFocusPolicy((t.style & kTabStop) ? Qt::StrongFocus : Qt::NoFocus);
        control->setGeometry(MapDialogRect(t.x, t.y, t.cx, t.cy));
        control->installEventFilter(this);
        if (t.id != IDC_STATIC)
            m_controls.insert(t.id, control);
    }
}

int CDialog::DoModal()
{
    m_bEnded = false;
    InitOnce();
    const int result = m_bEnded ? this->result() : exec();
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

void CDialog::Create()
{
    InitOnce();
    show();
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

bool CDialog::Dispatch(Notify notify, int id)
{
    for (const DispatchEntry& entry : m_dispatch)
    {
        if (entry.notify == notify && (entry.id == id || entry.id == kAnyId))
        {
            entry.handler(id);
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

QRect CDialog::GetWindowRect() const
{
    return frameGeometry();
}

void CDialog::SetWindowRect(const QRect& outer)
{
    move(outer.topLeft());
    resize(outer.size() - FrameExtra());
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

void CDialog::AppendWindowMenu(const QString& text, int command)
{
    m_windowMenu.emplace_back(text, command);
}

void CDialog::ShowWindowMenu(const QPoint& globalPos)
{
    if (m_windowMenu.empty())
        return;
    QMenu menu(this);
    menu.addAction("&Close", this, [this] { OnCancel(); });
    for (const auto& [text, command] : m_windowMenu)
    {
        if (text.isEmpty())
            menu.addSeparator();
        else
            menu.addAction(text, this,
                           [this, command = command] { Dispatch(Notify::SysCommand, command); });
    }
    menu.exec(globalPos);
}

bool CDialog::HandleKey(QKeyEvent* event, QObject* target)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    switch (event->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!plain)
            return false;
        // Enter presses the focused push button; anywhere else it is OK.
        if (auto* button = qobject_cast<QPushButton*>(target))
            button->click();
        else
            OnCommand(IDOK);
        return true;
    case Qt::Key_Escape:
        OnCommand(IDCANCEL);
        return true;
    case Qt::Key_Space:
        if (event->modifiers() == Qt::AltModifier)
        {
            ShowWindowMenu(mapToGlobal(QPoint(0, 0)));
            return !m_windowMenu.empty();
        }
        return false;
    case Qt::Key_F1:
        return Dispatch(Notify::Help, m_controls.key(qobject_cast<QWidget*>(target), IDC_STATIC));
    default:
        return false;
    }
}

bool CDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event), watched))
        return true;
    return QDialog::eventFilter(watched, event);
}

void CDialog::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(event, focusWidget()))
        QDialog::keyPressEvent(event);
}

void CDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Dispatch(Notify::Size, 0);
}

void CDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Dispatch(Notify::ShowWindow, 1);
}

void CDialog::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click on the window's background, not on a control.
    if (childAt(event->pos()) == nullptr)
        ShowWindowMenu(event->globalPos());
}

void CDialog::reject()
{
    OnCommand(IDCANCEL);
}

void CDialog::closeEvent(QCloseEvent* event)
{
    // The close box is Cancel, as on the original platform.
    event->ignore();
    if (!m_bEnded)
        OnCommand(IDCANCEL);
}
