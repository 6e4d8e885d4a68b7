#pragma once

#include "mailbox/MessageList.h"
#include "platform/ui/ListCtrl.h"

#include <QHash>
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
        kColumnCount
    };
    static constexpr int kImageMessage = 0;
    static constexpr int kImageDeleted = 1;

    explicit CMessageRows(const CMessageList& messages) : m_messages(messages) {}

    // The text of one of a record's cells, as its row shows it: header
    // values decoded for reading.
    QString CellText(const CMessageInfo& record, int column) const;

    // Decodes, once, every header value that needs more than a copy to be
    // shown, for the paints, measures and sorts until the next call; the
    // records must not change in between without one. ForgetTexts lets go
    // of them, as when the records go.
    void DecodeTexts();
    void ForgetTexts() { m_decoded.clear(); }
    static int ImageOf(const CMessageInfo& record)
    {
        return record.m_bDeleted ? kImageDeleted : kImageMessage;
    }

    // The order of the rows: by a column (numbers by value, Sent by the
    // time it names, texts without regard to case), or list order. Resort
    // applies the order chosen to the records as they are now.
    void SetSortOrder(int column, bool ascending);
    void ClearSort();
    void Resort();
    int SortColumn() const { return m_nSortColumn; }
    bool SortAscending() const { return m_bAscending; }

    int RowCount() const override { return static_cast<int>(m_messages.GetCount()); }
    QString Text(int row, int column) const override;
    int Image(int row) const override;
    quintptr Data(int row) const override;

private:
    POSITION At(int row) const;

    const CMessageList& m_messages;
    // Decoded header values by the address of their raw bytes in a record.
    QHash<const QByteArray*, QString> m_decoded;
    std::vector<int> m_order; // list index of each row; empty: list order
    int m_nSortColumn = -1;
    bool m_bAscending = true;
};
