/*
 * Edits one mail account's login details, held in members that the caller fills before showing the
 * dialog and reads after OK. UpdateData carries them between members and controls through
 * DoDataExchange, so handlers read the controls before relying on members and write back after
 * changing them. The Apply rules derive which controls are enabled, at showing and after a choice.
 * A search by e-mail address fills the same members, and OK accepts only once its checks pass.
 */
#include "app/ConnectDlg.h"

#include "help/HtmlHelp.h"
#include "pop3/Pop3Protocol.h"
#include "res/HelpIds.h"
#include "settings/Settings.h"
#include "setup/AccountSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace
{
// Whether the port is one that goes with a choice, and not the user's own.
bool IsUsualPort(const QString& port)
{
    // Compares text, so "0110" or an empty field never matches. STARTTLS is not tried: a port
    // UsualPort gave for it alone would count as the user's own.
    for (const Protocol protocol : {Protocol::Pop3, Protocol::Imap})
        for (const Security security : {Security::None, Security::Tls})
            if (port == QString::number(UsualPort(protocol, security)))
                return true;
    return false;
}
} // namespace

CConnectDlg::CConnectDlg(QWidget* parent) : CDialog(LoadDialogTemplate(IDD_CONNECT), parent)
{
    SetDispatchTable({
        {Notify::Clicked, IDOK, Call(&CConnectDlg::OnOkClicked)},
        {Notify::Clicked, IDC_SAVE, Call(&CConnectDlg::OnSaveClicked)},
        {Notify::SelChange, IDC_SECURITY, Call(&CConnectDlg::OnSecurityChanged)},
        {Notify::SelChange, IDC_PROTOCOL, Call(&CConnectDlg::OnProtocolChanged)},
        {Notify::SelChange, IDC_AUTH, Call(&CConnectDlg::ApplyAuthRule)},
        {Notify::Clicked, IDC_HELP_CONNECT, Call(&CConnectDlg::OnHelpButton)},
        {Notify::Clicked, IDC_FIND, Call(&CConnectDlg::OnFindClicked)},
        {Notify::ShowWindow, kAnyId, Call(&CConnectDlg::OnShowWindow)},
    });
    // What Find says shows once it says something; a screen reader hears
    // all of it, as its name.
    Item<QLabel>(IDC_FOUND)->hide();
}

void CConnectDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_PASSWORD, m_strPassword);
    DDX_Text(dx, IDC_PORT, m_nPort);
    DDV_MinMaxUInt(dx, IDC_PORT, m_nPort, 1, 65535);
    // The lists are exchanged by index, so their entries must stand in the order of the stored
    // enum values.
    DDX_CBIndex(dx, IDC_PROTOCOL, m_nProtocol);
    DDX_Text(dx, IDC_MAILBOX, m_strMailbox);
    DDX_CBIndex(dx, IDC_SECURITY, m_nSecurity);
    DDX_CBIndex(dx, IDC_AUTH, m_nAuth);
    DDX_Text(dx, IDC_SERVER, m_strServer);
    DDX_Text(dx, IDC_USER, m_strUser);
    DDX_Check(dx, IDC_SAVE, m_bSave);
    DDX_Check(dx, IDC_AUTO, m_bAuto);
    DDX_Check(dx, IDC_DETAILS_AFTER, m_bDetailsAfterList);
    DDX_Text(dx, IDC_ACCOUNT_NAME, m_strAccountName);
    DDX_Text(dx, IDC_EMAIL, m_strEmail);
    // Sets m_chkAuto, null until then, which ApplySaveRule uses without a check.
    DDX_Control(dx, IDC_AUTO, m_chkAuto);
}

void CConnectDlg::ApplySaveRule()
{
    // Read first: the UpdateData(false) below writes every field, and would put older values over
    // what the user has typed.
    UpdateData(true);
    if (m_bSave == 1)
    {
        m_chkAuto->setEnabled(true);
    }
    else
    {
        m_chkAuto->setEnabled(false);
        // The write-back unticks the box as well, so ticking Save again enables it but does not
        // bring the old tick back.
        m_bAuto = 0;
    }
    UpdateData(false);
}

