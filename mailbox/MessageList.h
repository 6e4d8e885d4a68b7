#pragma once

#include "mailbox/MessageInfo.h"

#include <deque>

struct CMessageNode;
// A handle on one record of a CMessageList; it stays valid until the list is
// emptied.
using POSITION = CMessageNode*;

struct CMessageNode
{
    CMessageInfo info;
    POSITION next = nullptr;
};

// The ordered records of the mailbox. Records are only ever appended, and
// the list is only ever emptied as a whole, so positions are stable.
class CMessageList
{
public:
    POSITION AddTail(const CMessageInfo& record);
    void RemoveAll();

    bool IsEmpty() const { return m_nodes.empty(); }
    qsizetype GetCount() const { return static_cast<qsizetype>(m_nodes.size()); }
    POSITION GetHeadPosition() const { return m_pHead; }
    // The position of the index-th record from the head; none past the end.
    POSITION FindIndex(qsizetype index) const;
    // The record at pos; pos moves on to the next position (none after the last).
    CMessageInfo& GetNext(POSITION& pos);
    const CMessageInfo& GetNext(POSITION& pos) const;
    CMessageInfo& GetAt(POSITION pos) { return pos->info; }
    const CMessageInfo& GetAt(POSITION pos) const { return pos->info; }

private:
    // A deque never moves its elements when appending, and takes its
    // memory in blocks, so appending a record rarely allocates.
    std::deque<CMessageNode> m_nodes;
    POSITION m_pHead = nullptr;
    POSITION m_pTail = nullptr;
};

// Appends one record per message of a LIST exchange's transcript.
void ParseList(const QByteArray& text, CMessageList& messages);
