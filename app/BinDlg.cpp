/*
 * Shows the bin's copies in a list that can be filtered and sorted, and acts on the chosen one.
 * Reload reads the bin into m_all; ShowCopies filters and sorts that into m_copies, which the
 * list's rows read by reference, so a row number is an index into m_copies. The button handlers
 * get their copy from Chosen, as a pointer into m_copies that the next ShowCopies makes invalid. A
 * handler that removes copies from the bin calls Reload last, which brings list, title and buttons
 * into line again.
 */
#include "app/BinDlg.h"

#include "inbox/BinRestore.h"
#include "inbox/MailSession.h"
#include "mailbox/HeaderText.h"
#include "mailbox/MailDate.h"
#include "mailbox/MessageInfo.h"
#include "mailbox/MessagePreview.h"
#include "platform/ui/MessageBox.h"
#include "res/Resources.h"
#include "settings/Settings.h"
#include "viewer/MessageDlg.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

CBinDlg::CBinDlg(CMessageBin bin, QWidget* parent)
    : CDialog(LoadDialogTemplate(IDD_BIN), parent), m_bin(std::move(bin))
{
    // This and openFile are public members with a default set here, so whoever makes the dialog
    // can replace them before it is shown.
    askSavePath = [this](const QString& suggested)
    { return QFileDialog::getSaveFileName(this, tr("Save as"), suggested, tr("Mail (*.eml)")); };
    openFile = [](const QString& path)
    {
        // xdg-open is tried only when openUrl reports failure. startDetached tells whether that
        // process started, not whether a mail program took the file.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ||
               QProcess::startDetached("xdg-open", {path});
    };
    // The filter and the column headers work on m_all as last read; neither goes back to the bin.
    SetDispatchTable({
        {Notify::ItemClick, IDC_BIN_LIST, [this](int) { EnableButtons(); }},
        {Notify::SelChange, IDC_BIN_LIST, [this](int) { EnableButtons(); }},
        {Notify::ColumnClick, IDC_BIN_LIST, [this](int column) { OnSort(column); }},
        {Notify::Changed, IDC_BIN_FILTER, [this](int) { ShowCopies(); }},
        {Notify::ItemDblClick, IDC_BIN_LIST, [this](int) { OnView(); }},
        {Notify::Clicked, IDC_BIN_RESTORE, Call(&CBinDlg::OnRestore)},
        {Notify::Clicked, IDC_BIN_SAVE, Call(&CBinDlg::OnSave)},
        {Notify::Clicked, IDC_BIN_OPEN, Call(&CBinDlg::OnOpen)},
        {Notify::Clicked, IDC_BIN_DELETE, Call(&CBinDlg::OnDelete)},
        {Notify::Clicked, IDC_BIN_EMPTY, Call(&CBinDlg::OnEmpty)},
    });
}

bool CBinDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list = Item<CListCtrl>(IDC_BIN_LIST);
    m_list->SetFullRowSelect(true);
    // The shares below add up to 100 percent of what is left after 4 pixels: with a list 604 wide,
    // From starts at 114 and Size at 54.
    const int width = m_list->width() - 4;
    const std::pair<QString, int> columns[kColumnCount] = {
        {tr("From"), width * 19 / 100},    {tr("Subject"), width * 23 / 100},
        {tr("Sent"), width * 16 / 100},    {tr("Size"), width * 9 / 100},
        {tr("Deleted"), width * 17 / 100}, {tr("By"), width * 16 / 100}};
    for (int column = 0; column < kColumnCount; ++column)
        m_list->InsertColumn(column, columns[column].first, columns[column].second);
    // The list gets the address of m_rows, which refers to m_copies. Both are members, and
    // ShowCopies changes m_copies in place, so this is set once.
    m_list->SetRows(&m_rows);
    m_list->SetSortableColumns(true);
    Item<QLineEdit>(IDC_BIN_FILTER)->setPlaceholderText(tr("Filter From, Subject, By"));
    Item<QLineEdit>(IDC_BIN_FILTER)->setClearButtonEnabled(true);
    // Comes after m_list is set and has its columns: ShowCopies uses m_list without a check for
    // null.
    Reload();
    return true;
}

