#include "app/InboxDlg.h"

#include "app/MailWatch.h"
#include "app/MainLayout.h"
#include "app/MessageColumns.h"
#include "help/AboutDlg.h"
#include "help/HtmlHelp.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/LogBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Picture.h"
#include "res/HelpIds.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <utility>

namespace
{

// The controls a login enables, and those that only make sense with a
// message selected; while disconnected, both are disabled.
constexpr int kSessionControls[] = {IDC_DISCONNECT, IDC_LIST, IDC_RESET, IDC_DETAILS, IDC_STATUS};
constexpr int kMessageControls[] = {IDC_TOP, IDC_TOPLINES, IDC_MESSAGE_ID, IDC_DELETE};
} // namespace

CInboxDlg::CInboxDlg(QWidget* parent) : CDialog(LoadDialogTemplate(IDD_INBOX_DIALOG), parent)
{
    m_hIcon.addPixmap(LoadPicture(IconResourcePath(IDR_MAINFRAME, 16)));
    m_hIcon.addPixmap(LoadPicture(IconResourcePath(IDR_MAINFRAME, 32)));

    SetDispatchTable({
        {Notify::SysCommand, kAnyId, Call(&CInboxDlg::OnSysCommand)},
        {Notify::Clicked, IDC_HELP_MAIN, Call(&CInboxDlg::OnHelpButton)},
        {Notify::Clicked, IDC_CONNECT, Call(&CInboxDlg::OnConnect)},
        {Notify::Clicked, IDC_DISCONNECT, Call(&CInboxDlg::OnDisconnect)},
        {Notify::Clicked, IDC_RULES, Call(&CInboxDlg::OnRules)},
        {Notify::Clicked, IDC_BIN, Call(&CInboxDlg::OnBin)},
        {Notify::Clicked, IDC_SENDERS, Call(&CInboxDlg::OnSenders)},
        {Notify::Timer, kAnyId, Call(&CInboxDlg::OnTimer)},
        {Notify::Clicked, IDC_LIST, Call(&CInboxDlg::OnList)},
        {Notify::Clicked, IDC_STATUS, Call(&CInboxDlg::OnStatus)},
        {Notify::Clicked, IDC_DETAILS, Call(&CInboxDlg::OnDetails)},
        {Notify::Clicked, IDC_RESET, Call(&CInboxDlg::OnReset)},
        {Notify::Clicked, IDC_TOP, Call(&CInboxDlg::OnTop)},
        {Notify::Clicked, IDC_MESSAGE_ID, Call(&CInboxDlg::OnMessageId)},
        {Notify::Clicked, IDC_DELETE, Call(&CInboxDlg::OnDelete)},
        {Notify::ItemClick, IDC_MESSAGES, Call(&CInboxDlg::OnListClick)},
        {Notify::SelChange, IDC_MESSAGES, Call(&CInboxDlg::OnListClick)},
        {Notify::ItemDblClick, IDC_MESSAGES, Call(&CInboxDlg::OnListDblClk)},
        {Notify::ColumnClick, IDC_MESSAGES, Call(&CInboxDlg::OnColumnClick)},
        {Notify::RowMenu, IDC_MESSAGES, Call(&CInboxDlg::OnRowMenu)},
        {Notify::ColumnResize, IDC_MESSAGES, Call(&CInboxDlg::OnColumnResize)},
        {Notify::ColumnFit, IDC_MESSAGES, Call(&CInboxDlg::OnColumnFit)},
        {Notify::Changed, IDC_LOG, Call(&CInboxDlg::ScrollLogToEnd)},
        {Notify::Changed, IDC_FILTER, Call(&CInboxDlg::OnFilterChange)},
        {Notify::SelChange, IDC_ACCOUNT, Call(&CInboxDlg::OnAccountChoice)},
        {Notify::Destroy, kAnyId, Call(&CInboxDlg::OnDestroy)},
        {Notify::Size, kAnyId, Call(&CInboxDlg::OnSize)},
    });
}

CInboxDlg::~CInboxDlg()
{
    OnDestroy();
    // QDialog's own destructor hides the window after this one's members
    // are gone, and the hiding lays the list out once more: it must not ask
    // the rows for their texts by then.
    if (m_list)
        m_list->SetRows(nullptr);
}

void CInboxDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Control(dx, IDC_MESSAGES, m_list);
    DDX_Control(dx, IDC_LOG, m_editLog);
    DDX_Text(dx, IDC_LOG, m_strLog);
    DDX_Text(dx, IDC_TOPLINES, m_nTopLines);
}

bool CInboxDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    const QByteArray aboutText = LoadResourceString(IDS_ABOUTBOX);
    if (!aboutText.isEmpty())
    {
        AppendWindowMenu(QString(), 0);
        AppendWindowMenu(ToDisplay(aboutText), IDM_ABOUTBOX);
    }

    setWindowIcon(m_hIcon);

    m_nTopLines = static_cast<uint32_t>(m_settings.TopLen);
    DisableConnectionControls();
    m_bExitCancelled = false;

    m_list->SetFullRowSelect(true);
    auto* filter = Item<QLineEdit>(IDC_FILTER);
    filter->setPlaceholderText(tr("Filter From, To, Subject (Ctrl+F)"));
    AddFilterClearButton();
    Item<QLabel>(IDC_FILTER_COUNT)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The line of words wraps, and shows only with something to say.
    Item<QLabel>(IDC_SAID)->setWordWrap(true);
    Item<QLabel>(IDC_SAID)->hide();

    // In the order of the images CMessageRows names.
    m_pImageList = new CImageList;
    m_pImageList->Add(QIcon(IconResourcePath(IDI_MESSAGE, 16)));
    m_pImageList->Add(QIcon(IconResourcePath(IDI_DELETED, 16)));
    m_pImageList->Add(QIcon(IconResourcePath(IDI_ATTACHMENT, 16)));
    m_list->SetImageList(m_pImageList);
    m_list->SetRows(&m_rows);
    m_list->SetSortableColumns(true);

    InsertMessageColumns(*m_list);
    m_userWidths = ReadUserWidths(m_settings.ColumnWidths);
    if (!m_strStartAccount.isEmpty())
        m_settings.SelectAccount(m_settings.FindAccount(m_strStartAccount));
    FillAccounts();

    UpdateData(false);

    // The smallest size follows from the Connect button. The window manager
    // keeps it while the user drags any edge; the resource's own size may be
    // a little below it and is kept as it is.
    const QRect button = GetItemRect(IDC_CONNECT);
    setMinimumSize(
        (MinimumMainWindowSize(button.width(), button.height()) - FrameExtra()).boundedTo(size()));

    RestoreWindowRect(m_settings.MainX, m_settings.MainY, m_settings.MainWidth,
                      m_settings.MainHeight, m_settings.MainScale);

    // A stored rule that could not be read is said, not passed over.
    if (const QStringList problems = m_inbox.RuleProblems(); !problems.isEmpty())
        QMetaObject::invokeMethod(
            this,
            [this, problems]
            { MessageBox(this, problems.join('\n'), MbIcon::Warning, MbButtons::Ok); },
            Qt::QueuedConnection);
    if (const QString notice = m_settings.LoadNotice(); !notice.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, notice] { MessageBox(this, notice, MbIcon::Warning, MbButtons::Ok); },
            Qt::QueuedConnection);

    // The keyring and the automatic login wait for others: the window is
    // on the screen first, so that Escape or closing it can end the wait.
    QMetaObject::invokeMethod(
        this, [this] { StartSession(); }, Qt::QueuedConnection);
    StartMailWatch();
    return true;
}

bool CInboxDlg::HasNoAccount() const
{
    return m_settings.AccountCount() == 1 && m_settings.Server.isEmpty() &&
           m_settings.SUser.isEmpty();
}

void CInboxDlg::StartSession()
{
    const bool secretsRead = m_inbox.ReadSavedSecrets();
    if (m_bSetUpAtFirstStart && HasNoAccount())
    {
        AskAndConnect();
        return;
    }
    if (m_settings.Auto == 0 || !m_bAutoConnect)
        return;
    if (secretsRead)
    {
        ConnectToServer();
        return;
    }
    // The saved login cannot be used as it is: the user is asked instead.
    AppendLog(tr("Mailvane does not log in automatically without it; please enter it in "
                 "Connect")
                  .toUtf8() +
              "\r\n");
    OnConnect();
}

void CInboxDlg::DisableConnectionControls()
{
    for (int id : kSessionControls)
        EnableDlgItem(id, false);
    EnableMessageControls(false);
}

