/*
 * Shows one message on three pages, as readable text, as the server's raw text and as HTML, and
 * steps to other messages when it has a source. The caller sets the title, text and settings
 * first; OnInitDialog makes and fills the pages, and the first showing creates their windows.
 * Stepping and deleting both go through Show, which puts the new message into the same pages. HTML
 * goes through a temporary file, written when that page is chosen and removed when another message
 * comes or the viewer ends.
 */
#include "viewer/MessageDlg.h"

#include "help/HtmlHelp.h"
#include "platform/TempFile.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/Web.h"
#include "res/HelpIds.h"
#include "settings/Settings.h"
#include "viewer/HtmlWarn.h"
#include "viewer/ViewerPages.h"
#include "viewer/ViewerText.h"

#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace
{
// Pixels around the tab control and the OK button.
constexpr int kMargin = 7;
} // namespace

CMessageDlg::CMessageDlg(QWidget* parent) : CDialog(LoadDialogTemplate(IDD_MESSAGE), parent)
{
    SetDispatchTable({
        {Notify::SelChange, IDC_TAB, Call(&CMessageDlg::ShowSelectedPage)},
        {Notify::Destroy, kAnyId, Call(&CMessageDlg::OnDestroy)},
        {Notify::ShowWindow, kAnyId, Call(&CMessageDlg::OnShowWindow)},
        {Notify::Size, kAnyId, Call(&CMessageDlg::OnSize)},
        {Notify::Clicked, IDOK, Call(&CMessageDlg::OnOkClicked)},
        {Notify::Clicked, IDC_VIEW_PREV, Call(&CMessageDlg::OnPrevious)},
        {Notify::Clicked, IDC_VIEW_NEXT, Call(&CMessageDlg::OnNext)},
        {Notify::Clicked, IDC_VIEW_DELETE, Call(&CMessageDlg::OnDeleteShown)},
    });
}

CMessageDlg::~CMessageDlg()
{
    // A viewer that never ran modally (tests make them with Create) still
    // takes its file with it.
    OnDestroy();
}

void CMessageDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Control(dx, IDC_TAB, m_tabCtrl);
    DDX_Control(dx, IDOK, m_btnOK);
}

bool CMessageDlg::OnInitDialog()
{
    // First, because it binds m_tabCtrl and m_btnOK, which the lines below use.
    CDialog::OnInitDialog();
    SetWindowText(ToDisplay(m_strTitle));

    m_pHtmlTab = std::make_unique<CHtmlTab>(this);
    m_pTextTab = std::make_unique<CTextTab>(this);
    m_pMessageTab = std::make_unique<CMessageTab>(this);
    // Made with the viewer, the pages are hidden until their windows are.
    m_pHtmlTab->hide();
    m_pTextTab->hide();
    m_pMessageTab->hide();

    FillPages();
    // Without a source there is nothing to step through or delete from.
    for (const int id : {IDC_VIEW_PREV, IDC_VIEW_NEXT, IDC_VIEW_DELETE})
        GetDlgItem(id)->setVisible(m_pSource != nullptr);
    EnableSteps();

    m_tabCtrl->InsertItem(kMessagePage, tr("Message"));
    m_tabCtrl->InsertItem(kTextPage, tr("Text"));
    m_tabCtrl->InsertItem(kHtmlPage, tr("HTML"));
    // A screen reader names each page as its tab does.
    m_pMessageTab->setAccessibleName(tr("Message"));
    m_pTextTab->setAccessibleName(tr("Text"));
    m_pHtmlTab->setAccessibleName(tr("HTML"));
    m_tabCtrl->SetCurSel(kMessagePage);

    // The smallest outer size follows from the OK button.
    const QSize button = m_btnOK->size();
    // With a button of 75 by 23 the outer size is at least 239 by 205; the frame is taken off
    // because setMinimumSize counts without it.
    setMinimumSize(QSize(3 * button.width() + 2 * kMargin, 8 * button.height() + 3 * kMargin) -
                   FrameExtra());

    if (m_pSettings &&
        RestoreWindowRect(m_pSettings->MsgX, m_pSettings->MsgY, m_pSettings->MsgWidth,
                          m_pSettings->MsgHeight, m_pSettings->MsgScale))
        raise();
    return true;
}

