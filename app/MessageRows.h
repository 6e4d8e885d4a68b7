#pragma once

#include "mailbox/MessageList.h"
#include "platform/ui/ListCtrl.h"

// The main window's list view rows: one per record of the message list, in
// list order, their texts made when the view asks for them.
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

    // The text of one of a record's cells, as its row shows it.
    static QString CellText(const CMessageInfo& record, int column);
    static int ImageOf(const CMessageInfo& record)
    {
        return record.m_bDeleted ? kImageDeleted : kImageMessage;
    }

    int RowCount() const override { return static_cast<int>(m_messages.GetCount()); }
    QString Text(int row, int column) const override;
    int Image(int row) const override;
    quintptr Data(int row) const override;

private:
    const CMessageList& m_messages;
};