void CInboxDlg::EnableMessageControls(bool enable)
{
    for (int id : kMessageControls)
        EnableDlgItem(id, enable);
}

void CInboxDlg::ConnectToServer()
{
    // A new log: the box must hear of it before the log grows again, or it
    // takes the new bytes for more of the old text.
    m_strLog.clear();
    ShowLogNow();
    Say({});
    m_bAskPasswordAgain = false;
    if (m_inbox.Connect())
    {
        EnableDlgItem(IDC_CONNECT, false);
        for (int id : kSessionControls)
            EnableDlgItem(id, true);
        ListMessages();
        if (m_inbox.IsConnected())
        {
            SetTimer(kKeepAliveTimer, m_nKeepAlivePeriodMs);
            SetTimer(kIdleTimer, kIdlePeriodMs);
        }
    }
    UpdateData(false);
    ScrollLogToEnd();
    // A refused password is typed again: Connect opens on it, once this
    // attempt is over.
    if (m_bAskPasswordAgain)
        QMetaObject::invokeMethod(
            this, [this] { AskAndConnect(ConnectFocus::Password); }, Qt::QueuedConnection);
}

void CInboxDlg::OnTimer(int id)
{
    if (id == kIdleTimer)
    {
        m_inbox.Idle();
        return;
    }
    if (id != kKeepAliveTimer)
        return;
    m_inbox.KeepAlive();
    ScrollLogToEnd();
}

void CInboxDlg::OnDisconnect()
{
    if (!m_inbox.Disconnect())
    {
        m_bExitCancelled = true;
        return;
    }
    ScrollLogToEnd();
}

void CInboxDlg::OnOK()
{
    m_bExitCancelled = false;
    OnDisconnect();
    if (!m_bExitCancelled)
    {
        UpdateData(true);
        const QRect outer = GetWindowRect();
        m_settings.MainX = outer.left();
        m_settings.MainY = outer.top();
        m_settings.MainWidth = outer.width();
        m_settings.MainHeight = outer.height();
        m_settings.MainScale = ScalePercent();
        m_settings.TopLen = static_cast<int32_t>(m_nTopLines);
        m_settings.ColumnWidths = WriteUserWidths(m_userWidths);
        // Exit goes on either way; the user learns that nothing was kept.
        if (!m_settings.SaveSettings())
            MessageBox(this, m_settings.SaveFailure(), MbIcon::Warning, MbButtons::Ok);
        CDialog::OnOK();
    }
    m_bExitCancelled = false;
}

bool CInboxDlg::PreTranslateKey(QKeyEvent* event, QObject* target)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_F5)
    {
        OnList();
        return true;
    }
    if (event->matches(QKeySequence::Find))
    {
        auto* filter = Item<QLineEdit>(IDC_FILTER);
        filter->setFocus(Qt::ShortcutFocusReason);
        filter->selectAll();
        return true;
    }
    if (target == GetDlgItem(IDC_FILTER))
        return FilterKey(event);
    if (target != m_list)
        return false;
    if (modifiers == Qt::ShiftModifier && event->key() == Qt::Key_F10)
    {
        // The row menu, as the menu key opens it.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
        QApplication::sendEvent(m_list, &menu);
        return true;
    }
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_Delete)
    {
        OnDelete();
        return true;
    }
    if (event->matches(QKeySequence::SelectAll))
    {
        // A choice of rows as deliberate as a click: the per-message
        // controls follow it.
        m_list->SelectAll();
        OnListClick();
        return true;
    }
    return false;
}

bool CInboxDlg::OnContextHelp(const CHelpInfo& info)
{
    return ShowContextHelp(info, kInboxHelpIds);
}

void CInboxDlg::OnHelpButton()
{
    ShowHtmlHelp(this, kHelpFile, HH_DISPLAY_TOC, 0);
}

void CInboxDlg::WinHelpA(uintptr_t data, unsigned command)
{
    ShowHtmlHelp(this, kHelpFile, command, data);
}

void CInboxDlg::OnSysCommand(int command)
{
    if ((command & ~0xF) == IDM_ABOUTBOX)
    {
        CAboutDlg dlg(this);
        dlg.DoModal();
    }
}

void CInboxDlg::OnDestroy()
{
    delete m_pImageList;
    m_pImageList = nullptr;
    if (m_list)
        m_list->SetImageList(nullptr);
}