// Call it once for each new m_strText. The trimming cuts through the second line end, so a second
// call would take two header lines off the message.
void CMessageDlg::FillPages()
{
    // Read before the text is trimmed below, since MessageOfTopAnswer is given the whole answer. A
    // preview that came with the message is used as it is.
    if (!m_preview)
        m_preview = ReadMessagePreview(MessageOfTopAnswer(m_strText), false);
    m_pMessageTab->m_strReadable =
        (m_strNote.isEmpty() ? QString() : m_strNote + "\n\n") + ReadableMessage(*m_preview);
    m_strText = TrimTopText(m_strText);
    m_pTextTab->m_strEditText = m_strText;
}

void CMessageDlg::EnableSteps()
{
    if (!m_pSource)
        return;
    EnableDlgItem(IDC_VIEW_PREV, m_pSource->HasStep(-1));
    EnableDlgItem(IDC_VIEW_NEXT, m_pSource->HasStep(1));
}

void CMessageDlg::Load(const CViewedMessage& shown)
{
    m_strTitle = shown.title;
    m_strText = shown.text;
    // May be empty; FillPages then reads one from the text.
    m_preview = shown.preview;
    m_strNote = shown.note;
}

void CMessageDlg::Show(const CViewedMessage& shown)
{
    Load(shown);
    SetWindowText(ToDisplay(m_strTitle));
    FillPages();
    // Before the first showing the pages have no windows yet, and filling their members is enough.
    if (m_pMessageTab->IsCreated())
        m_pMessageTab->m_reader->setPlainText(m_pMessageTab->m_strReadable);
    if (m_pTextTab->IsCreated())
        m_pTextTab->UpdateData(false);
    // The HTML page is another message's now: made again when asked for.
    if (!m_strTempFile.isEmpty())
    {
        QFile::remove(m_strTempFile);
        m_strTempFile.clear();
    }
    // The page still holds the previous message. Going back to the message page means the next
    // choice of HTML finds no file and writes a new one.
    if (m_nShownPage == kHtmlPage)
    {
        m_tabCtrl->SetCurSel(kMessagePage);
        ShowSelectedPage();
    }
    EnableSteps();
}

// A step of -1 is the previous message, 1 the next.
void CMessageDlg::GoTo(int step)
{
    if (!m_pSource || !m_pSource->HasStep(step))
        return;
    CViewedMessage shown;
    if (m_pSource->Step(step, shown))
        Show(shown);
    else
        EnableSteps();
}

void CMessageDlg::OnDeleteShown()
{
    if (!m_pSource)
        return;
    CViewedMessage shown;
    // On false the viewer closes as with OK, which also stores its place.
    if (m_pSource->DeleteAndStep(shown))
        Show(shown);
    else
        OnOkClicked(); // nothing left to show
}

bool CMessageDlg::PreTranslateKey(QKeyEvent* event, QObject* /*target*/)
{
    // Alt alone: with Shift or Ctrl as well, the key goes on to the page.
    if (!m_pSource || event->modifiers() != Qt::AltModifier)
        return false;
    switch (event->key())
    {
    case Qt::Key_Left:
    case Qt::Key_Up:
        GoTo(-1);
        // Taken even at the first message, where GoTo does nothing.
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        GoTo(1);
        return true;
    default:
        return false;
    }
}

void CMessageDlg::OnShowWindow()
{
    // Later showings find the pages created, and leave the focus where it is.
    const bool first = !m_pMessageTab->IsCreated();
    if (first)
    {
        m_pMessageTab->Create(false);
        if (!m_pTextTab->IsCreated())
            m_pTextTab->Create(false);
        if (!m_pHtmlTab->IsCreated())
            m_pHtmlTab->Create(false);
    }
    LayoutControls();
    ShowSelectedPage();
    // The message is there to be read: its text has the focus, so that the
    // keys scroll, select and copy it at once.
    if (first && m_tabCtrl->GetCurSel() == kMessagePage)
        m_pMessageTab->m_reader->setFocus(Qt::OtherFocusReason);
}

void CMessageDlg::OnSize()
{
    LayoutControls();
}

