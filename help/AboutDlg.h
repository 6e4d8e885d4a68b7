#pragma once

#include "platform/ui/Dialog.h"
#include "res/Resources.h"

// The About box: product name, version, legal notice and the maker's link.
class CAboutDlg : public CDialog
{
    Q_OBJECT

public:
    static constexpr char kNotice[] = QT_TRANSLATE_NOOP("CAboutDlg", "Copyright © 2026 Quorvik");

    explicit CAboutDlg(QWidget* parent = nullptr);

    QByteArray m_strVersion;
    QByteArray m_strNotice;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool OnContextHelp(const CHelpInfo& info) override;
};
