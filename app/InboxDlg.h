#pragma once

#include "app/MessageColumns.h"
#include "app/MessageRows.h"
#include "inbox/Inbox.h"
#include "inbox/MailboxController.h"
#include "mailbox/MessageList.h"
#include "platform/ui/Dialog.h"
#include "res/Resources.h"
#include "settings/Settings.h"
#include "viewer/MessageDlg.h"

#include <QIcon>
#include <memory>

class CConnectDlg;
class CImageList;
class CListCtrl;
class CLogBox;
class CMailWatch;
class QTimer;
class QUrl;

// The main window: the message list, the log box with the transcript and
// the column of command buttons. Its settings, records and inbox are its
// controller's, which decides what the window would otherwise; the window
// shows it and answers its questions.
class CInboxDlg : public CDialog, private IInboxHost, private IViewerSource
{
    Q_OBJECT

public:
    static constexpr int kKeepAliveTimer = 0;
    static constexpr int kKeepAlivePeriodMs = 540000;
    // Between commands, how often the session is asked whether the server
    // told of news (and waits for more where it can).
    static constexpr int kIdleTimer = 1;
    static constexpr int kIdlePeriodMs = 2000;
    // How long a command waits before the window says what it waits for.
    static constexpr int kWaitNoticeMs = 400;

    explicit CInboxDlg(QWidget* parent = nullptr);
    ~CInboxDlg() override;

    // For tests, which cannot wait minutes.
    void SetKeepAlivePeriod(int ms) { m_nKeepAlivePeriodMs = ms; }
    void SetSessionBudget(int ms) { m_inbox.SetBudget(ms); }
    // Whether "Login automatically" may connect at start (for a check run).
    void SetAutoConnect(bool allowed) { m_bAutoConnect = allowed; }
    // The account to start on (mailvane --account), by its name; the first
    // account when empty or unknown.
    void SetStartAccount(const QByteArray& name) { m_strStartAccount = name; }
    // Whether the window opens the set-up at start when there is no
    // account yet (a person started it).
    void SetSetUpAtFirstStart(bool on) { m_bSetUpAtFirstStart = on; }

    // Read access for the screenshot tool and tests.
    const QByteArray& Log() const { return m_strLog; }
    bool IsConnected() const { return m_inbox.IsConnected(); }
    CSettings& Settings() { return m_settings; }
    CMessageList& Messages() { return m_messages; }
    CListCtrl* ListView() const { return m_list; }
    CInbox& Inbox() { return m_inbox; }
    CMailboxController& Controller() { return m_controller; }
    CMailWatch* MailWatch() const { return m_pMailWatch.get(); }

    void RefreshMessageList();
    // What RefreshMessageList changes when only the deleted marks did: the
    // icons, the title's total, the selection (gone) and the message
    // controls; the rows, their texts, order and widths stay, and only the
    // icons' column is painted again.
    void RefreshMarks();
    // The title with the total of the messages not marked deleted.
    void ShowTotal();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
    bool OnContextHelp(const CHelpInfo& info) override;
    // The window's own keys: Delete in the list, F5, Ctrl+A, Ctrl+F, and
    // Escape, Enter and Down in the filter box.
    bool PreTranslateKey(QKeyEvent* event, QObject* target) override;
    // The filter box getting the focus: the user is about to type.
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // Help that the framework asks for: the help file, with the command and
    // data as they came.
    void WinHelpA(uintptr_t data, unsigned command) override;

private:
    void OnHelpButton();

private:
    // After the window shows: the saved secrets, then the automatic login.
    void StartSession();
    void OnConnect() { AskAndConnect(); }
    // The Connect dialog for the current account, then the login; false
    // when the user cancelled the dialog. Password: the dialog opens with
    // the password selected, to be typed again.
    enum class ConnectFocus
    {
        First,
        Password
    };
    bool AskAndConnect(ConnectFocus focus = ConnectFocus::First);
    // The Connect dialog filled from an account; self: its index, whose
    // name it may keep (-1: a new one).
    void FillConnect(CConnectDlg& dlg, const CAccount& account, int self) const;
    // What the user chose in Connect, kept for the current account; then
    // the login.
    void ApplyConnectAndLogIn(const CConnectDlg& dlg);
    // The account choice: the accounts by name, then what can be done
    // with them.
    void FillAccounts();
    void OnAccountChoice();
    // Switches to the account; false when the user kept the session.
    bool SwitchAccount(int index);
    void NewAccount();
    void RemoveAccount();
    // A new name for the account the window is on, connected or not.
    void RenameAccount();
    void ConnectToServer();
    // List: the records again, in list order.
    void OnList();
    // The listing itself, in the order the settings keep (List's is none).
    void ListMessages();
    void OnStatus();
    void OnDetails();
    void OnReset();
    void OnTop();
    void OnMessageId();
    void OnDelete();
    void OnListClick();
    void OnListDblClk();
    // A row's menu: Top, Message ID, Delete, and every row from the same
    // sender.
    void OnRowMenu(int row);
    void SelectAllFromSender(int row);

