#include "InboxDlg.h"

#include "AboutDlg.h"
#include "ConnectDlg.h"
#include "Controls.h"
#include "MainLayout.h"
#include "Pop3Session.h"

#include <QLineEdit>
#include <QPushButton>

namespace
{
const QString kAppTitle = "Mailvane";
const QString kDeleteQuestion = "One or more messages will be deleted. Are you sure?";

// Pixels added to the widest text of a column.
constexpr int kNumberMargin = 35;
constexpr int kTextMargin = 20;

constexpr int kImageMessage = 0;
constexpr int kImageDeleted = 1;

struct Column
{
    const char* heading;
    int width;
};
constexpr Column kColumns[] = {{"ID", 50}, {"Size", 60},   {"From", 0},
                               {"To", 0},  {"Subject", 0}, {"Sent", 0}};
constexpr int kFirstHeaderColumn = 2;

// The controls a login enables, and those that only make sense with a
// message selected; while disconnected, both are disabled.
constexpr int kSessionControls[] = {IDC_DISCONNECT, IDC_LIST, IDC_RESET, IDC_DETAILS, IDC_STATUS};
constexpr int kMessageControls[] = {IDC_TOP, IDC_TOPLINES, IDC_MESSAGE_ID, IDC_DELETE};
} // namespace

CInboxDlg::CInboxDlg(QWidget* parent)
    : CDialog(IDD_INBOX_DIALOG, parent), m_nSessionBudgetMs(CPop3Session::kDefaultBudgetMs)
{
    m_hIcon.addFile(IconResourcePath(IDR_MAINFRAME, 16), QSize(16, 16));
    m_hIcon.addFile(IconResourcePath(IDR_MAINFRAME, 32), QSize(32, 32));

    SetDispatchTable({
        {Notify::SysCommand, kAnyId, Call(&CInboxDlg::OnSysCommand)},
        {Notify::Clicked, IDC_CONNECT, Call(&CInboxDlg::OnConnect)},
        {Notify::Clicked, IDC_DISCONNECT, Call(&CInboxDlg::OnDisconnect)},
        {Notify::Timer, kAnyId, Call(&CInboxDlg::OnTimer)},
        {Notify::Clicked, IDC_LIST, Call(&CInboxDlg::OnList)},
        {Notify::Changed, IDC_LOG, Call(&CInboxDlg::ScrollLogToEnd)},
        {Notify::Destroy, kAnyId, Call(&CInboxDlg::OnDestroy)},
        {Notify::Size, kAnyId, Call(&CInboxDlg::OnSize)},
    });
}

CInboxDlg::~CInboxDlg()
{
    OnDestroy();
}

void CInboxDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Control(dx, IDC_MESSAGES, m_list);
    DDX_Control(dx, IDC_STATUS, m_btnStatus);
    DDX_Control(dx, IDC_DETAILS, m_btnDetails);
    DDX_Control(dx, IDC_RESET, m_btnReset);
    DDX_Control(dx, IDC_MESSAGE_ID, m_btnMessageId);
    DDX_Control(dx, IDC_DELETE, m_btnDelete);
    DDX_Control(dx, IDC_TOP, m_btnTop);
    DDX_Control(dx, IDC_TOPLINES, m_editTopLines);
    DDX_Control(dx, IDC_LIST, m_btnList);
    DDX_Control(dx, IDC_LOG, m_editLog);
    DDX_Control(dx, IDC_CONNECT, m_btnConnect);
    DDX_Control(dx, IDC_DISCONNECT, m_btnDisconnect);
    DDX_Text(dx, IDC_LOG, m_strLog);
    DDX_Text(dx, IDC_TOPLINES, m_nTopLines);
    DDX_Control(dx, IDC_HELP_MAIN, m_btnHelp);
    DDX_Control(dx, IDOK, m_btnExit);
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

    m_bConnected = false;
    m_nTopLines = static_cast<uint32_t>(m_settings.TopLen);
    DisableConnectionControls();
    m_bDeletePending = false;
    m_bExitCancelled = false;

    m_list->SetFullRowSelect(true);

    m_pImageList = new CImageList;
    m_pImageList->Add(QIcon(IconResourcePath(IDI_MESSAGE, 16)));
    m_pImageList->Add(QIcon(IconResourcePath(IDI_DELETED, 16)));
    m_list->SetImageList(m_pImageList);

    for (int i = 0; i < int(std::size(kColumns)); ++i)
        m_list->InsertColumn(i, kColumns[i].heading, kColumns[i].width);

    UpdateData(false);

    // The smallest size follows from the Connect button. The window manager
    // keeps it while the user drags any edge; the resource's own size may be
    // a little below it and is kept as it is.
    const QRect button = GetItemRect(IDC_CONNECT);
    setMinimumSize(
        (MinimumMainWindowSize(button.width(), button.height()) - FrameExtra()).boundedTo(size()));

    if (m_settings.MainWidth != 0 && m_settings.MainHeight != 0)
        SetWindowRect(
            QRect(m_settings.MainX, m_settings.MainY, m_settings.MainWidth, m_settings.MainHeight));

    if (m_settings.Auto != 0)
        ConnectToServer();
    return true;
}

