#pragma once

#include "inbox/MessageBin.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

#include <functional>
#include <vector>

// The bin: the copies of deleted messages, newest first, with From,
// Subject, Sent, Size, when and by whom they were deleted; a chosen copy
// read in the viewer (a double click), saved as an .eml file, handed to
// the desktop's mail program, or deleted for good, and the whole bin
// emptied. The total stands in the title.
class CSettings;

class CBinDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CBinDlg(CMessageBin bin, QWidget* parent = nullptr);

    CListCtrl* ListView() const { return m_list; }
    // For the viewer's choices (the HTML warning); may stay null.
    CSettings* m_pSettings = nullptr;
    // Where Save as writes: asks the user (a test answers itself).
    std::function<QString(const QString& suggested)> askSavePath;
    // Hands a file to the desktop; false when nothing took it.
    std::function<bool(const QString& path)> openFile;

protected:
    bool OnInitDialog() override;

private:
    enum Column
    {
        kFrom,
        kSubject,
        kSent,
        kSize,
        kDeleted,
        kBy,
        kColumnCount
    };
    // The rows (BinRows.cpp).
    class CBinRows : public CListRows
    {
    public:
        explicit CBinRows(const std::vector<CBinCopy>& copies) : m_copies(copies) {}
        int RowCount() const override { return int(m_copies.size()); }
        QString Text(int row, int column) const override;
        // Whether a comes before b by the column (ascending); by none
        // (-1), the newest first.
        static bool Before(const CBinCopy& a, const CBinCopy& b, int column);
        int Image(int) const override { return -1; }
        quintptr Data(int row) const override { return quintptr(row); }

    private:
        const std::vector<CBinCopy>& m_copies;
    };

    void Reload();
    // The copies the filter's text finds (in From, Subject or By, without
    // regard to case), in the order chosen.
    void ShowCopies();
    void OnSort(int column);
    void EnableButtons();
    // The copy chosen, or null.
    const CBinCopy* Chosen() const;
    // The chosen copy's bytes into a file of the user's (or a temporary
    // one for the mail program); its path, empty when none was written.
    QString WriteEml(const CBinCopy& copy, const QString& path);
    // The copy's bytes, from the bin or read from the server's Trash;
    // empty with why.
    QByteArray BytesOf(const CBinCopy& copy, QString& why);
    // Restore of what the server keeps in its Trash: a move back.
    void RestoreFromServer(const CBinCopy& copy);
    // The viewer on the chosen copy, as on a message on the server.
    void OnView();
    // Back into an IMAP account's folder (asked first); a copy of a POP3
    // account with no IMAP account to go to is offered Save as.
    void OnRestore();
    void OnSave();
    void OnOpen();
    void OnDelete();
    void OnEmpty();

    CMessageBin m_bin;
    std::vector<CBinCopy> m_all;
    std::vector<CBinCopy> m_copies; // those shown
    int m_nSortColumn = -1;         // -1: newest first
    bool m_bAscending = true;
    CBinRows m_rows{m_copies};
    CListCtrl* m_list = nullptr;
};
