#pragma once

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/MessageBox.h"

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <QPoint>
#include <QRect>
#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;
class QTimer;

// What a window's dispatch table can map to a handler.
enum class Notify
{
    Clicked,      // a button was clicked (the command of its number)
    Changed,      // an edit box's text changed
    ItemClick,    // a click in a list view
    ItemDblClick, // a double click in a list view
    ColumnClick,  // a click on a list view's heading; the handler gets the column
    RowMenu,      // a list view row's menu was asked for; the handler gets the row
    ColumnResize, // the user set a list view column's width; the handler gets the column
    ColumnFit,    // the user asked for a column fitted to its texts; the handler gets it
    SelChange,    // the user chose another tab of a tab control or entry of a list, or
                  // moved a list view's selection with the keys
    Timer,        // a window timer; the handler gets the timer's id
    SysCommand,   // an entry of the window menu; the handler gets its command
    ShowWindow,   // the window is being shown
    Size,         // the window's size changed
    Destroy,      // the window is going away
};

// A help request, as F1 raises it: for a control or for an entry of the
// window menu.
inline constexpr int HELPINFO_WINDOW = 1;
inline constexpr int HELPINFO_MENUITEM = 2;
struct CHelpInfo
{
    int iContextType;     // HELPINFO_WINDOW or HELPINFO_MENUITEM
    int iCtrlId;          // the control's number, or the menu entry's command
    QWidget* hItemHandle; // the control, or the menu
};

// One line of a window's dispatch table: for (notification, control number),
// call the handler with the number (or the timer id or command).
struct DispatchEntry
{
    Notify notify;
    int id; // kAnyId matches every id
    std::function<void(int)> handler;
};
inline constexpr int kAnyId = -0x7fffffff;

