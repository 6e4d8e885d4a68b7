/*
 * Builds the About box from a dialog template; version and notice reach its controls through
 * members and data exchange.
 */
#include "help/AboutDlg.h"

#include "help/HtmlHelp.h"
#include "help/Hyperlink.h"
#include "res/HelpIds.h"
#include "res/Version.h"

#include <QLabel>

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(LoadDialogTemplate(IDD_ABOUTBOX), parent) {}

void CAboutDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_VERSION, m_strVersion);
    DDX_Text(dx, IDC_NOTICE, m_strNotice);
}

bool CAboutDlg::OnContextHelp(const CHelpInfo& info)
{
    return ShowContextHelp(info, kAboutHelpIds);
}

bool CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // kNotice is only marked for translation; tr looks it up here.
    m_strNotice = tr(kNotice).toUtf8();
    m_strVersion = kVersionText;
    // False copies members to controls, so both are set before.
    UpdateData(false);
    SubclassHyperlink(Item<QLabel>(IDC_LINK));
    return true;
}