void CInboxDlg::DisableConnectionControls()
{
    for (int id : kSessionControls)
        EnableDlgItem(id, false);
    for (int id : kMessageControls)
        EnableDlgItem(id, false);
}

void CInboxDlg::BeginCommand()
{
    BeginWaitCursor();
    ++m_nCommandDepth;
}

void CInboxDlg::EndCommand()
{
    EndWaitCursor();
    if (--m_nCommandDepth == 0 && m_bKeepAliveDue)
    {
        m_bKeepAliveDue = false;
        OnTimer(kKeepAliveTimer);
    }
}

void CInboxDlg::OnConnect()
{
    CConnectDlg dlg(this);
    dlg.m_strUser = m_settings.SUser;
    dlg.m_strPassword = m_settings.Pass;
    dlg.m_nPort = static_cast<uint32_t>(m_settings.Port);
    dlg.m_strServer = m_settings.Server;
    dlg.m_bSave = m_settings.Save;
    dlg.m_bAuto = m_settings.Auto;
    if (dlg.DoModal() != IDOK)
        return;
    m_settings.SUser = dlg.m_strUser;
    m_settings.Pass = dlg.m_strPassword;
    m_settings.Port = static_cast<int32_t>(dlg.m_nPort);
    m_settings.Server = dlg.m_strServer;
    m_settings.Save = dlg.m_bSave;
    m_settings.Auto = dlg.m_bAuto;
    ConnectToServer();
}

void CInboxDlg::ConnectToServer()
{
    BeginCommand();
    m_strLog.clear();
    m_pSession =
        std::make_unique<CPop3Session>(m_settings.Server, static_cast<uint32_t>(m_settings.Port),
                                       m_settings.SUser, m_settings.Pass, m_nSessionBudgetMs);
    m_strLog += m_pSession->GetTranscript();
    m_pSession->ClearTranscript();
    if (m_settings.Save == 0)
        m_settings.Pass.clear();

    if (m_pSession->IsLoggedIn())
    {
        m_bConnected = true;
        EnableDlgItem(IDC_CONNECT, false);
        for (int id : kSessionControls)
            EnableDlgItem(id, true);
        m_bDeletePending = false;
        OnList();
        if (m_bConnected)
            SetTimer(kKeepAliveTimer, m_nKeepAlivePeriodMs);
    }
    else
    {
        m_pSession.reset();
        m_bConnected = false;
    }
    UpdateData(false);
    EndCommand();
    ScrollLogToEnd();
}

void CInboxDlg::OnList()
{
    if (!m_bConnected)
    {
        ScrollLogToEnd();
        return;
    }
    BeginCommand();
    m_messages.RemoveAll();
    m_pSession->SendCommand("list");
    m_pSession->ReadResponse(true);
    ParseList(m_pSession->GetTranscript(), m_messages);
    RefreshMessageList();
    FlushTranscript();
    EndCommand();
    ScrollLogToEnd();
}

void CInboxDlg::OnTimer(int id)
{
    if (id == kKeepAliveTimer)
    {
        if (m_nCommandDepth > 0)
        {
            // Never in the middle of an exchange: after the command.
            m_bKeepAliveDue = true;
            return;
        }
        if (m_bConnected)
        {
            BeginCommand();
            m_pSession->SendCommand("noop");
            m_pSession->ReadResponse(false);
            FlushTranscript();
            EndCommand();
        }
        ScrollLogToEnd();
    }
}

void CInboxDlg::OnDisconnect()
{
    if (!m_bConnected)
    {
        ScrollLogToEnd();
        return;
    }
    if (m_bDeletePending &&
        MessageBox(this, kDeleteQuestion, kAppTitle, MbIcon::Question, MbButtons::YesNo) == IDNO)
    {
        m_bExitCancelled = true;
        return;
    }
    BeginCommand();
    m_pSession->SendCommand("quit");
    m_pSession->ReadResponse(false);
    FlushTranscript();
    DropSession();
    EndCommand();
    ScrollLogToEnd();
}

