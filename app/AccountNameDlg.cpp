/*
 * Lets the user edit one name, and on OK trims it and refuses it, with a warning, when
 * m_otherAccountNames holds the same bytes; an empty name goes through.
 */
#include "app/AccountNameDlg.h"

#include "app/ConnectDlg.h"
#include "platform/ui/MessageBox.h"
#include "res/Resources.h"

#include <QCoreApplication>
#include <QLineEdit>

CAccountNameDlg::CAccountNameDlg(QWidget* parent)
    : CDialog(LoadDialogTemplate(IDD_ACCOUNT_NAME), parent)
{
}

void CAccountNameDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_ACCOUNT_NAME, m_strName);
}

void CAccountNameDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    m_strName = m_strName.trimmed();
    if (!m_strName.isEmpty() && m_otherAccountNames.contains(m_strName))
    {
        MessageBox(this,
                   QCoreApplication::translate("CConnectDlg", CConnectDlg::kNameTaken)
                       .arg(QString::fromUtf8(m_strName)),
                   MbIcon::Warning, MbButtons::Ok);
        Item<QLineEdit>(IDC_ACCOUNT_NAME)->setFocus();
        // Without the call to CDialog::OnOK below, the refused name does not end the dialog.
        return;
    }
    CDialog::OnOK();
}
