#include "app/ConnectDlg.h"
#include "help/AboutDlg.h"
#include "tests/app/WindowFixture.h"
#include "viewer/MessageDlg.h"
#include "viewer/ViewerPages.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

namespace
{
QString AccessibleName(QObject* object)
{
    // Qt returns null for an object without an accessible interface. That reads as an empty name,
    // so the caller reports the control by its id instead of crashing.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(object);
    return a ? a->text(QAccessible::Name) : QString();
}

// Every control of the window, with the name a screen reader hears.
void ExpectEveryControlNamed(CDialog& dlg, const char* window)
{
    for (QWidget* control : dlg.findChildren<QWidget*>())
    {
        const int id = CDialog::GetDlgCtrlID(control);
        if (id == 0 || id == IDC_STATIC)
            continue;
        // A line of words hidden while it has none is heard by its text.
        if (auto* label = qobject_cast<QLabel*>(control);
            label && label->text().isEmpty() && label->isHidden())
            continue;
        EXPECT_FALSE(AccessibleName(control).isEmpty())
            << window << ": control " << id << " (" << control->metaObject()->className()
            << ") has no accessible name";
    }
}

class Accessibility : public WindowTest
{
};
} // namespace

TEST_F(Accessibility, EveryControlHasANameAndLabelsNameTheirFields)
{
    CInboxDlg& main = Open();
    ExpectEveryControlNamed(main, "main window");
    EXPECT_EQ(AccessibleName(main.GetDlgItem(IDC_MESSAGES)), "Messages");

    CConnectDlg connect(m_pDlg.get());
    connect.Create(false);
    ExpectEveryControlNamed(connect, "Connect");
    const struct
    {
        int field;
        const char* label;
    } labelled[] = {{IDC_SERVER, "Server:"},
                    {IDC_PORT, "Port:"},
                    {IDC_SECURITY, "Security:"},
                    {IDC_USER, "Username:"},
                    {IDC_PASSWORD, "Password:"}};
    for (const auto& l : labelled)
    {
        QWidget* field = connect.GetDlgItem(l.field);
        // A drop-down list's name is its choice on this platform; its label
        // reaches the screen reader through the labelled-by relation.
        if (l.field != IDC_SECURITY)
        {
            EXPECT_EQ(AccessibleName(field), l.label);
        }
        QStringList labels;
        for (const auto& [other, relation] :
             QAccessible::queryAccessibleInterface(field)->relations(QAccessible::Label))
            labels << other->text(QAccessible::Name);
        EXPECT_EQ(labels, QStringList{l.label});
    }

    CSettings settings;
    CMessageDlg viewer(m_pDlg.get());
    viewer.m_pSettings = &settings;
    viewer.m_strText = "top 1 5\r\n+OK\r\nSubject: x\r\n\r\n.\r\n";
    viewer.Create(false);
    ExpectEveryControlNamed(viewer, "viewer");
    // Each page is named as its tab.
    EXPECT_EQ(AccessibleName(viewer.m_pMessageTab.get()), "Message");
    EXPECT_EQ(AccessibleName(viewer.m_pTextTab.get()), "Text");
    EXPECT_EQ(AccessibleName(viewer.m_pHtmlTab.get()), "HTML");

    CAboutDlg about(m_pDlg.get());
    about.Create(false);
    ExpectEveryControlNamed(about, "About");
}

// What the screen reader hears of the list and the filter: a marked row
// says so, the filter's count is the count's name, its clear button has a
// name, and the main window is a window.
TEST_F(Accessibility, MarkedRowsTheFilterCountAndTheWindowSpeak)
{
    CInboxDlg& main = Open();
    for (int i = 1; i <= 3; ++i)
    {
        CMessageInfo record;
        CMessageHeaders headers;
        record.m_nNumber = uint32_t(i);
        record.m_nSize = 100;
        record.m_bDeleted = i == 2;
        headers.m_strSubject = i == 3 ? "lunch" : "other";
        main.Messages().AddTail(record, headers);
    }
    main.RefreshMessageList();
    QAccessibleTableInterface* table =
        QAccessible::queryAccessibleInterface(main.ListView())->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellAt(1, 0)->text(QAccessible::Description), "Marked for deletion");
    EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Description), "");

    // That the change is told is seen on a desktop's accessibility bus.
    QWidget* count = main.GetDlgItem(IDC_FILTER_COUNT);
    main.Item<QLineEdit>(IDC_FILTER)->setText("lunch");
    EXPECT_EQ(AccessibleName(count), "1 of 3 shown");

    QStringList buttons;
    for (QWidget* button : main.GetDlgItem(IDC_FILTER)->findChildren<QWidget*>())
        if (button->isVisible())
            buttons << AccessibleName(button);
    EXPECT_EQ(buttons, QStringList{"Clear the filter"});

    EXPECT_EQ(QAccessible::queryAccessibleInterface(&main)->role(), QAccessible::Window);
    CConnectDlg connect(&main);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&connect)->role(), QAccessible::Dialog);
}