void CInboxDlg::DropSession()
{
    m_pSession.reset();
    m_list->DeleteAllItems();
    m_messages.RemoveAll();
    m_bConnected = false;
    EnableDlgItem(IDC_CONNECT, true);
    DisableConnectionControls();
    KillTimer(kKeepAliveTimer);
    m_bKeepAliveDue = false;
    SetWindowText(kAppTitle);
    for (int column = kFirstHeaderColumn; column < int(std::size(kColumns)); ++column)
        m_list->SetColumnWidth(column, 0);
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
        m_settings.TopLen = static_cast<int32_t>(m_nTopLines);
        m_settings.SaveSettings();
        CDialog::OnOK();
    }
    m_bExitCancelled = false;
}

void CInboxDlg::ScrollLogToEnd()
{
    if (m_editLog)
        m_editLog->ScrollLines(m_editLog->GetLineCount());
}

void CInboxDlg::FlushTranscript()
{
    m_strLog += m_pSession->GetTranscript();
    m_pSession->ClearTranscript();
    UpdateData(false);
    // A session that the connection's failure closed is of no more use:
    // back to the disconnected state, so that Connect works again.
    if (!m_pSession->IsOpen())
        DropSession();
}

void CInboxDlg::RefreshMessageList()
{
    m_list->DeleteAllItems();
    for (int id : kMessageControls)
        EnableDlgItem(id, false);

    // The total is summed in 64 bits: a mailbox can hold more than 2 GB.
    int64_t total = 0;
    int widths[std::size(kColumns)] = {};
    const auto widen = [&](int column, const QString& text)
    { widths[column] = std::max(widths[column], m_list->GetStringWidth(text)); };
    for (POSITION pos = m_messages.GetHeadPosition(); pos;)
    {
        const POSITION here = pos;
        const CMessageInfo& record = m_messages.GetNext(pos);
        const QString number = QString::number(record.m_nNumber);
        widen(0, number);
        const int row = m_list->InsertItem(record.m_nNumber, number,
                                           record.m_bDeleted ? kImageDeleted : kImageMessage,
                                           reinterpret_cast<quintptr>(here));
        if (!record.m_bDeleted)
            total += record.m_nSize;
        const QString size =
            QString::number(record.m_nDisplaySize) + ' ' + ToDisplay(record.m_strUnit);
        m_list->SetItemText(row, 1, size);
        widen(1, size);
        const QByteArray* headers[] = {&record.m_strFrom, &record.m_strTo, &record.m_strSubject,
                                       &record.m_strDate};
        for (int i = 0; i < 4; ++i)
        {
            const QString text = ToDisplay(*headers[i]);
            m_list->SetItemText(row, kFirstHeaderColumn + i, text);
            widen(kFirstHeaderColumn + i, text);
        }
    }
    for (int column = kFirstHeaderColumn; column < int(std::size(kColumns)); ++column)
    {
        if (widths[column] > 0)
            widths[column] += kTextMargin;
    }
    m_list->SetColumnWidth(0, widths[0] + kNumberMargin);
    m_list->SetColumnWidth(1, widths[1] + kTextMargin);
    for (int column = kFirstHeaderColumn; column < int(std::size(kColumns)); ++column)
        m_list->SetColumnWidth(column, widths[column]);

    QByteArray unit;
    const int64_t shown = ScaleToUnit(total, unit);
    SetWindowText(QString("Mailvane - %1 %2").arg(shown).arg(ToDisplay(unit)));
}

void CInboxDlg::OnSysCommand(int command)
{
    if ((command & ~0xF) == IDM_ABOUTBOX)
    {
        CAboutDlg dlg(this);
        dlg.DoModal();
    }
}

void CInboxDlg::OnSize()
{
    if (!m_list)
        return;
    const QRect client = GetClientRect();
    const QRect button = GetItemRect(IDC_CONNECT);
    const MainLayout layout = ComputeMainLayout(client.width(), client.height(), button.width(),
                                                button.height(), GetItemRect(IDC_TOPLINES).width());
    MoveItem(IDC_MESSAGES, layout.list);
    MoveItem(IDC_LOG, layout.log);
    MoveItemTo(IDC_CONNECT, layout.connect);
    MoveItemTo(IDC_STATUS, layout.status);
    MoveItemTo(IDC_LIST, layout.listButton);
    MoveItemTo(IDC_DETAILS, layout.details);
    MoveItemTo(IDC_RESET, layout.reset);
    MoveItemTo(IDC_TOP, layout.top);
    MoveItemTo(IDC_TOPLINES, layout.topLines);
    MoveItemTo(IDC_MESSAGE_ID, layout.messageId);
    MoveItemTo(IDC_DELETE, layout.deleteButton);
    MoveItemTo(IDC_DISCONNECT, layout.disconnect);
    MoveItemTo(IDOK, layout.exit);
    MoveItemTo(IDC_HELP_MAIN, layout.help);
    update();
}

void CInboxDlg::OnDestroy()
{
    delete m_pImageList;
    m_pImageList = nullptr;
    if (m_list)
        m_list->SetImageList(nullptr);
}
