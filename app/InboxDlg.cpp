#include "app/InboxDlg.h"

#include "app/ConnectDlg.h"
#include "app/InboxApp.h"
#include "app/MainLayout.h"
#include "help/AboutDlg.h"
#include "help/HtmlHelp.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/LogBox.h"
#include "platform/ui/MessageBox.h"
#include "pop3/Pop3Session.h"
#include "res/HelpIds.h"
#include "viewer/MessageDlg.h"

#include <QElapsedTimer>
#include <utility>

namespace
{
// Details' progress in the title once it has run long enough to be
// noticed, and the first Escape as the wish to stop: no more commands go
// out, the answers asked for are read. A second Escape ends the wait.
class CDetailsProgress
{
public:
    static constexpr int kShowAfterMs = 500;
    static constexpr int kShowEveryMs = 100;

    CDetailsProgress(CDialog& window, int total) : m_window(window), m_nTotal(total)
    {
        m_clock.start();
        CInboxApp::SetEscapeHandler([this] { return !std::exchange(m_bStopping, true); });
    }
    ~CDetailsProgress() { CInboxApp::SetEscapeHandler(nullptr); }
    CDetailsProgress(const CDetailsProgress&) = delete;
    CDetailsProgress& operator=(const CDetailsProgress&) = delete;

    bool Stopping() const { return m_bStopping; }

    void Step()
    {
        ++m_nDone;
        const qint64 now = m_clock.elapsed();
        if (now < kShowAfterMs || now - m_nShownAt < kShowEveryMs)
            return;
        m_nShownAt = now;
        m_window.SetWindowText(QString("%1 - Details: %2 of %3 (%4)")
                                   .arg(kAppName)
                                   .arg(m_nDone)
                                   .arg(m_nTotal)
                                   .arg(m_bStopping ? "stopping" : "Esc stops"));
    }

private:
    CDialog& m_window;
    const int m_nTotal;
    int m_nDone = 0;
    bool m_bStopping = false;
    QElapsedTimer m_clock;
    qint64 m_nShownAt = -kShowEveryMs;
};

const QString kDeleteQuestion = "One or more messages will be deleted. Are you sure?";

// Pixels added to the widest text of a column.
constexpr int kNumberMargin = 35;
constexpr int kTextMargin = 20;

// The list view's columns, in the order of CMessageRows::Column, with their
// widths before the first listing.
struct Column
{
    const char* heading;
    int width;
};
constexpr Column kColumns[CMessageRows::kColumnCount] = {{"ID", 50}, {"Size", 60},   {"From", 0},
                                                         {"To", 0},  {"Subject", 0}, {"Sent", 0}};
constexpr int kFirstHeaderColumn = CMessageRows::kFrom;

// The controls a login enables, and those that only make sense with a
// message selected; while disconnected, both are disabled.
constexpr int kSessionControls[] = {IDC_DISCONNECT, IDC_LIST, IDC_RESET, IDC_DETAILS, IDC_STATUS};
constexpr int kMessageControls[] = {IDC_TOP, IDC_TOPLINES, IDC_MESSAGE_ID, IDC_DELETE};
} // namespace