void CConnectDlg::OnShowWindow()
{
    // An account not set up yet: how to begin.
    if (m_strServer.isEmpty() && Item<QLabel>(IDC_FOUND)->text().isEmpty())
        SayFound(tr("Type your e-mail address and password, then press Enter: Mailvane finds "
                    "the server's settings."));
    ApplySaveRule();
    ApplyAuthRule();
    ApplyProtocolRule();
    if (m_bSelectPassword)
    {
        auto* password = Item<QLineEdit>(IDC_PASSWORD);
        password->setFocus();
        password->selectAll();
    }
}

void CConnectDlg::ApplyProtocolRule()
{
    // Asks the list, not m_nProtocol, which still holds the old choice until the next
    // UpdateData(true).
    const bool imap =
        Item<QComboBox>(IDC_PROTOCOL)->currentIndex() == static_cast<int>(Protocol::Imap);
    auto* folder = Item<QLineEdit>(IDC_MAILBOX);
    // The text is left alone, so a folder typed for IMAP is still there after a change to POP3 and
    // back.
    folder->setEnabled(imap);
    folder->setPlaceholderText(imap ? QStringLiteral("INBOX") : QString());
}

void CConnectDlg::OnProtocolChanged()
{
    OnSecurityChanged();
    ApplyProtocolRule();
}

void CConnectDlg::ApplyAuthRule()
{
    // OAuth 2.0 signs in in the browser: no password goes to the server.
    const bool oauth = Item<QComboBox>(IDC_AUTH)->currentIndex() == static_cast<int>(Auth::OAuth2);
    Item<QLineEdit>(IDC_PASSWORD)->setEnabled(!oauth);
}

void CConnectDlg::OnSaveClicked()
{
    ApplySaveRule();
}

bool CConnectDlg::OnContextHelp(const CHelpInfo& info)
{
    return ShowContextHelp(info, kConnectHelpIds);
}

void CConnectDlg::OnHelpButton()
{
    ShowHtmlHelp(this, kHelpConnectTopic, HH_DISPLAY_TOC, 0);
}

QByteArray CConnectDlg::AccountName() const
{
    if (!m_strAccountName.isEmpty())
        return m_strAccountName;
    return m_strEmail.isEmpty() ? m_strUser + '@' + m_strServer : m_strEmail;
}

bool CConnectDlg::PreTranslateKey(QKeyEvent* event, QObject* target)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || event->modifiers() != Qt::NoModifier || target != GetDlgItem(IDC_EMAIL))
        return false;
    // The result is ignored: the key counts as handled even when the search finds nothing.
    OnFind();
    return true;
}

void CConnectDlg::SayFound(const QString& text)
{
    auto* said = Item<QLabel>(IDC_FOUND);
    said->setText(text);
    said->setVisible(!text.isEmpty());
    // Whatever it says fits: the dialog grows below it.
    FitLabelHeight(IDC_FOUND);
}

void CConnectDlg::OnFindClicked()
{
    OnFind();
}

