// The Bin window, as the main window's button opens it: the copies newest
// first with the total in the title; Save as writes the copy's own bytes;
// Delete for good and Empty bin ask first and remove.
#include "app/BinDlg.h"
#include "inbox/MessageBin.h"
#include "tests/app/WindowFixture.h"
#include "viewer/MessageDlg.h"
#include "viewer/ViewerPages.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace
{
class BinWindow : public WindowTest
{
protected:
    void Keep(int64_t deletedMs, const QByteArray& subject, const QByteArray& bytes,
              bool committed = true)
    {
        CBinCopy copy;
        copy.accountId = "a1";
        copy.deletedMs = deletedMs;
        copy.by = "you";
        copy.from = "Ann <ann@example.org>";
        copy.subject = subject;
        copy.size = bytes.size();
        copy.committed = committed;
        QString why;
        ASSERT_TRUE(CMessageBin().Keep(copy, bytes, why)) << why.toStdString();
    }
};
} // namespace

TEST_F(BinWindow, ListsTheCopiesNewestFirstSavesOneAndDeletesForGoodOnlyAfterAsking)
{
    const QByteArray older = "Subject: older\r\n\r\nA\r\n";
    const QByteArray newer = "Subject: =?UTF-8?Q?N=C3=A4her?=\r\n\r\nB\r\n";
    Keep(1000, "older", older);
    Keep(2000, "=?UTF-8?Q?N=C3=A4her?=", newer, false);
    Open();
    const QString saved = m_config.path() + "/saved.eml";
    WhenModal<CBinDlg>(
        [&](CBinDlg& dlg)
        {
            EXPECT_TRUE(dlg.windowTitle().startsWith("Bin - 2 copies, "))
                << dlg.windowTitle().toStdString();
            CListCtrl* list = dlg.ListView();
            ASSERT_EQ(list->GetItemCount(), 2);
            EXPECT_EQ(list->GetItemText(0, 1), QString::fromUtf8("Näher"));
            EXPECT_EQ(list->GetItemText(1, 1), "older");
            EXPECT_EQ(list->GetItemText(0, 0), "Ann <ann@example.org>");
            // Every cell whole, however long ("(not deleted on the server)").
            for (int row = 0; row < list->GetItemCount(); ++row)
                for (int column = 0; column < 6; ++column)
                    EXPECT_GE(list->GetColumnWidth(column),
                              list->GetStringWidth(list->GetItemText(row, column)) + 20)
                        << list->GetItemText(row, column).toStdString();

            // A double click reads the copy in the viewer.
            QString viewed;
            WhenModal<CMessageDlg>(
                [&](CMessageDlg& viewer)
                {
                    viewed = viewer.windowTitle();
                    EXPECT_EQ(viewer.m_pTextTab->m_strEditText, newer);
                    viewer.done(IDOK);
                });
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                               list->GetCellRect(0, 0).center());
            EXPECT_EQ(viewed, QString::fromUtf8("Mailvane - Copy in the bin: Näher"));

            // The filter narrows the rows; a column's heading sorts by it,
            // a second click the other way.
            auto* filter = dlg.Item<QLineEdit>(IDC_BIN_FILTER);
            filter->setText("OLD");
            ASSERT_EQ(list->GetItemCount(), 1);
            EXPECT_EQ(list->GetItemText(0, 1), "older");
            filter->clear();
            ASSERT_EQ(list->GetItemCount(), 2);
            emit list->ColumnClick(1);
            EXPECT_EQ(list->GetItemText(0, 1), QString::fromUtf8("Näher"));
            emit list->ColumnClick(1);
            EXPECT_EQ(list->GetItemText(0, 1), "older");
            emit list->ColumnClick(4); // Deleted, oldest first
            EXPECT_EQ(list->GetItemText(0, 1), "older");
            emit list->ColumnClick(4);
            ASSERT_EQ(list->GetItemText(0, 1), QString::fromUtf8("Näher"));

            QString suggested;
            dlg.askSavePath = [&](const QString& name)
            {
                suggested = name;
                return saved;
            };
            QTest::mouseClick(dlg.Item<QPushButton>(IDC_BIN_SAVE), Qt::LeftButton);
            EXPECT_TRUE(suggested.endsWith(QString::fromUtf8("/Näher.eml")))
                << suggested.toStdString();
            QFile file(saved);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), newer);

            // No keeps it; Yes removes it.
            m_nAnswer = IDNO;
            QTest::mouseClick(dlg.Item<QPushButton>(IDC_BIN_DELETE), Qt::LeftButton);
            EXPECT_EQ(list->GetItemCount(), 2);
            m_nAnswer = IDYES;
            QTest::mouseClick(dlg.Item<QPushButton>(IDC_BIN_DELETE), Qt::LeftButton);
            ASSERT_EQ(list->GetItemCount(), 1);
            EXPECT_EQ(list->GetItemText(0, 1), "older");
            QTest::mouseClick(dlg.Item<QPushButton>(IDC_BIN_EMPTY), Qt::LeftButton);
            EXPECT_EQ(list->GetItemCount(), 0);
            EXPECT_TRUE(dlg.windowTitle().startsWith("Bin - 0 copies"));
            dlg.done(IDCANCEL);
        });
    Click(IDC_BIN);
    EXPECT_TRUE(CMessageBin().List().empty());
    ASSERT_GE(m_boxes.size(), 3u);
    EXPECT_EQ(m_boxes[0].buttons, MbButtons::YesNoDefaultNo);
    EXPECT_TRUE(
        m_boxes[0].text.contains(QString::fromUtf8("Delete the copy of \"Näher\" for good?")))
        << m_boxes[0].text.toStdString();
}

// A copy is what a stranger sent: one built to exhaust a reader (MIME
// nested thousands deep, a header line of megabytes) opens in the viewer
// within its bounds, as a message on the server does.
TEST_F(BinWindow, AHostileCopyOpensInTheViewerWithinItsBounds)
{
    QByteArray hostile = "Subject: " + QByteArray(2 * 1024 * 1024, 'x') + "\r\n";
    for (int depth = 0; depth < 20000; ++depth)
        hostile += "Content-Type: multipart/mixed; boundary=b" + QByteArray::number(depth) +
                   "\r\n\r\n--b" + QByteArray::number(depth) + "\r\n";
    hostile += "Content-Type: text/plain\r\n\r\nat the bottom\r\n";
    Keep(1000, "hostile", hostile);
    Open();
    bool viewed = false;
    WhenModal<CBinDlg>(
        [&](CBinDlg& dlg)
        {
            WhenModal<CMessageDlg>(
                [&](CMessageDlg& viewer)
                {
                    viewed = true;
                    EXPECT_EQ(viewer.m_pTextTab->m_strEditText, hostile);
                    viewer.done(IDOK);
                });
            CListCtrl* list = dlg.ListView();
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                               list->GetCellRect(0, 0).center());
            dlg.done(IDCANCEL);
        });
    Click(IDC_BIN);
    EXPECT_TRUE(viewed);
}