CInboxDlg::CInboxDlg(QWidget* parent)
    : CDialog(LoadDialogTemplate(IDD_INBOX_DIALOG), parent), m_nSessionBudgetMs(CPop3Session::kDefaultBudgetMs)
{
    m_hIcon.addFile(IconResourcePath(IDR_MAINFRAME, 16), QSize(16, 16));
    m_hIcon.addFile(IconResourcePath(IDR_MAINFRAME, 32), QSize(32, 32));

    SetDispatchTable({
        {Notify::SysCommand, kAnyId, Call(&CInboxDlg::OnSysCommand)},
        {Notify::Clicked, IDC_HELP_MAIN, Call(&CInboxDlg::OnHelpButton)},
        {Notify::Clicked, IDC_CONNECT, Call(&CInboxDlg::OnConnect)},
        {Notify::Clicked, IDC_DISCONNECT, Call(&CInboxDlg::OnDisconnect)},
        {Notify::Timer, kAnyId, Call(&CInboxDlg::OnTimer)},
        {Notify::Clicked, IDC_LIST, Call(&CInboxDlg::OnList)},
        {Notify::Clicked, IDC_STATUS, Call(&CInboxDlg::OnStatus)},
        {Notify::Clicked, IDC_DETAILS, Call(&CInboxDlg::OnDetails)},
        {Notify::Clicked, IDC_RESET, Call(&CInboxDlg::OnReset)},
        {Notify::Clicked, IDC_TOP, Call(&CInboxDlg::OnTop)},
        {Notify::Clicked, IDC_MESSAGE_ID, Call(&CInboxDlg::OnMessageId)},
        {Notify::Clicked, IDC_DELETE, Call(&CInboxDlg::OnDelete)},
        {Notify::ItemClick, IDC_MESSAGES, Call(&CInboxDlg::OnListClick)},
        {Notify::ItemDblClick, IDC_MESSAGES, Call(&CInboxDlg::OnListDblClk)},
        {Notify::ColumnClick, IDC_MESSAGES, Call(&CInboxDlg::OnColumnClick)},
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

    m_bConnected = false;
    m_nTopLines = static_cast<uint32_t>(m_settings.TopLen);
    DisableConnectionControls();
    m_bDeletePending = false;
    m_bExitCancelled = false;

    m_list->SetFullRowSelect(true);

    // In the order of the images CMessageRows names.
    m_pImageList = new CImageList;
    m_pImageList->Add(QIcon(IconResourcePath(IDI_MESSAGE, 16)));
    m_pImageList->Add(QIcon(IconResourcePath(IDI_DELETED, 16)));
    m_list->SetImageList(m_pImageList);
    m_list->SetRows(&m_rows);
    m_list->SetSortableColumns(true);

    for (int i = 0; i < int(std::size(kColumns)); ++i)
        m_list->InsertColumn(i, kColumns[i].heading, kColumns[i].width);

    UpdateData(false);

    // The smallest size follows from the Connect button. The window manager
    // keeps it while the user drags any edge; the resource's own size may be
    // a little below it and is kept as it is.
    const QRect button = GetItemRect(IDC_CONNECT);
    setMinimumSize(
        (MinimumMainWindowSize(button.width(), button.height()) - FrameExtra()).boundedTo(size()));

    RestoreWindowRect(m_settings.MainX, m_settings.MainY, m_settings.MainWidth,
                      m_settings.MainHeight);

    if (m_settings.Auto != 0 && m_bAutoConnect)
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

bool CInboxDlg::StartCommand()
{
    if (!m_bConnected)
    {
        ScrollLogToEnd();
        return false;
    }
    BeginCommand();
    return true;
}

void CInboxDlg::FinishCommand(bool flush)
{
    if (flush && m_pSession)
        FlushTranscript();
    EndCommand();
    ScrollLogToEnd();
}

CMessageInfo* CInboxDlg::SelectedMessage()
{
    const int row = m_list->GetSelectedItem();
    if (row < 0)
        return nullptr;
    const auto pos = reinterpret_cast<POSITION>(m_list->GetItemData(row));
    return pos ? &m_messages.GetAt(pos) : nullptr;
}

CMessageInfo* CInboxDlg::StartMessageCommand()
{
    CMessageInfo* record = m_bConnected ? SelectedMessage() : nullptr;
    if (!record)
    {
        ScrollLogToEnd();
        return nullptr;
    }
    BeginCommand();
    return record;
}

bool CInboxDlg::Exchange(const QByteArray& command, bool multiLine)
{
    m_pSession->SendCommand(command);
    return m_pSession->ReadResponse(multiLine);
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
    dlg.m_nSecurity = m_settings.Security;
    dlg.m_strServer = m_settings.Server;
    dlg.m_bSave = m_settings.Save;
    dlg.m_bAuto = m_settings.Auto;
    if (dlg.DoModal() != IDOK)
        return;
    m_settings.SUser = dlg.m_strUser;
    m_settings.Pass = dlg.m_strPassword;
    m_settings.Port = static_cast<int32_t>(dlg.m_nPort);
    m_settings.Security = std::max(dlg.m_nSecurity, 0);
    m_settings.Server = dlg.m_strServer;
    m_settings.Save = dlg.m_bSave;
    m_settings.Auto = dlg.m_bAuto;
    ConnectToServer();
}

void CInboxDlg::ConnectToServer()
{
    BeginCommand();
    m_strLog.clear();
    OpenSession();
    if (!m_pSession->IsLoggedIn() && TrustRefusedCertificate())
        OpenSession();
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

void CInboxDlg::OpenSession()
{
    const CSecurity security{static_cast<Security>(m_settings.Security),
                             CSettings::TrustedCertificate(m_settings.Server, m_settings.Port)};
    m_pSession = std::make_unique<CPop3Session>(
        m_settings.Server, static_cast<uint32_t>(m_settings.Port), m_settings.SUser,
        m_settings.Pass, m_nSessionBudgetMs, security);
    m_strLog += m_pSession->GetTranscript();
    m_pSession->ClearTranscript();
}

bool CInboxDlg::TrustRefusedCertificate()
{
    const CPeerCertificate& peer = m_pSession->RefusedCertificate();
    if (peer.fingerprint.isEmpty())
        return false;
    // The log shows the refusal while the question is open.
    UpdateData(false);
    ScrollLogToEnd();

    const QString where = ToDisplay(m_settings.Server) + ':' + QString::number(m_settings.Port);
    QString text;
    if (m_pSession->TrustedCertificateChanged())
        text = "WARNING: the certificate of " + where +
               " has changed since you chose to trust it. Someone may be pretending to be "
               "this server.\n\n";
    else
        text = "The certificate of " + where + " cannot be trusted.\n\n";
    text += "Reason: " + ToDisplay(peer.problem) + "\nSubject: " + ToDisplay(peer.subject) +
            "\nSHA-256 fingerprint:\n" + QString::fromLatin1(peer.fingerprint) +
            "\n\nTrust this certificate for this server from now on, and connect?";
    if (MessageBox(this, text, MbIcon::Warning, MbButtons::YesNoDefaultNo) != IDYES)
        return false;
    CSettings::TrustCertificate(m_settings.Server, m_settings.Port, peer.fingerprint);
    return true;
}

void CInboxDlg::OnList()
{
    if (!StartCommand())
        return;
    RemoveAllMessages();
    ClearSort();
    Exchange("list", true);
    ParseList(m_pSession->GetTranscript(), m_messages);
    RefreshMessageList();
    FinishCommand();
}

void CInboxDlg::OnStatus()
{
    if (!StartCommand())
        return;
    Exchange("stat", false);
    FinishCommand();
}

void CInboxDlg::OnMessageId()
{
    CMessageInfo* record = StartMessageCommand();
    if (!record)
        return;
    Exchange("uidl " + QByteArray::number(record->m_nNumber), false);
    FinishCommand();
}

void CInboxDlg::OnDelete()
{
    CMessageInfo* record = StartMessageCommand();
    if (!record)
        return;
    if (Exchange("dele " + QByteArray::number(record->m_nNumber), false))
    {
        m_bDeletePending = true;
        record->MarkDeleted();
        RefreshMessageList();
    }
    FinishCommand();
}

void CInboxDlg::OnReset()
{
    if (!StartCommand())
        return;
    if (Exchange("rset", false))
    {
        m_bDeletePending = false;
        for (POSITION pos = m_messages.GetHeadPosition(); pos;)
            m_messages.GetNext(pos).ClearDeleted();
        RefreshMessageList();
    }
    FinishCommand();
}

void CInboxDlg::OnTop()
{
    CMessageInfo* record = StartMessageCommand();
    if (!record)
        return;
    // A Top lines text that the exchange refuses has had its message; the
    // last number accepted goes out.
    UpdateData(true);
    const QByteArray number = QByteArray::number(record->m_nNumber);
    const QByteArray lines = QByteArray::number(m_nTopLines);
    Exchange("top " + number + ' ' + lines, true);

    CMessageDlg dlg(this);
    dlg.m_pSettings = &m_settings;
    dlg.m_strTitle = kAppName + QByteArray(" - Top ") + lines + " lines of Message " + number;
    dlg.m_strText = m_pSession->GetTranscript();
    // While the viewer is open no exchange is under way: keep-alive ticks
    // run at once, and their flush takes the Top exchange into the log.
    const int depth = std::exchange(m_nCommandDepth, 0);
    dlg.DoModal();
    m_nCommandDepth = depth;
    FinishCommand();
}

void CInboxDlg::OnDetails()
{
    if (!StartCommand())
        return;
    std::vector<CMessageInfo*> records;
    records.reserve(m_messages.GetCount());
    for (POSITION pos = m_messages.GetHeadPosition(); pos;)
        records.push_back(&m_messages.GetNext(pos));
    const auto top = [&](int i)
    { return "top " + QByteArray::number(records[i]->m_nNumber) + " 1"; };

    CDetailsProgress progress(*this, static_cast<int>(records.size()));
    // One answer in the transcript: its headers go into the record, then
    // the exchange is dropped, unless the connection failed.
    const auto fill = [&](int i, bool positive)
    {
        if (positive)
            records[i]->ParseHeaders(m_pSession->GetTranscript());
        if (m_pSession->IsOpen())
            m_pSession->ClearTranscript();
        progress.Step();
    };
    const bool pipelined = m_pSession->CanPipeline();
    if (m_pSession->IsOpen())
        m_pSession->ClearTranscript();
    if (pipelined)
    {
        m_pSession->Pipeline(static_cast<int>(records.size()), top, fill,
                             [&] { return !progress.Stopping(); });
    }
    else
    {
        for (int i = 0; i < int(records.size()) && m_pSession->IsOpen() && !progress.Stopping();
             ++i)
            fill(i, Exchange(top(i), true));
    }
    RefreshMessageList();
    // The exchanges never reach the log; but when the connection failed,
    // the failure is told there and the window goes back to disconnected.
    FinishCommand(!m_pSession->IsOpen());
}

void CInboxDlg::OnListClick()
{
    const bool selected = m_list->GetSelectedItem() >= 0;
    for (int id : kMessageControls)
        EnableDlgItem(id, selected);
}

void CInboxDlg::OnListDblClk()
{
    OnTop();
}

void CInboxDlg::OnColumnClick(int column)
{
    // A second click on the same heading reverses the order.
    const bool ascending = m_rows.SortColumn() != column || !m_rows.SortAscending();
    m_rows.SetSortOrder(column, ascending);
    m_list->SetSortIndicator(column, ascending);
    RefreshMessageList();
}

void CInboxDlg::ClearSort()
{
    m_rows.ClearSort();
    m_list->SetSortIndicator(-1, true);
}

void CInboxDlg::OnTimer(int id)
{
    if (id != kKeepAliveTimer)
        return;
    if (m_nCommandDepth > 0)
    {
        // Never in the middle of an exchange: after the command.
        m_bKeepAliveDue = true;
        return;
    }
    if (!StartCommand())
        return;
    Exchange("noop", false);
    FinishCommand();
}

void CInboxDlg::OnDisconnect()
{
    if (m_bConnected && m_bDeletePending &&
        MessageBox(this, kDeleteQuestion, MbIcon::Question, MbButtons::YesNo) == IDNO)
    {
        m_bExitCancelled = true;
        return;
    }
    if (!StartCommand())
        return;
    Exchange("quit", false);
    FlushTranscript();
    // The session is over whatever the answer said.
    DropSession();
    FinishCommand();
}

void CInboxDlg::RemoveAllMessages()
{
    m_list->DeleteAllItems();
    m_messages.RemoveAll();
}

void CInboxDlg::DropSession()
{
    m_pSession.reset();
    RemoveAllMessages();
    ClearSort();
    m_bConnected = false;
    EnableDlgItem(IDC_CONNECT, true);
    DisableConnectionControls();
    KillTimer(kKeepAliveTimer);
    m_bKeepAliveDue = false;
    SetWindowText(kAppName);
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

    // The rows are the records themselves (m_rows); what is left to do
    // here is the widest text of each column and the total. The total is
    // summed in 64 bits: a mailbox can hold more than 2 GB.
    int64_t total = 0;
    int widths[std::size(kColumns)] = {};
    for (POSITION pos = m_messages.GetHeadPosition(); pos;)
    {
        const CMessageInfo& record = m_messages.GetNext(pos);
        if (!record.m_bDeleted)
            total += record.m_nSize;
        for (int column = 0; column < int(std::size(kColumns)); ++column)
        {
            const int width = m_list->GetStringWidth(CMessageRows::CellText(record, column));
            widths[column] = std::max(widths[column], width);
        }
    }
    m_rows.Resort();
    m_list->ShowAllItems();
    for (int column = kFirstHeaderColumn; column < int(std::size(kColumns)); ++column)
    {
        if (widths[column] > 0)
            widths[column] += kTextMargin;
    }
    m_list->SetColumnWidth(CMessageRows::kNumber, widths[CMessageRows::kNumber] + kNumberMargin);
    m_list->SetColumnWidth(CMessageRows::kSize, widths[CMessageRows::kSize] + kTextMargin);
    for (int column = kFirstHeaderColumn; column < int(std::size(kColumns)); ++column)
        m_list->SetColumnWidth(column, widths[column]);

    QByteArray unit;
    const int64_t shown = ScaleToUnit(total, unit);
    SetWindowText(QString("%1 - %2 %3").arg(kAppName).arg(shown).arg(ToDisplay(unit)));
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