    // Rules and the check for new mail (InboxRules.cpp).
    void OnRules();
    // The bin of deleted messages.
    void OnBin();
    // The senders of the messages the list shows (InboxSenders.cpp).
    void OnSenders();
    // The row's message offers to be unsubscribed from; Unsubscribe on it,
    // then its sender's messages and a rule offered.
    bool CanUnsubscribe(int row) const;
    static bool OpenOnDesktop(const QUrl& url);
    void UnsubscribeFrom(int row);
    // Marks these records (by their indexes in the list) for deletion; how
    // many are marked after.
    int DeleteRecords(const std::vector<int>& indexes);
    // Selects the rows of these records (by their indexes in the list).
    void SelectRecords(const std::vector<int>& indexes);
    // A rule for the row's sender: always delete, or never.
    void AddSenderRule(int row, CRule::Action action);
    void StartMailWatch();
    // The window up, on that account.
    void ShowAccount(const QByteArray& account);
    void OnColumnClick(int column);
    // Back to list order, the heading's arrow gone.
    void ClearSort();
    // The order the user chose last, as the settings keep it.
    void ApplyStoredSort();
    // The user dragged a divider, or double-clicked it to have the column
    // fitted to its texts again.
    void OnColumnResize(int column);
    void OnColumnFit(int column);
    // The filter box's text changed: the list shows the rows it lets
    // through, and the line beside it how many.
    void OnFilterChange();
    void ShowFilterCount();
    // "3 of 5 shown" (shown -1: no filter), then ", 2 marked" when any are.
    static QString FilterCountText(int shown, int all, int marked = 0);
    void AddFilterClearButton();
    // Keys in the filter box: Escape empties it, Enter and Down go to the
    // list.
    bool FilterKey(QKeyEvent* event);
    void OnTimer(int id);
    void OnDisconnect();
    void ScrollLogToEnd();
    // The log box shows the log as it is now, at its end: while a question
    // is open or a wait goes on.
    void ShowLogNow();
    // Appends added to m_strLog at a cost that follows added alone; the
    // log box shows nothing until the next UpdateData(false).
    void AppendToLog(QByteArray added);
    void OnSysCommand(int command);
    void OnSize();
    // The line between the list and the log: why a login failed, what a
    // command waits for; empty hides it.
    void Say(const QString& text);
    QString WaitingText() const;
    void OnDestroy();

    // The record of the current row (see CListCtrl::GetCurrentItem).
    CMessageInfo* SelectedMessage();
    // The record a row shows, or none.
    CMessageInfo* RecordAtRow(int row);

    // The viewer's way through the rows (InboxViewer.cpp).
    CViewedMessage Viewed(const CMessageInfo& record, const QByteArray& answer,
                          const CMessagePreview& preview) const;
    bool HasStep(int step) const override;
    bool Step(int step, CViewedMessage& shown) override;
    bool DeleteAndStep(CViewedMessage& shown) override;
    // The records of every selected row, in row order.
    std::vector<CMessageInfo*> SelectedMessages();

    // What the inbox asks of the window (InboxHost.cpp).
    void AppendLog(QByteArray text) override;
    void ShowProblem(const QString& text) override;
    bool AskOAuthValues(const QByteArray& server, const QByteArrayList& missing,
                        const QString& problem,
                        QList<std::pair<QByteArray, QByteArray>>& values) override;
    bool AskTrustCertificate(const QByteArray& server, int32_t port, const CPeerCertificate& peer,
                             bool changed) override;
    bool AskSendUnprotected(const QByteArray& server, int32_t port) override;
    bool AskWeakerLogin(const QByteArray& server, int32_t port, Auth before, Auth now) override;
    bool AskCommitDeletions(int count, const QString& caution) override;
    void MessagesArrived(int count) override;
    bool AskDeleteWithoutCopy(const QString& what) override;
    bool OpenUrl(const QUrl& url) override;
    std::unique_ptr<IBatchProgress> ShowProgress(const QString& name, int total) override;
    void CommandStarted() override;
    void CommandEnded() override;
    void RecordsEmptying() override;
    void RecordsChanged() override;
    void MarksChanged() override;
    void SessionEnded() override;
    void ShowLoginFailure(const QString& sentence, bool passwordRefused) override;

    // Disconnect, List, Reset, Details, Status and the message commands.
    void DisableConnectionControls();
    // Those that act on the selected messages.
    void EnableMessageControls(bool enable);
    // Empties the records, and first the view that shows them.
    void RemoveAllMessages();

    // Controls, attached by the data exchange.
    CListCtrl* m_list = nullptr;
    CLogBox* m_editLog = nullptr;

    QByteArray m_strLog;
    uint32_t m_nTopLines = 0;
    QIcon m_hIcon;
    bool m_bExitCancelled = false;
    CImageList* m_pImageList = nullptr;
    // What the window decides is the controller's; the window's members
    // are its settings, records and inbox.
    CMailboxController m_controller{*this};
    CSettings& m_settings = m_controller.Settings();
    CMessageList& m_messages = m_controller.Messages();
    CInbox& m_inbox = m_controller.Inbox();
    CMessageRows m_rows{m_messages};
    UserColumnWidths m_userWidths = kNoUserWidths;

    std::unique_ptr<CMailWatch> m_pMailWatch;
    int m_nCommandsUnderWay = 0;
    // Says what the window waits for once a command has waited a moment.
    QTimer* m_pWaitNotice = nullptr;
    // The server refused the password: Connect opens again for it.
    bool m_bAskPasswordAgain = false;
    // The row the viewer shows and the lines its Top asks for.
    int m_nViewedRow = -1;
    uint32_t m_nViewedLines = 0;

    int m_nKeepAlivePeriodMs = kKeepAlivePeriodMs;
    bool m_bAutoConnect = true;
    bool m_bSetUpAtFirstStart = false;
    // No account set up yet: the only one has no server and no user.
    bool HasNoAccount() const;
    QByteArray m_strStartAccount;
};
