#pragma once

#include "platform/ui/Dialog.h"

#include <QByteArrayList>
#include <QList>
#include <utility>

// Asks, all at once, for the OAuth 2.0 values a sign-in to a server lacks
// (by their [OAuth2] names: ClientId, ClientSecret, ...), and says where
// to get them.
class COAuthValuesDlg : public CDialog
{
    Q_OBJECT

public:
    COAuthValuesDlg(const QByteArray& server, const QByteArrayList& missing,
                    QWidget* parent = nullptr);

    // After OK: each missing name with what the user typed.
    QList<std::pair<QByteArray, QByteArray>> m_values;

    // The most rows the dialog has.
    static constexpr int kRows = 5;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QByteArray m_strServer;
    QByteArrayList m_missing;
};
