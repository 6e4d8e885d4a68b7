#pragma once

#include "Dialog.h"
#include "MessageList.h"
#include "Settings.h"

#include <QIcon>
#include <memory>

class CImageList;
class CListCtrl;
class CLogBox;
class CPop3Session;
class QLineEdit;
class QPushButton;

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

private:
    void OnConnect();
    void ConnectToServer();
    void OnList();
    void OnTimer(int id);
    void OnDisconnect();
    void ScrollLogToEnd();
    void FlushTranscript();
    void OnSysCommand(int command);
    void OnSize();
    void OnDestroy();

    // A command that talks to the server runs between these: the wait
    // cursor shows, and a keep-alive tick that falls due meanwhile runs
    // when the command is done.
    void BeginCommand();
    void EndCommand();
    // Disconnect, List, Reset, Details, Status and the message commands.
    void DisableConnectionControls();
    // Back to the disconnected state without a word to the server.
    void DropSession();

    // Controls, attached by the data exchange.
    CListCtrl* m_list = nullptr;
    QPushButton* m_btnStatus = nullptr;
    QPushButton* m_btnDetails = nullptr;
    QPushButton* m_btnReset = nullptr;
    QPushButton* m_btnMessageId = nullptr;
    QPushButton* m_btnDelete = nullptr;
    QPushButton* m_btnTop = nullptr;
    QLineEdit* m_editTopLines = nullptr;
    QPushButton* m_btnList = nullptr;
    CLogBox* m_editLog = nullptr;
    QPushButton* m_btnConnect = nullptr;
    QPushButton* m_btnDisconnect = nullptr;

    QByteArray m_strLog;
    uint32_t m_nTopLines = 0;
    QIcon m_hIcon;
    std::unique_ptr<CPop3Session> m_pSession;
    bool m_bConnected = false;
    bool m_bDeletePending = false;
    bool m_bExitCancelled = false;
    CImageList* m_pImageList = nullptr;
    CSettings m_settings;
    CMessageList m_messages;
    QPushButton* m_btnHelp = nullptr;
    QPushButton* m_btnExit = nullptr;

    int m_nCommandDepth = 0;
    bool m_bKeepAliveDue = false;
    int m_nKeepAlivePeriodMs = kKeepAlivePeriodMs;
    int m_nSessionBudgetMs;
};