bool CConnectDlg::OnFind()
{
    // A port that is not a number has had its message already.
    if (!UpdateData(true))
        return false;
    if (AddressDomain(m_strEmail).isEmpty())
    {
        SayFound(tr("Please enter an e-mail address, such as alice@example.org."));
        return false;
    }
    SayFound(
        tr("Looking for the settings of %1... (Esc stops)").arg(QString::fromUtf8(m_strEmail)));
    BeginWaitCursor();
    // An empty std::function would throw when called, so a default result takes its place. The
    // call returns only when the search is over, which is why the label is set before it.
    const CFoundSettings found = m_findSettings ? m_findSettings(m_strEmail) : CFoundSettings{};
    EndWaitCursor();
    if (!found.found)
    {
        QString text = tr("No settings found for %1; please enter them yourself.")
                           .arg(QString::fromUtf8(m_strEmail));
        if (!found.problems.isEmpty())
            text += ' ' + found.problems.first();
        SayFound(text);
        // The fields and m_strFoundFor are untouched here, so OK with the server still empty
        // searches again for the same address.
        return false;
    }
    // Lets OnOkClicked tell a new address from one already looked up: if the user then empties the
    // server field, OK asks for a server instead of searching again.
    m_strFoundFor = m_strEmail;
    m_strServer = found.server;
    m_nPort = uint32_t(found.port);
    m_nProtocol = int(found.protocol);
    m_nSecurity = int(found.security);
    m_nAuth = int(found.auth);
    m_strUser = found.user;
    // Writes every field, including the typed password, which survives because the exchange at the
    // top read it. The two rules come after, as they read the lists this sets.
    UpdateData(false);
    ApplyAuthRule();
    ApplyProtocolRule();
    // Indexed by the stored values, so the order matters: security 1 reads "STARTTLS", login 4
    // "OAuth 2.0". value() gives an empty string for an index out of range.
    const QStringList securities = {tr("no encryption"), "STARTTLS", "SSL/TLS"};
    const QStringList logins = {tr("Automatic"), "USER/PASS", "SCRAM-SHA-256", "APOP", "OAuth 2.0"};
    QString text = (found.protocol == Protocol::Imap ? "IMAP " : "POP3 ") +
                   tr("%1, port %2, %3, %4 login:")
                       .arg(QString::fromUtf8(found.server))
                       .arg(found.port)
                       .arg(securities.value(m_nSecurity), logins.value(m_nAuth));
    // Any source other than these two marks, even an empty one, is described by its sourceUrl.
    if (found.source == "built-in")
        text += ' ' + tr("from Mailvane's list of providers.");
    else if (found.source == "SRV")
        text +=
            ' ' + tr("from the domain's SRV record %1.").arg(QString::fromUtf8(found.sourceUrl));
    else
        text += ' ' + tr("from %1.").arg(QString::fromUtf8(found.sourceUrl));
    if (found.security == Security::None)
        text += ' ' + tr("This server offers no encryption: your password would go unprotected.");
    SayFound(text);
    return true;
}

void CConnectDlg::OnSecurityChanged()
{
    // The usual port follows the choice; a port of the user's own stays.
    const Security chosen = SecurityFromStored(Item<QComboBox>(IDC_SECURITY)->currentIndex());
    const Protocol protocol = ProtocolFromStored(Item<QComboBox>(IDC_PROTOCOL)->currentIndex());
    const QString usual = QString::number(UsualPort(protocol, chosen));
    auto* port = Item<QLineEdit>(IDC_PORT);
    const QString typed = port->text().trimmed();
    // Where UsualPort gives 110 for plain POP3 and 995 with TLS, choosing TLS turns 110 into 995,
    // while 2110 stays.
    if (IsUsualPort(typed) && typed != usual)
        port->setText(usual);
}

void CConnectDlg::OnOkClicked()
{
    // A port that is not a number has had its message already; one
    // message is enough.
    if (!UpdateData(true))
        return;
    // An address typed and no server yet: OK finds its settings first and
    // shows them; the next OK logs in with them.
    if (m_strServer.isEmpty() && !m_strEmail.isEmpty() && m_strEmail != m_strFoundFor)
    {
        // Found or not, the dialog stays open, so the user sees the result before anything logs
        // in.
        OnFind();
        return;
    }
    if (m_strServer.isEmpty())
    {
        MessageBox(this, tr(kNoServer), MbIcon::Warning, MbButtons::Ok);
        return;
    }
    const QByteArray name = AccountName();
    // An exact comparison: "Work" and "work" are different names. FillConnect leaves the account's
    // own name out of the list, so keeping it passes.
    if (m_otherAccountNames.contains(name))
    {
        MessageBox(this, tr(kNameTaken).arg(QString::fromUtf8(name)), MbIcon::Warning,
                   MbButtons::Ok);
        // The clash may come from the e-mail address or user@server; a name typed here takes
        // precedence over both.
        Item<QLineEdit>(IDC_ACCOUNT_NAME)->setFocus();
        return;
    }
    // Counts bytes, not characters, and a password of exactly the limit passes. It applies under
    // OAuth 2.0 too, since disabling the box does not empty it.
    if (m_strPassword.size() > CSettings::kMostPasswordBytes)
    {
        MessageBox(this,
                   tr("The password is longer than Mailvane can keep: at most %1 bytes.")
                       .arg(CSettings::kMostPasswordBytes),
                   MbIcon::Warning, MbButtons::Ok);
        Item<QLineEdit>(IDC_PASSWORD)->setFocus();
        return;
    }
    CDialog::OnOK();
}