void CMessageDlg::LayoutControls()
{
    // A size change can arrive before the controls are bound.
    if (!m_tabCtrl || !m_btnOK)
        return;
    const QRect client = GetClientRect();
    const QSize button = m_btnOK->size();
    // In a client area of 500 by 400 with a button of 75 by 23, the tab control is 486 by 356 and
    // ends at 363; the buttons start at 370, one margin below.
    m_tabCtrl->setGeometry(kMargin, kMargin, client.width() - 2 * kMargin,
                           client.height() - button.height() - 3 * kMargin);
    const int bottom = client.height() - button.height() - kMargin;
    m_btnOK->move(client.width() / 2 - button.width() / 2, bottom);
    MoveItemTo(IDC_VIEW_PREV, {kMargin, bottom});
    MoveItemTo(IDC_VIEW_NEXT, {2 * kMargin + button.width(), bottom});
    MoveItemTo(IDC_VIEW_DELETE, {client.width() - kMargin - button.width(), bottom});
    // The pages are children of the dialog, not of the tab control, so the rectangle is moved into
    // the dialog's coordinates.
    const QRect page = m_tabCtrl->GetDisplayRect().translated(m_tabCtrl->pos());
    for (CViewerPage* tab : std::initializer_list<CViewerPage*>{m_pHtmlTab.get(), m_pTextTab.get(),
                                                                m_pMessageTab.get()})
    {
        if (tab && tab->IsCreated())
            tab->setGeometry(page);
    }
}

void CMessageDlg::ShowSelectedPage()
{
    const int selected = m_tabCtrl->GetCurSel();
    // m_nShownPage is set only after this test, so it still names the page to go back to.
    if (selected == kHtmlPage && !PrepareHtmlPage())
    {
        // Declined: back to the page that was showing.
        m_tabCtrl->SetCurSel(m_nShownPage);
        return;
    }
    // Any other index, such as no selection, counts as the message page.
    m_nShownPage = selected == kHtmlPage || selected == kTextPage ? selected : kMessagePage;
    const std::pair<CViewerPage*, Page> pages[] = {{m_pMessageTab.get(), kMessagePage},
                                                   {m_pTextTab.get(), kTextPage},
                                                   {m_pHtmlTab.get(), kHtmlPage}};
    // The page that goes first, then the one that comes.
    for (const auto& [page, index] : pages)
    {
        if (index != m_nShownPage)
            page->hide();
    }
    for (const auto& [page, index] : pages)
    {
        if (index == m_nShownPage)
            page->show();
    }
}

// False only when the warning was declined. A failed write is reported in a box and still gives
// true.
bool CMessageDlg::PrepareHtmlPage()
{
    if (m_pSettings->SupressHtmlWarning != 1)
    {
        CHtmlWarn warn(this);
        warn.m_bDontShowAgain = 0;
        const int result = warn.DoModal();
        // Cancel reads nothing back, so it always means "ask again".
        m_pSettings->SupressHtmlWarning = warn.m_bDontShowAgain;
        if (result != IDOK)
            return false;
    }
    // A name here means that this message's page has been written already, so choosing the tab
    // again costs nothing.
    if (m_strTempFile.isEmpty())
    {
        BeginWaitCursor();
        if (WriteHtmlFile() && m_pHtmlTab->IsCreated())
            m_pHtmlTab->m_web->Navigate(m_strTempFile);
        EndWaitCursor();
    }
    return true;
}

bool CMessageDlg::WriteHtmlFile()
{
    QString error;
    // Needs FillPages to have run, for the preview and the trimmed text.
    if (WriteNewTempFile(kTempPrefix, HtmlPageContent(*m_preview, m_strText), m_strTempFile, error))
        return true;
    MessageBox(this, tr("The HTML view could not be prepared: %1").arg(error), MbIcon::Error,
               MbButtons::Ok);
    return false;
}

void CMessageDlg::OnOkClicked()
{
    // The outer rectangle and the scale it was measured at, which OnInitDialog hands to
    // RestoreWindowRect next time.
    const QRect outer = GetWindowRect();
    m_pSettings->MsgX = outer.left();
    m_pSettings->MsgY = outer.top();
    m_pSettings->MsgHeight = outer.height();
    m_pSettings->MsgWidth = outer.width();
    m_pSettings->MsgScale = ScalePercent();
    // A failed save gives a warning, but the viewer closes all the same.
    if (!m_pSettings->SaveSettings())
        MessageBox(this, m_pSettings->SaveFailure(), MbIcon::Warning, MbButtons::Ok);
    CDialog::OnOK();
}

void CMessageDlg::OnDestroy()
{
    // Runs on the window's end and again from the destructor; the second time the name is empty
    // and the pages are null, so nothing happens.
    if (!m_strTempFile.isEmpty())
    {
        QFile::remove(m_strTempFile);
        m_strTempFile.clear();
    }
    m_pHtmlTab.reset();
    m_pTextTab.reset();
    m_pMessageTab.reset();
}

bool CMessageDlg::OnContextHelp(const CHelpInfo& info)
{
    return ShowContextHelp(info, kMessageHelpIds);
}
