#pragma once

#include "mailbox/MessageList.h"
#include "platform/ui/ListCtrl.h"

#include <QFont>
#include <QHash>
#include <array>
#include <functional>
#include <string>
#include <vector>

// The main window's list view rows: one per record of the message list,
// their texts made when the view asks for them. The rows are in list order,
// or sorted by a column; either way each row's item data is its own
// record's position.
class CMessageRows : public CListRows
{
public:
    enum Column
    {
        kNumber,
        kSize,
        kFrom,
        kTo,
        kSubject,
        kSent,
        kJunk,
        kAttachment, // a paperclip where the header says files come with it
        kColumnCount
    };
    static constexpr int kImageMessage = 0;
    static constexpr int kImageDeleted = 1;
    static constexpr int kImageAttachment = 2;
    // The width of the paperclip's column when a row has one.
    static constexpr int kMarkWidth = 16;
    // How much of a value the filter reads (its beginning, more than a
    // column shows), and of the verdicts a tooltip shows.
    static constexpr qsizetype kMostFilteredChars = 256;
    static constexpr qsizetype kMostToolTipBytes = 1024;
    static constexpr char kAttachmentToolTip[] = QT_TRANSLATE_NOOP(
        "CMessageRows", "Files are attached (the header says multipart/mixed or attachment)");

    explicit CMessageRows(const CMessageList& messages) : m_messages(messages) {}

    // What the number's tooltip says of a record marked for deletion (which
    // rule marked it); empty: nothing.
    std::function<QString(const CMessageInfo&)> markNote;
    // The sender's address of the row's record, from the header as sent;
    // empty before Details.
    QByteArray SenderOf(int row) const;

    // The text of one of a record's cells, as its row shows it: header
    // values decoded for reading.
    QString CellText(const CMessageInfo& record, int column) const;

    // Brings what is made from the records' texts up to date: every header
    // value that needs more than a copy to be shown is decoded, once, for
    // the paints, measures and sorts that follow. Costs nothing when the
    // records and their header values are the ones it was made from.
    void UpdateTexts();
    // The widest text of each column in the list's font, measured once per
    // change of the records' texts or of the font (texts brought up to
    // date first).
    const std::array<int, kColumnCount>& TextWidths(const CListCtrl& list);
    static int ImageOf(const CMessageInfo& record)
    {
        return record.m_bDeleted ? kImageDeleted : kImageMessage;
    }

    // The order of the rows: by a column (numbers by value, Sent by the
    // time it names, texts without regard to case), or list order. Resort
    // applies the order chosen and the filter to the records as they are
    // now; it sorts again only when the order or the records' texts have
    // changed.
    void SetSortOrder(int column, bool ascending);
    void ClearSort();
    void Resort();
    int SortColumn() const { return m_nSortColumn; }
    bool SortAscending() const { return m_bAscending; }

    // Shows only the records whose From, To or Subject, as the rows show
    // them, contain text, without regard to case; an empty text shows all.
    // Takes effect at the next Resort.
    void SetFilter(const QString& text);
    bool IsFiltered() const { return !m_filter.empty(); }
    // Gathers what the filter reads from the records, which its first key
    // after new texts would otherwise wait for (a moment at 100000 rows).
    // Costs nothing when the texts are the ones gathered.
    void PrepareFilter() { UpdateHaystack(); }

    // The rows shown whose sender's address is the one of this row.
    std::vector<int> RowsFromSameSender(int row) const;

    // The rows shown: all the records, or those the filter lets through.
    int RowCount() const override;
    QString Text(int row, int column) const override;
    QString ToolTip(int row, int column) const override;
    int Image(int row) const override;
    int CellImage(int row, int column) const override;
    quintptr Data(int row) const override;
    QString Description(int row) const override;

private:
    // Which records and which of their header values something was made
    // from.
    struct Stamp
    {
        quint64 list = ~quint64(0);
        qsizetype count = -1;
        quint64 edits = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp Now() const;
    POSITION At(int row) const;
    // The raw value a header column shows of a record; null for the
    // number columns.
    const QByteArray* HeaderOf(const CMessageInfo& record, int column) const;
    const CMessageHeaders& HeadersAt(POSITION pos) const
    {
        return m_messages.Headers(m_messages.GetAt(pos));
    }
    // The order chosen, into m_order (empty: list order).
    void Reorder();
    // Sorts the records by the sort column, ascending, into m_ascending.
    void SortUp();
    // The rows the filter lets through, in the order chosen, into m_shown.
    void Refilter();
    // The filtered columns' folded texts of every record, one after another.
    void UpdateHaystack();

    const CMessageList& m_messages;
    // Decoded header values by the address of their raw bytes in a record.
    QHash<const QByteArray*, QString> m_decoded;
    Stamp m_decodedStamp;
    std::array<int, kColumnCount> m_widths{};
    Stamp m_widthsStamp;
    QFont m_widthsFont;
    std::vector<int> m_order; // list index of each row; empty: list order
    Stamp m_orderStamp;
    // The records by the column last sorted on, ascending, and where each
    // group of equal keys starts in that order: the other direction needs
    // no sort.
    std::vector<int> m_ascending;
    std::vector<bool> m_groupStarts;
    Stamp m_keyedStamp;
    int m_nKeyedColumn = -1;
    int m_nSortColumn = -1;
    bool m_bAscending = true;
    int m_nSortedColumn = -1; // the order m_order was made in
    bool m_bSortedAscending = true;
    // The filter's text, case-folded, as UTF-8; and the list index of each
    // row it lets through.
    std::string m_filter;
    std::vector<int> m_shown;
    // From, To and Subject of each record as the filter reads them:
    // case-folded UTF-8, each record's ending at its m_haystackEnds.
    std::string m_haystack;
    std::vector<size_t> m_haystackEnds;
    Stamp m_haystackStamp;
};
