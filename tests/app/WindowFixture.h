#pragma once

#include "app/ConnectDlg.h"
#include "app/InboxDlg.h"
#include "platform/ui/Dialog.h"
#include "res/Resources.h"
#include "settings/Settings.h"
#include "tests/support/DovecotFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class QPushButton;

// A configuration directory of its own, message boxes answered and on
// record, and helpers to drive the main window as a person would.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Settings as a previous run left them; call before Open().
    void Store(const std::function<void(CSettings&)>& change);
    // The settings as they are stored now.
    static CSettings Stored() { return CSettings(); }
    bool SettingsFileExists() const;

    // Constructs and initialises the main window, as the program's start does.
    CInboxDlg& Open(int keepAliveMs = CInboxDlg::kKeepAlivePeriodMs, int budgetMs = 3000);

    QPushButton* Button(int id) const;
    void Click(int id);
    // The ids of the main window's controls that are enabled.
    std::vector<int> EnabledControls() const;

    // Clicks Connect and fills the dialog that opens by calling fill, which
    // ends it (for example with ClickOk).
    void Connect(const std::function<void(CConnectDlg&)>& fill);
    static void Fill(CConnectDlg& dlg, int id, const QString& text);
    static void ClickOk(CDialog& dlg);
    // Logs in through the Connect dialog to a server on 127.0.0.1, in the
    // clear with USER and PASS unless other ways are asked for.
    void LogIn(uint16_t port, const QString& user = "bob", const QString& password = "pw",
               Auth auth = Auth::UserPass, Security security = Security::None);

    // Clicks a row of the list view, or with row -1 the empty space below
    // the rows; DoubleClickRow likewise.
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = {});
    void DoubleClickRow(int row);
    // Opens the row's menu and chooses the entry that reads text.
    void ChooseFromRowMenu(int row, const QString& text);
    // Chooses an entry of the account drop-down (an account, "New
    // account...") as a person does; false when there is none such.
    bool ChooseAccountEntry(const QString& text);
    QPoint RowPoint(int row) const;

    // Calls act on the next modal window of type T to open (the viewer, a
    // warning), from inside its loop, once it is there: it may open only
    // after a command's wait. act must end it; a window still open after
    // act (an assertion in act failed) is closed, so that no modal loop is
    // left running, and counts as a failure, as does a window that does
    // not open in time.
    template <typename T> void WhenModal(std::function<void(T&)> act, int timeoutMs = 10000)
    {
        auto* poll = new QTimer;
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QObject::connect(poll, &QTimer::timeout,
                         [poll, act, clock, timeoutMs]
                         {
                             T* dlg = qobject_cast<T*>(QApplication::activeModalWidget());
                             if (!dlg && clock->elapsed() < timeoutMs)
                                 return;
                             poll->stop();
                             poll->deleteLater();
                             if (!dlg)
                             {
                                 ADD_FAILURE()
                                     << "the window did not open within " << timeoutMs << " ms";
                                 return;
                             }
                             act(*dlg);
                             if (QApplication::activeModalWidget() == dlg)
                             {
                                 ADD_FAILURE() << "the window was left open";
                                 static_cast<QDialog*>(dlg)->done(IDCANCEL);
                             }
                         });
        poll->start(kPollMs);
    }
    static constexpr int kPollMs = 10;

    // Runs the event loop until the condition holds or the time is up.
    static bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

    QTemporaryDir m_config;
    std::unique_ptr<CInboxDlg> m_pDlg;
    std::vector<MessageBoxCall> m_boxes;
    int m_nAnswer = IDYES;
};

// A window test against a private Dovecot that holds the messages given;
// skipped (failed under CI) without Dovecot.
class DovecotWindowTest : public WindowTest
{
protected:
    explicit DovecotWindowTest(std::vector<QByteArray> messages) : m_messages(std::move(messages))
    {
    }
    void SetUp() override
    {
        WindowTest::SetUp();
        REQUIRE_DOVECOT();
        QString why;
        ASSERT_TRUE(m_server.Start(m_messages, why)) << why.toStdString();
    }

    std::vector<QByteArray> m_messages;
    CDovecotServer m_server;
};