// A window built from a dialog template: its controls are made from the
// template's data and found by their numbers. It gives every window the
// same life: DoModal, OnInitDialog, OnOK and OnCancel, Enter and Escape,
// data exchange, window timers, the wait cursor and one dispatch table.
class CDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CDialog(const DialogTemplate& dialog, QWidget* parent = nullptr);
    ~CDialog() override;

    int DoModal();
    // Initialises the window without a modal loop of its own, for windows
    // that run inside someone else's loop (a dialog's pages, and tests), and
    // shows it unless told not to.
    void Create(bool show = true);
    // Whether Create or DoModal has made the window.
    bool IsCreated() const { return m_bInitDone; }
    bool UpdateData(bool saveAndValidate = true);

    QWidget* GetDlgItem(int id) const { return m_controls.value(id); }
    // The number a control was made with (IDC_STATIC included); 0 for a
    // widget that is no dialog control.
    static int GetDlgCtrlID(const QWidget* control);
    template <typename T> T* Item(int id) const { return qobject_cast<T*>(GetDlgItem(id)); }
    void EnableDlgItem(int id, bool enable);
    bool IsDlgItemEnabled(int id) const;
    void SetWindowText(const QString& text) { setWindowTitle(text); }
    QString GetWindowText() const { return windowTitle(); }

    void SetTimer(int id, int periodMs);
    void KillTimer(int id);
    bool HasTimer(int id) const;

    static void BeginWaitCursor();
    static void EndWaitCursor();

    // Geometry in pixels: the client rectangle (from 0,0), the outer window
    // rectangle in screen coordinates and moving it.
    QRect GetClientRect() const { return rect(); }
    QRect GetWindowRect();
    void SetWindowRect(const QRect& outer);
    // Puts the window at a stored outer rectangle, when that is usable now:
    // both sizes positive and the rectangle at least partly on one of the
    // screens, its size clamped to that screen. False, and the window left
    // as it is, otherwise. A rectangle stored at another scale factor
    // (scalePercent, 0: not known) goes wholly onto its screen: its numbers
    // meant other pixels. Under a window manager the frame is known only
    // once the window is shown: the rectangle is put right again then, so
    // that what is stored is what is restored.
    bool RestoreWindowRect(int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t scalePercent = 0);
    // The scale factor of the window's screen, in percent, as stored with
    // a placement.
    int32_t ScalePercent() const;
    // The window's frame, and what it adds to the client area's size.
    QMargins FrameMargins();
    QSize FrameExtra();
    // A control's rectangle in the client coordinates of its dialog.
    QRect GetItemRect(int id) const;
    void MoveItem(int id, const QRect& rect);
    void MoveItemTo(int id, const QPoint& topLeft);
    // A fixed-size dialog grows (or shrinks) by dy below the line at y: the
    // controls below it move with its bottom edge.
    void GrowBelow(int y, int dy);
    // A label of many words gets the height its text needs, the dialog
    // growing below it so that nothing is cut.
    void FitLabelHeight(int id);

    // Dialog units of this dialog's font to pixels.
    QRect MapDialogRect(int x, int y, int cx, int cy) const;

    // Runs an entry of the dispatch table, if there is one, with the id or,
    // when given, with arg.
    bool Dispatch(Notify notify, int id);
    bool Dispatch(Notify notify, int id, int arg);

    // Help that the framework asks for in the old WinHelp form.
    virtual void WinHelpA(uintptr_t /*data*/, unsigned /*command*/) {}

    // Sends a command as its button would (IDOK and IDCANCEL included).
    void OnCommand(int id);

    // Gives the focus to the first control that takes it, in template order.
    void FocusFirstControl();

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(CDataExchange&) {}
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);
    // A window's first look at a key pressed in it or in one of its
    // controls (target), before Enter, Escape and the others do their usual
    // work; true when it took the key.
    virtual bool PreTranslateKey(QKeyEvent* /*event*/, QObject* /*target*/) { return false; }
    // A help request for a control of this window or an entry of its
    // window menu. A page without a handler of its own passes it to the
    // window it lies in; a window without one takes no notice (false).
    virtual bool OnContextHelp(const CHelpInfo& info);

    // The window's dispatch table, in one place.
    void SetDispatchTable(std::vector<DispatchEntry> table) { m_dispatch = std::move(table); }
    // A handler for the table that ignores the id.
    template <typename D> std::function<void(int)> Call(void (D::*handler)())
    {
        D* self = static_cast<D*>(this);
        return [self, handler](int) { (self->*handler)(); };
    }
    template <typename D> std::function<void(int)> Call(void (D::*handler)(int))
    {
        D* self = static_cast<D*>(this);
        return [self, handler](int id) { (self->*handler)(id); };
    }

    // The entries of the window menu (Alt+Space, right click on the
    // background): text and command; an empty text is a separator.
    void AppendWindowMenu(const QString& text, int command);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Font, caption, frame, controls and size from the template.
    void BuildFromTemplate(const DialogTemplate& dialog);
    void CreateControls(const DialogTemplate& dialog);
    // Each label becomes the buddy and the accessible name of its field.
    void TieLabelsToFields();
    // Gives a label or check box whose text (in the user's language, which
    // may be longer than the template's) does not fit the room it needs.
    void FitTexts(const DialogTemplate& dialog);
    // OnInitDialog runs once, before the window is first shown.
    void InitOnce();
    // target: the control the key went to.
    bool HandleKey(QKeyEvent* event, QObject* target);
    void ShowWindowMenu(const QPoint& globalPos);
    // The restored rectangle again, once the window manager has framed the
    // window (or has had its chance to).
    void PlaceWhenFramed(int triesLeft);

    QHash<int, QWidget*> m_controls;
    std::vector<QWidget*> m_tabOrder;
    QHash<int, QTimer*> m_timers;
    std::vector<DispatchEntry> m_dispatch;
    std::vector<std::pair<QString, int>> m_windowMenu;
    QSize m_baseUnits;
    bool m_bInitDone = false;
    std::optional<QRect> m_pendingOuter; // restored before the frame was known
    bool m_bEnded = false;
};

// Attaches a member to the control of that number, once.
template <typename T> void DDX_Control(CDataExchange& dx, int id, T*& control)
{
    if (!control)
        control = dx.m_pDlg->template Item<T>(id);
}
