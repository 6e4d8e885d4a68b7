/*
 * Opens the main window and then builds Connect, the message viewer and About on top of it, asking
 * Qt's accessibility layer what a screen reader would be told about their controls. The dialogs
 * are constructed with the main window's pointer, so it has to be open first. One pass looks for
 * controls with an id and no name; a second compares five fields of Connect with the texts of
 * their labels.
 */
#include "app/ConnectDlg.h"
#include "help/AboutDlg.h"
#include "tests/app/WindowFixture.h"
#include "viewer/MessageDlg.h"

#include <QAccessible>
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
        // findChildren goes down the whole tree, so the inner widgets of a control come up too.
        // Those without an id are passed over, and so are the ones that have only IDC_STATIC.
        const int id = CDialog::GetDlgCtrlID(control);
        if (id == 0 || id == IDC_STATIC)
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
        // The texts of everything that is marked as a label of this field. Comparing the whole
        // list with a list of one makes a missing label fail, and a second one as well.
        QStringList labels;
        for (const auto& [other, relation] :
             QAccessible::queryAccessibleInterface(field)->relations(QAccessible::Label))
            labels << other->text(QAccessible::Name);
        EXPECT_EQ(labels, QStringList{l.label});
    }

    CSettings settings;
    CMessageDlg viewer(m_pDlg.get());
    // The settings are declared before the viewer and so outlive it, which keeps this pointer
    // valid. The text is one TOP exchange: the command, the status line, a header, the empty line
    // and the closing dot.
    viewer.m_pSettings = &settings;
    viewer.m_strText = "top 1 5\r\n+OK\r\nSubject: x\r\n\r\n.\r\n";
    viewer.Create(false);
    ExpectEveryControlNamed(viewer, "viewer");

    CAboutDlg about(m_pDlg.get());
    about.Create(false);
    ExpectEveryControlNamed(about, "About");
}