void CBinDlg::OnSort(int column)
{
    // A second click on the same column turns the order round.
    m_bAscending = column == m_nSortColumn ? !m_bAscending : true;
    // Stored only after the comparison above, which needs the column of the click before. From -1,
    // a click on Size gives the smallest first, a second click the largest first.
    m_nSortColumn = column;
    m_list->SetSortIndicator(column, m_bAscending);
    ShowCopies();
}

void CBinDlg::ShowCopies()
{
    const QString typed = Item<QLineEdit>(IDC_BIN_FILTER)->text().trimmed();
    // The list is emptied before m_copies, so that no row stands for a copy that is gone;
    // ShowAllItems brings the rows back once the order is final.
    m_list->DeleteAllItems();
    m_copies.clear();
    // From and Subject are decoded before the search, so the filter finds the text the rows show
    // and not its encoded form in the header.
    for (const CBinCopy& copy : m_all)
        if (typed.isEmpty() || DecodeHeaderText(copy.from).contains(typed, Qt::CaseInsensitive) ||
            DecodeHeaderText(copy.subject).contains(typed, Qt::CaseInsensitive) ||
            copy.by.contains(typed, Qt::CaseInsensitive))
            m_copies.push_back(copy);
    // Copies that compare equal keep their order from m_all in both directions. The descending
    // order swaps the arguments; negating the result instead would call equal copies smaller than
    // each other, which the sort does not allow.
    std::stable_sort(m_copies.begin(), m_copies.end(),
                     [&](const CBinCopy& a, const CBinCopy& b)
                     {
                         // With no column chosen the direction plays no part, and Before puts the
                         // newest first.
                         return m_nSortColumn < 0 || m_bAscending
                                    ? CBinRows::Before(a, b, m_nSortColumn)
                                    : CBinRows::Before(b, a, m_nSortColumn);
                     });
    m_list->ShowAllItems();
    // Every cell whole: a column grows to its widest text.
    m_list->GrowColumnsToTexts();
    // The first row is chosen after each rebuild, whatever was chosen before, so the buttons then
    // act on that copy.
    if (!m_copies.empty())
        m_list->SelectItems({0});
    EnableButtons();
}

void CBinDlg::Reload()
{
    m_all = m_bin.List();
    // The newest first unless a column says otherwise: what was just
    // deleted is what is looked for.
    ShowCopies();
    // Summed over m_all, so the title gives the whole bin even while the filter hides part of it.
    int64_t total = 0;
    for (const CBinCopy& copy : m_all)
        total += copy.size;
    // One copy in English words too: the source texts are English.
    SetWindowText((m_all.size() == 1 ? tr("Bin - 1 copy, %1")
                                     : tr("Bin - %n copies, %1", nullptr, int(m_all.size())))
                      .arg(SizeText(total)));
    EnableButtons();
}

void CBinDlg::EnableButtons()
{
    const bool chosen = Chosen() != nullptr;
    for (const int id : {IDC_BIN_RESTORE, IDC_BIN_SAVE, IDC_BIN_OPEN, IDC_BIN_DELETE})
        EnableDlgItem(id, chosen);
    // Goes by m_all, not by the rows shown: with a filter that finds nothing the four buttons
    // above are off, but the bin can still be emptied.
    EnableDlgItem(IDC_BIN_EMPTY, !m_all.empty());
}

const CBinCopy* CBinDlg::Chosen() const
{
    // Null before OnInitDialog has set m_list, without a current row, or for a row past the end of
    // m_copies.
    const int row = m_list ? m_list->GetCurrentItem() : -1;
    return row >= 0 && row < int(m_copies.size()) ? &m_copies[size_t(row)] : nullptr;
}

// Empty bytes are the sign of failure for the callers, which test for them before they use the
// result.
QByteArray CBinDlg::BytesOf(const CBinCopy& copy, QString& why)
{
    if (!copy.OnServer())
    {
        const QByteArray bytes = m_bin.Read(copy);
        if (bytes.isEmpty())
            why = tr("it is no longer in the bin");
        return bytes;
    }
    // Read from the server's Trash, in the one wait.
    QByteArray bytes;
    BeginWaitCursor();
    // Without settings the server is not asked. Whatever a failed read left in bytes is dropped
    // below, so a caller cannot take it for the message.
    const bool read = m_pSettings && ReadFromTrash(*m_pSettings, copy, bytes, kMailBudgetMs, why);
    EndWaitCursor();
    return read ? bytes : QByteArray();
}

