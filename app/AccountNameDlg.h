#pragma once

#include "platform/ui/Dialog.h"

// Asks for a new name for an account; the names of the others it may not
// take.
class CAccountNameDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CAccountNameDlg(QWidget* parent = nullptr);

    QByteArray m_strName;
    QByteArrayList m_otherAccountNames;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
};
