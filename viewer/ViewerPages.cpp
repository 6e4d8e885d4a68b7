/*
 * Lets the viewer's pages act as parts of their parent dialog: keys pressed in a page are answered
 * by that dialog, and a size notification refits the page's one control. Data exchange ties that
 * control to a member pointer, null until then.
 */
#include "viewer/ViewerPages.h"

#include "platform/ui/LogBox.h"
#include "platform/ui/Web.h"
#include "viewer/MessageDlg.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

namespace
{
// Pixels between a page's edge and its control.
constexpr int kPageMargin = 7;
} // namespace

bool CViewerPage::PreTranslateKey(QKeyEvent* event, QObject* /*target*/)
{
    // A page whose parent is not a CDialog claims no key.
    auto* viewer = qobject_cast<CDialog*>(parentWidget());
    if (!viewer)
        return false;
    switch (event->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        viewer->OnCommand(IDOK);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        viewer->FocusFirstControl();
        return true;
    // Arrows come here with or without Alt; the viewer's answer is returned unchanged, so one it
    // declines stays unclaimed.
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Alt and an arrow go through the list: the viewer's to take.
        if (auto* messages = qobject_cast<CMessageDlg*>(viewer))
            return messages->PreTranslateKey(event, viewer);
        return false;
    default:
        return false;
    }
}

void CViewerPage::FitControl(int id)
{
    // The margin comes off both sides: a 300 by 200 page gives a 286 by 186 control at (7, 7).
    const QRect client = GetClientRect();
    MoveItem(id, QRect(kPageMargin, kPageMargin, client.width() - 2 * kPageMargin,
                       client.height() - 2 * kPageMargin));
}

CMessageTab::CMessageTab(QWidget* parent) : CViewerPage(IDD_MESSAGE_TAB, parent)
{
    SetDispatchTable({{Notify::Size, kAnyId, [this](int) { FitControl(IDC_READER); }}});
}

bool CMessageTab::OnInitDialog()
{
    // Must come before the text is set, since m_reader is null until DoDataExchange binds it.
    CDialog::OnInitDialog();
    m_reader->setPlainText(m_strReadable);
    return true;
}

void CMessageTab::DoDataExchange(CDataExchange& dx)
{
    DDX_Control(dx, IDC_READER, m_reader);
}

CTextTab::CTextTab(QWidget* parent) : CViewerPage(IDD_TEXT_TAB, parent)
{
    SetDispatchTable({{Notify::Size, kAnyId, [this](int) { FitControl(IDC_TEXT); }}});
}

void CTextTab::DoDataExchange(CDataExchange& dx)
{
    // Both lines name the same control: one exchanges its text, the other binds the pointer.
    DDX_Text(dx, IDC_TEXT, m_strEditText);
    DDX_Control(dx, IDC_TEXT, m_editText);
}

CHtmlTab::CHtmlTab(QWidget* parent) : CViewerPage(IDD_HTML_TAB, parent)
{
    SetDispatchTable({{Notify::Size, kAnyId, [this](int) { FitControl(IDC_WEB); }}});
}

void CHtmlTab::DoDataExchange(CDataExchange& dx)
{
    DDX_Control(dx, IDC_WEB, m_web);
}