QString CBinDlg::WriteEml(const CBinCopy& copy, const QString& path)
{
    QString why;
    const QByteArray bytes = BytesOf(copy, why);
    // QSaveFile puts the new contents in place only at commit, so a failed write leaves an earlier
    // file at path as it was. The tests below run in order: empty bytes open no file, and a short
    // write never reaches commit.
    QSaveFile file(path);
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !file.commit())
    {
        MessageBox(this,
                   tr("The copy could not be written to %1: %2")
                       .arg(path, bytes.isEmpty() ? why : file.errorString()),
                   MbIcon::Warning, MbButtons::Ok);
        return {};
    }
    return path;
}

void CBinDlg::OnView()
{
    const CBinCopy* copy = Chosen();
    if (!copy)
        return;
    QString why;
    const QByteArray bytes = BytesOf(*copy, why);
    if (bytes.isEmpty())
    {
        MessageBox(this, tr("\"%1\" cannot be shown: %2").arg(DecodeHeaderText(copy->subject), why),
                   MbIcon::Warning, MbButtons::Ok);
        return;
    }
    CMessageDlg dlg(this);
    dlg.m_pSettings = m_pSettings;
    dlg.m_strTitle = tr("%1 - Copy in the bin: %2")
                         .arg(QLatin1String(kAppName), DecodeHeaderText(copy->subject))
                         .toUtf8();
    // The Text page shows what follows its first two lines, as after a
    // command and its answer.
    dlg.m_strText = "\r\n\r\n" + bytes;
    dlg.m_preview = ReadMessagePreview(bytes, !copy->partial);
    dlg.DoModal();
}

void CBinDlg::OnRestore()
{
    const CBinCopy* copy = Chosen();
    if (!copy || !m_pSettings)
        return;
    const QString subject = DecodeHeaderText(copy->subject);
    // There are three ways back: a copy the server keeps is moved there, another is uploaded to
    // the account RestoreTarget finds, and with no such account it is offered as a file.
    if (copy->OnServer())
    {
        RestoreFromServer(*copy);
        return;
    }
    const int target = RestoreTarget(*m_pSettings, *copy);
    if (target < 0)
    {
        // A POP3 server takes no mail back.
        if (MessageBox(this,
                       tr("No IMAP account can take \"%1\" back: a POP3 server cannot. Save it "
                          "as an .eml file?")
                           .arg(subject),
                       MbIcon::Question, MbButtons::YesNo) == IDYES)
            OnSave();
        return;
    }
    // Read for the folder's name in the question only; RestoreCopy gets the account's index and
    // not this text.
    const CAccount account = m_pSettings->AccountSettings(target);
    const QString folder =
        account.Mailbox.isEmpty() ? QStringLiteral("INBOX") : QString::fromUtf8(account.Mailbox);
    if (MessageBox(this,
                   tr("Put \"%1\" back into the folder %2 of %3?")
                       .arg(subject, folder, QString::fromUtf8(m_pSettings->AccountName(target))),
                   MbIcon::Question, MbButtons::YesNo) != IDYES)
        return;
    // Held by value, because copy points into m_copies, and the upload and the removal should not
    // hang on that list.
    const CBinCopy chosen = *copy;
    QString why;
    BeginWaitCursor();
    const bool restored =
        RestoreCopy(*m_pSettings, target, chosen, m_bin.Read(chosen), kMailBudgetMs, why);
    EndWaitCursor();
    if (!restored)
    {
        MessageBox(this, tr("\"%1\" could not be put back: %2").arg(subject, why), MbIcon::Warning,
                   MbButtons::Ok);
        // The bin still has its copy after a failure, so the restore can be tried again.
        return;
    }
    // Back on the server, it needs no copy here.
    m_bin.Remove(chosen);
    Reload();
}

