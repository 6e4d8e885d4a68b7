/*
 * Asks for a handful of named values and hands back what was typed as pairs of name and value. The
 * constructor cuts the list of names to the rows the template has, OnInitDialog labels one row for
 * each name and hides the others, and OnOK reads the same rows again. Row n of the controls
 * belongs to m_missing[n] in both methods. m_values is filled only once no used row is empty.
 */
#include "app/OAuthValuesDlg.h"

#include "oauth/OAuthProvider.h"
#include "platform/ui/MessageBox.h"
#include "res/Resources.h"

#include <QLabel>
#include <QLineEdit>

namespace
{
// A value's name as the dialog shows it.
QString ShownName(const QByteArray& name)
{
    if (name == "ClientId")
        return COAuthValuesDlg::tr("Client ID:");
    if (name == "ClientSecret")
        return COAuthValuesDlg::tr("Client secret:");
    if (name == "AuthorizationUrl")
        return COAuthValuesDlg::tr("Sign-in URL:");
    if (name == "TokenUrl")
        return COAuthValuesDlg::tr("Token URL:");
    if (name == "Scope")
        return COAuthValuesDlg::tr("Scope:");
    // An unknown name is shown as it is. It gets the colon too, because OnInitDialog and OnOK cut
    // the last character off what comes back.
    return QString::fromLatin1(name) + ':';
}

// Where the values come from, in a few words (the README has it all).
QString WhereToGetThem(const QByteArray& server)
{
    switch (OAuthVendorOf(server))
    {
    case OAuthVendor::Google:
        return COAuthValuesDlg::tr(
            "Google signs Mailvane in with a client registered for it. In the Google Cloud "
            "console, create a project, enable the Gmail API, set up the consent screen with the "
            "scope https://mail.google.com/, and create an OAuth client ID of the type \"Desktop "
            "app\". Enter its client ID and client secret here.");
    case OAuthVendor::Microsoft:
        return COAuthValuesDlg::tr(
            "Microsoft signs Mailvane in with a client registered for it. In the Microsoft Entra "
            "admin center, register an application for personal and work accounts, add the "
            "platform \"Mobile and desktop applications\" with the redirect URI "
            "http://localhost, and the permissions POP.AccessAsUser.All, IMAP.AccessAsUser.All "
            "and offline_access. Enter its Application (client) ID here.");
    case OAuthVendor::Other:
        // The general text below the switch names the server instead.
        break;
    }
    return COAuthValuesDlg::tr(
               "%1 signs in with OAuth 2.0. Your mail provider says which values a mail program "
               "needs: where to sign in, where to get tokens, the scope and the client ID.")
        .arg(QString::fromUtf8(server));
}
} // namespace

COAuthValuesDlg::COAuthValuesDlg(const QByteArray& server, const QByteArrayList& missing,
                                 QWidget* parent)
    : CDialog(LoadDialogTemplate(IDD_OAUTH_VALUES), parent), m_strServer(server),
      m_missing(missing.mid(0, kRows))
{
}

bool COAuthValuesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    Item<QLabel>(IDC_OAUTH_HELP)
        ->setText(WhereToGetThem(m_strServer) + ' ' +
                  tr("Mailvane keeps them in your settings file. A distributor can give them "
                     "to every user in /etc/xdg/Quorvik/Mailvane.conf; the README says more."));
    FitLabelHeight(IDC_OAUTH_HELP);
    const QRect first = GetItemRect(IDC_OAUTH_VALUE);
    // The step from one row to the next, read from the first two edits; the template must space
    // its rows alike and number their ids in sequence.
    const int pitch = GetItemRect(IDC_OAUTH_VALUE + 1).top() - first.top();
    for (int row = 0; row < kRows; ++row)
    {
        const bool used = row < m_missing.size();
        auto* label = Item<QLabel>(IDC_OAUTH_NAME + row);
        auto* edit = Item<QLineEdit>(IDC_OAUTH_VALUE + row);
        label->setVisible(used);
        edit->setVisible(used);
        if (!used)
            continue;
        label->setText(ShownName(m_missing[row]));
        // The label's text without its colon, so a screen reader gets "Client ID".
        edit->setAccessibleName(label->text().chopped(1));
    }
    // The rows not needed take no room.
    const int unused = kRows - int(m_missing.size());
    // With two names and a pitch of 30, three rows are unused: the call gets the top of the last
    // row, 120 below the first, and a height change of -90.
    GrowBelow(first.top() + (kRows - 1) * pitch, -unused * pitch);
    if (!m_missing.isEmpty())
        Item<QLineEdit>(IDC_OAUTH_VALUE)->setFocus();
    return false;
}

void COAuthValuesDlg::OnOK()
{
    // Collected apart, so m_values stays untouched when a row turns out empty.
    QList<std::pair<QByteArray, QByteArray>> values;
    for (int row = 0; row < m_missing.size(); ++row)
    {
        auto* edit = Item<QLineEdit>(IDC_OAUTH_VALUE + row);
        // Blanks around a pasted value are dropped, and blanks alone count as empty.
        const QString value = edit->text().trimmed();
        if (value.isEmpty())
        {
            MessageBox(this,
                       tr("Please enter the %1 too.").arg(ShownName(m_missing[row]).chopped(1)),
                       MbIcon::Warning, MbButtons::Ok);
            edit->setFocus();
            // CDialog::OnOK is not reached, so the dialog stays open at the row to fill.
            return;
        }
        values.append({m_missing[row], value.toUtf8()});
    }
    m_values = values;
    CDialog::OnOK();
}
