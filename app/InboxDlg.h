#pragma once

#include "app/MessageColumns.h"
#include "app/MessageRows.h"
#include "mailbox/MessageList.h"
#include "oauth/OAuthFlow.h"
#include "platform/ui/Dialog.h"
#include "res/Resources.h"
#include "settings/Settings.h"

#include <QIcon>
#include <memory>

class CImageList;
class CListCtrl;
class CLogBox;
class CPop3Session;

// The main window: the message list, the log box with the transcript and
// the column of command buttons. It owns the settings, the message records
// and, while connected, the POP3 session.
class CInboxDlg : public CDialog
{
    Q_OBJECT

public:
    static constexpr int kKeepAliveTimer = 0;
    static constexpr int kKeepAlivePeriodMs = 540000;

    explicit CInboxDlg(QWidget* parent = nullptr);
    ~CInboxDlg() override;

    // For tests, which cannot wait minutes.
    void SetKeepAlivePeriod(int ms) { m_nKeepAlivePeriodMs = ms; }
    void SetSessionBudget(int ms) { m_nSessionBudgetMs = ms; }
    // Whether "Login automatically" may connect at start (for a check run).
    void SetAutoConnect(bool allowed) { m_bAutoConnect = allowed; }

    // Read access for the screenshot tool and tests.
    const QByteArray& Log() const { return m_strLog; }
    bool IsConnected() const { return m_bConnected; }
    CSettings& Settings() { return m_settings; }
    CMessageList& Messages() { return m_messages; }
    CListCtrl* ListView() const { return m_list; }

    void RefreshMessageList();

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
    void OnConnect();
    void ConnectToServer();
    // A new session with the stored choices; its transcript goes to the log.
    // An OAuth 2.0 login first gets an access token unless it has a fresh
    // one; without one there is no session.
    void OpenSession();
    bool LoggedIn() const;
    // Whether the server refused the session's OAuth 2.0 access token.
    bool TokenRefused() const;
    enum class TokenSource
    {
        Any,          // the refresh token, else the browser
        RefreshToken, // the refresh token only
        Browser       // the browser only
    };
    // A new access token from the provider the settings name for the
    // server; every step is in the log. The browser is asked at most once
    // a login, and Escape ends the wait for it.
    bool RenewAccessToken(TokenSource source);
    // Asks whether to trust the certificate the session refused, and stores
    // the answer Yes.
    bool TrustRefusedCertificate();
    // Asks whether to log in without encryption from a server that refused
    // STLS, and on Yes chooses no encryption for it.
    bool SendUnprotected();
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
    // Keys in the filter box: Escape empties it, Enter and Down go to the
    // list.
    bool FilterKey(QKeyEvent* event);
    void OnTimer(int id);
    void OnDisconnect();
    void ScrollLogToEnd();
    // The log box shows the log as it is now, at its end: while a question
    // is open or a wait goes on.
    void ShowLogNow();
    void FlushTranscript();
    // Appends added to m_strLog at a cost that follows added alone; the
    // log box shows nothing until the next UpdateData(false).
    void AppendToLog(QByteArray added);
    void OnSysCommand(int command);
    void OnSize();
    void OnDestroy();

    // The shape of every command on the server. StartCommand: when not
    // connected, only scrolls the log and gives false; otherwise the wait
    // cursor shows until FinishCommand, which flushes the transcript into
    // the log (when asked and a session is left to flush), ends the wait
    // cursor and scrolls the log.
    bool StartCommand();
    void FinishCommand(bool flush = true);
    // StartCommand for the commands on the selected message: gives its
    // record, or null (after scrolling the log) when there is none.
    CMessageInfo* StartMessageCommand();
    // The record of the current row (see CListCtrl::GetCurrentItem).
    CMessageInfo* SelectedMessage();
    // The records of every selected row, in row order.
    std::vector<CMessageInfo*> SelectedMessages();
    // One command and its answer; true when the answer is positive.
    bool Exchange(const QByteArray& command, bool multiLine);
    // The wait cursor and the command count: a keep-alive tick that falls
    // due while a command is under way runs when the outermost one ends.
    void BeginCommand();
    void EndCommand();

    // Disconnect, List, Reset, Details, Status and the message commands.
    void DisableConnectionControls();
    // Back to the disconnected state without a word to the server.
    void DropSession();
    // Empties the records, and first the view that shows them.
    void RemoveAllMessages();

    // Controls, attached by the data exchange.
    CListCtrl* m_list = nullptr;
    CLogBox* m_editLog = nullptr;

    QByteArray m_strLog;
    uint32_t m_nTopLines = 0;
    QIcon m_hIcon;
    std::unique_ptr<CPop3Session> m_pSession;
    bool m_bConnected = false;
    bool m_bDeletePending = false;
    // Messages the server will delete at the end of the session.
    int m_nDeletesPending = 0;
    bool m_bExitCancelled = false;
    CImageList* m_pImageList = nullptr;
    CSettings m_settings;
    // The OAuth 2.0 tokens of the account in m_settings; the access token
    // lives only here.
    COAuthTokens m_tokens;
    bool m_bSignedInThisLogin = false;
    CMessageList m_messages;
    CMessageRows m_rows{m_messages};
    UserColumnWidths m_userWidths = kNoUserWidths;

    int m_nCommandDepth = 0;
    bool m_bKeepAliveDue = false;
    int m_nKeepAlivePeriodMs = kKeepAlivePeriodMs;
    int m_nSessionBudgetMs;
    bool m_bAutoConnect = true;
};
