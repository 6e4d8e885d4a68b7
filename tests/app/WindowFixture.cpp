/*
 * Plays the user at the main window: synthetic clicks, keys and signals go in, and recorded
 * message boxes and control states come out. SetUp() has to come first, because it points the
 * settings and data folders at a temporary directory; Store() then writes settings for Open() to
 * find, and the helpers that touch the window need the m_pDlg that Open() makes. A modal dialog or
 * menu blocks the call that opens it, so Connect() and ChooseFromRowMenu() arm a timer beforehand
 * and act from inside the nested event loop.
 */
#include "tests/app/WindowFixture.h"

#include "app/InputGate.h"
#include "platform/ui/ListCtrl.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

void WindowTest::SetUp()
{
    // An invalid directory has an empty path, which would turn the folders below into "/data" and
    // "/state" at the root.
    ASSERT_TRUE(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    // The bin of this test's deletions is its own, and so is what it
    // keeps of its checks and requests.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_config.path() + "/data"));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_config.path() + "/state"));
    InstallInputGate();
    SetMessageBoxAnswerer(
        [this](const MessageBoxCall& call)
        {
            m_boxes.push_back(call);
            // A box with more than an OK button is a question: IDNO in m_nAnswer answers No, any
            // other value Yes. It is read at each call, so a test can change it between clicks.
            if (call.buttons != MbButtons::Ok)
                return m_nAnswer == IDNO ? IDNO : IDYES;
            return IDOK;
        });
}

void WindowTest::TearDown()
{
    // The window goes while the answerer still stands, so a box raised on closing is still
    // answered.
    m_pDlg.reset();
    SetMessageBoxAnswerer(nullptr);
}

void WindowTest::Store(const std::function<void(CSettings&)>& change)
{
    CSettings settings;
    change(settings);
    settings.SaveSettings();
}

bool WindowTest::SettingsFileExists() const
{
    return QFile::exists(m_config.path() + "/Quorvik/Mailvane.conf");
}

CInboxDlg& WindowTest::Open(int keepAliveMs, int budgetMs)
{
    m_pDlg = std::make_unique<CInboxDlg>();
    m_pDlg->SetKeepAlivePeriod(keepAliveMs);
    m_pDlg->SetSessionBudget(budgetMs);
    m_pDlg->Create();
    QApplication::processEvents();
    return *m_pDlg;
}

QPushButton* WindowTest::Button(int id) const
{
    return m_pDlg->Item<QPushButton>(id);
}

void WindowTest::Click(int id)
{
    QTest::mouseClick(Button(id), Qt::LeftButton);
}

std::vector<int> WindowTest::EnabledControls() const
{
    std::vector<int> enabled;
    // The result keeps this order, so an expected list must follow it too.
    for (int id : std::initializer_list<int>{IDC_CONNECT, IDC_STATUS, IDC_LIST, IDC_DETAILS,
                                             IDC_RESET, IDC_TOP, IDC_TOPLINES, IDC_MESSAGE_ID,
                                             IDC_DELETE, IDC_DISCONNECT, IDC_HELP_MAIN, IDOK})
    {
        if (m_pDlg->IsDlgItemEnabled(id))
            enabled.push_back(id);
    }
    return enabled;
}

void WindowTest::Connect(const std::function<void(CConnectDlg&)>& fill)
{
    bool filled = false;
    // Queued before the click, which returns only once the dialog has ended; the captured locals
    // are therefore still alive when this runs.
    QTimer::singleShot(0,
                       [&]
                       {
                           auto* dlg =
                               qobject_cast<CConnectDlg*>(QApplication::activeModalWidget());
                           ASSERT_NE(dlg, nullptr) << "the Connect dialog did not open";
                           filled = true;
                           fill(*dlg);
                       });
    Click(IDC_CONNECT);
    EXPECT_TRUE(filled);
}

void WindowTest::Fill(CConnectDlg& dlg, int id, const QString& text)
{
    auto* edit = dlg.Item<QLineEdit>(id);
    // Typed keys add to the text already there, such as a default.
    edit->clear();
    QTest::keyClicks(edit, text);
}

bool WindowTest::ChooseAccountEntry(const QString& text)
{
    auto* accounts = m_pDlg->Item<QComboBox>(IDC_ACCOUNT);
    const int index = accounts->findText(text);
    if (index < 0)
        return false;
    accounts->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user.
    emit accounts->activated(index);
    QApplication::processEvents();
    return true;
}

void WindowTest::ClickOk(CDialog& dlg)
{
    QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton);
}

void WindowTest::LogIn(uint16_t port, const QString& user, const QString& password, Auth auth,
                       Security security)
{
    Connect(
        [&](CConnectDlg& dlg)
        {
            // The entries of both lists must stand in the order of their enum's values.
            dlg.Item<QComboBox>(IDC_AUTH)->setCurrentIndex(static_cast<int>(auth));
            dlg.Item<QComboBox>(IDC_SECURITY)->setCurrentIndex(static_cast<int>(security));
            Fill(dlg, IDC_SERVER, "127.0.0.1");
            Fill(dlg, IDC_PORT, QString::number(port));
            Fill(dlg, IDC_USER, user);
            Fill(dlg, IDC_PASSWORD, password);
            ClickOk(dlg);
        });
}

QPoint WindowTest::RowPoint(int row) const
{
    CListCtrl* list = m_pDlg->ListView();
    if (row >= 0)
        return list->GetCellRect(row, 0).center();
    // Below the last row.
    const int count = list->GetItemCount();
    const QRect last = count ? list->GetCellRect(count - 1, 0) : QRect();
    // With no rows, the empty QRect has bottom -1 and height 0, giving y = -1 + 3 * 10 = 29.
    return QPoint(20, last.bottom() + 3 * std::max(last.height(), 10));
}

void WindowTest::ClickRow(int row, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(m_pDlg->ListView()->viewport(), Qt::LeftButton, modifiers, RowPoint(row));
}

void WindowTest::DoubleClickRow(int row)
{
    QTest::mouseDClick(m_pDlg->ListView()->viewport(), Qt::LeftButton, {}, RowPoint(row));
}

bool WindowTest::WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // Tested before the clock, so a condition that already holds succeeds even with a timeout of
    // 0.
    while (!condition())
    {
        if (timer.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void WindowTest::ChooseFromRowMenu(int row, const QString& text)
{
    bool chosen = false;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout,
                     [poll, text, &chosen]
                     {
                         auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                         if (!menu)
                             return;
                         poll->deleteLater();
                         for (QAction* action : menu->actions())
                             if (action->text() == text && action->isEnabled())
                             {
                                 chosen = true;
                                 // Closed before the action runs, since the action may open a
                                 // modal window of its own.
                                 menu->close();
                                 action->trigger();
                                 return;
                             }
                         // No enabled entry matches: closing the menu lets the blocked call
                         // return, and the check at the end fails.
                         menu->close();
                     });
    poll->start(kPollMs);
    ClickRow(row);
    emit m_pDlg->ListView()->RowMenu(row);
    EXPECT_TRUE(chosen) << text.toStdString();
}
