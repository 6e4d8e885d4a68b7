#pragma once

#include "platform/ui/Dialog.h"
#include "res/Resources.h"
#include "setup/AccountSetup.h"

#include <functional>

class QCheckBox;

// Sets an account up from its e-mail address and password (Find fills
// in the rest), or asks for the server, port, security, the way to log
// in, user name and password; and whether to keep them and log in at
// start.
class CConnectDlg : public CDialog
{
    Q_OBJECT

public:
    static constexpr char kNoServer[] = QT_TRANSLATE_NOOP(
        "CConnectDlg", "Please enter the POP3 mail server that you wish to connect to.");
    static constexpr char kNameTaken[] = QT_TRANSLATE_NOOP(
        "CConnectDlg", "Another account is named %1 already. Please choose another name.");

    explicit CConnectDlg(QWidget* parent = nullptr);

    QByteArray m_strPassword;
    uint32_t m_nPort = 0;
    // The stored Protocol value: the index of the chosen one in the list.
    int m_nProtocol = 0;
    // For IMAP: the folder; empty is INBOX.
    QByteArray m_strMailbox;
    // The stored Security value: the index of the chosen mode in the list.
    int m_nSecurity = 0;
    // The stored Auth value: the index of the chosen method in the list.
    int m_nAuth = 0;
    QByteArray m_strServer;
    QByteArray m_strUser;
    int m_bSave = 0;
    int m_bAuto = 0;
    // Whether each listing is followed by Details.
    int m_bDetailsAfterList = 0;
    // The account's own name; empty: its user and server name it.
    QByteArray m_strAccountName;
    // The names the other accounts go by, which this one may not take.
    QByteArrayList m_otherAccountNames;
    QByteArray m_strEmail;
    // The name the account will go by: its own, else the e-mail address,
    // else user@server.
    QByteArray AccountName() const;
    // What Find asks for an address's settings (the inbox's finder).
    std::function<CFoundSettings(const QByteArray& address)> m_findSettings;
    QCheckBox* m_chkAuto = nullptr;
    // Opens with the password selected (the server refused it).
    bool m_bSelectPassword = false;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    bool OnContextHelp(const CHelpInfo& info) override;
    // Enter in the address runs Find.
    bool PreTranslateKey(QKeyEvent* event, QObject* target) override;

private:
    void OnOkClicked();
    void OnSaveClicked();
    void OnShowWindow();
    void OnSecurityChanged();
    // The usual port follows the protocol as it follows the security; the
    // folder is IMAP's alone.
    void OnProtocolChanged();
    void ApplyProtocolRule();
    void OnHelpButton();
    // The address's settings into the fields, and what was found where;
    // false when nothing was found.
    bool OnFind();
    void OnFindClicked();
    // What Find says, wrapped: the dialog grows to show all of it.
    void SayFound(const QString& text);
    // The address Find filled the settings from last.
    QByteArray m_strFoundFor;
    // "Login automatically" only while "Save login information" is ticked.
    void ApplySaveRule();
    // The password box is for the methods that send one.
    void ApplyAuthRule();
};
