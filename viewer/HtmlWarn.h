#pragma once

#include "platform/ui/Dialog.h"
#include "res/Resources.h"

// Asks before a message is shown as HTML, with a box to stop asking.
class CHtmlWarn : public CDialog
{
    Q_OBJECT

public:
    explicit CHtmlWarn(QWidget* parent = nullptr)
        : CDialog(LoadDialogTemplate(IDD_HTML_WARN), parent)
    {
    }

    // Read from the box by OK only: after Cancel it keeps its value.
    int m_bDontShowAgain = 0;

protected:
    void DoDataExchange(CDataExchange& dx) override
    {
        DDX_Check(dx, IDC_DONT_SHOW, m_bDontShowAgain);
    }
};