// Uses m_pSettings without a check for null; OnRestore, which calls it, has already returned in
// that case.
void CBinDlg::RestoreFromServer(const CBinCopy& copy)
{
    const int account = AccountOf(*m_pSettings, copy);
    const QString subject = DecodeHeaderText(copy.subject);
    // A negative index becomes 0 here, for the folder's name in the question. RestoreFromTrash is
    // not given the index; it works from the copy.
    const CAccount settings = m_pSettings->AccountSettings(std::max(account, 0));
    const QString folder =
        settings.Mailbox.isEmpty() ? QStringLiteral("INBOX") : QString::fromUtf8(settings.Mailbox);
    if (MessageBox(this,
                   tr("Move \"%1\" back from %2 into the folder %3 of %4?")
                       .arg(subject, copy.trash, folder, QString::fromUtf8(copy.accountName)),
                   MbIcon::Question, MbButtons::YesNo) != IDYES)
        return;
    const CBinCopy chosen = copy;
    QString why;
    BeginWaitCursor();
    const bool moved = RestoreFromTrash(*m_pSettings, chosen, kMailBudgetMs, why);
    EndWaitCursor();
    if (!moved)
    {
        MessageBox(this, tr("\"%1\" could not be put back: %2").arg(subject, why), MbIcon::Warning,
                   MbButtons::Ok);
        return;
    }
    // Only after the move has succeeded: until then this entry is what the list has to find the
    // message in the server's Trash.
    m_bin.Remove(chosen);
    Reload();
}

void CBinDlg::OnSave()
{
    const CBinCopy* copy = Chosen();
    if (!copy)
        return;
    const QString path =
        askSavePath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + '/' +
                    EmlFileName(*copy));
    // An empty path means the user cancelled, so nothing is written and nothing reported.
    if (!path.isEmpty())
        WriteEml(*copy, path);
}

void CBinDlg::OnOpen()
{
    const CBinCopy* copy = Chosen();
    if (!copy)
        return;
    // A file of its own in a folder only the user reads, for the program
    // the desktop opens .eml files with.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                        "/mailvane-bin-" + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(dir);
    QFile::setPermissions(dir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString path = WriteEml(*copy, dir + '/' + QString::fromLatin1(copy->name) + ".eml");
    // With an empty path WriteEml has already told the user why. The file is not removed here, as
    // the program that opens it reads it in its own time.
    if (!path.isEmpty() && !openFile(path))
        MessageBox(this, tr("No mail program took %1.").arg(path), MbIcon::Warning, MbButtons::Ok);
}

void CBinDlg::OnDelete()
{
    const CBinCopy* copy = Chosen();
    if (!copy)
        return;
    // What the server keeps, the bin only forgets.
    const QString question =
        copy->OnServer()
            ? tr("Take \"%1\" off this list? The server keeps it in %2 until that folder is "
                 "emptied.")
                  .arg(DecodeHeaderText(copy->subject), copy->trash)
            : tr("Delete the copy of \"%1\" for good? It cannot be taken back.")
                  .arg(DecodeHeaderText(copy->subject));
    // No is the default button, so a hasty Enter removes nothing.
    if (MessageBox(this, question, MbIcon::Warning, MbButtons::YesNoDefaultNo) != IDYES)
        return;
    // The reference points into m_copies, which stays as it is until Reload rebuilds it.
    m_bin.Remove(*copy);
    Reload();
}

void CBinDlg::OnEmpty()
{
    // An empty bin is ruled out first, so the question never speaks of no copies.
    if (m_all.empty() ||
        MessageBox(this,
                   m_all.size() == 1
                       ? tr("Delete the one copy in the bin for good? It cannot be taken back.")
                       : tr("Delete all %n copies in the bin for good? They cannot be taken "
                            "back.",
                            nullptr, int(m_all.size())),
                   MbIcon::Warning, MbButtons::YesNoDefaultNo) != IDYES)
        return;
    // Runs over m_all, so the copies the filter hides go as well, in line with the number in the
    // question. The list is read again once, after the loop.
    for (const CBinCopy& copy : m_all)
        m_bin.Remove(copy);
    Reload();
}
