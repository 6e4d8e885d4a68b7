#pragma once

#include "mailbox/HeaderBlock.h"

#include "mailbox/MessageInfo.h"

#include <memory>
#include <vector>

// A handle on one record of a CMessageList (none is null); it stays valid
// until the list is emptied. It holds the record's index, not its address,
// so the list keeps no links between records.
struct CMessagePosition;
using POSITION = CMessagePosition*;

// The ordered records of the mailbox and their header values. Records are
// only ever appended, and the list is only ever emptied as a whole, so
// positions are stable. The header values are kept apart from the records,
// which stay small while a listing has read none of them.
class CMessageList
{
public:
    POSITION AddTail(const CMessageInfo& record);
    // A record with its header values.
    POSITION AddTail(const CMessageInfo& record, CMessageHeaders headers);
    // Room for count more records without moving the others.
    void Reserve(qsizetype count) { m_records.reserve(m_records.size() + size_t(count)); }
    void RemoveAll();
    // Keeps the first count records only; as emptying does, it changes
    // the generation.
    void Truncate(qsizetype count);

    // Changes whenever the list is emptied: with GetCount, tells whether
    // the records are still the ones something was made from.
    quint64 Generation() const { return m_nGeneration; }
    bool IsEmpty() const { return m_records.empty(); }
    qsizetype GetCount() const { return static_cast<qsizetype>(m_records.size()); }
    POSITION GetHeadPosition() const { return IsEmpty() ? nullptr : PositionOf(0); }
    // The position of the index-th record from the head; none past the end.
    POSITION FindIndex(qsizetype index) const
    {
        return index >= 0 && index < GetCount() ? PositionOf(index) : nullptr;
    }
    // The record at pos; pos moves on to the next position (none after the last).
    CMessageInfo& GetNext(POSITION& pos) { return m_records[Advance(pos)]; }
    const CMessageInfo& GetNext(POSITION& pos) const { return m_records[Advance(pos)]; }
    CMessageInfo& GetAt(POSITION pos) { return m_records[IndexOf(pos)]; }
    const CMessageInfo& GetAt(POSITION pos) const { return m_records[IndexOf(pos)]; }
    // The index of the record at pos, from the head.
    static qsizetype IndexAt(POSITION pos) { return qsizetype(IndexOf(pos)); }

    // The header values of one of this list's records; all empty until some
    // are set. Every EditHeaders and ParseHeaders counts as a change
    // (HeaderEditCount).
    const CMessageHeaders& Headers(const CMessageInfo& record) const
    {
        const CMessageHeaders* headers = FindHeaders(record);
        return headers ? *headers : NoHeaders();
    }
    bool HasHeaders(const CMessageInfo& record) const { return FindHeaders(record) != nullptr; }
    // The record's values, none while none were set.
    const CMessageHeaders* FindHeaders(const CMessageInfo& record) const
    {
        const size_t index = IndexOf(record);
        return index < m_headers.size() ? m_headers[index].get() : nullptr;
    }
    CMessageHeaders& EditHeaders(const CMessageInfo& record);
    // The record's values from a "top n 1" exchange (::ParseHeaders); a
    // record without values gets them only when the block names one.
    void ParseHeaders(const CMessageInfo& record, const QByteArray& text);
    // The same from a header block as a mail session gives it, with the
    // fields KeepFields named.
    void SetHeaders(const CMessageInfo& record, const CHeaderBlock& block);
    // The fields (by name, in lower case) SetHeaders keeps beside the
    // values it always keeps: those the rules look at.
    void KeepFields(QByteArrayList names) { m_keptFields = std::move(names); }
    const QByteArrayList& KeptFields() const { return m_keptFields; }

private:
    static POSITION PositionOf(qsizetype index)
    {
        return reinterpret_cast<POSITION>(static_cast<quintptr>(index) + 1);
    }
    static size_t IndexOf(POSITION pos) { return reinterpret_cast<quintptr>(pos) - 1; }
    size_t IndexOf(const CMessageInfo& record) const
    {
        Q_ASSERT(&record >= m_records.data() && &record < m_records.data() + m_records.size());
        return size_t(&record - m_records.data());
    }
    static const CMessageHeaders& NoHeaders();
    void DropHeadersFrom(size_t index);
    size_t Advance(POSITION& pos) const
    {
        const size_t index = IndexOf(pos);
        pos = index + 1 < m_records.size() ? PositionOf(qsizetype(index) + 1) : nullptr;
        return index;
    }

    // In one block, which a listing reserves at its full size first.
    // Positions are indexes, so they stay valid when the block moves.
    std::vector<CMessageInfo> m_records;
    // By the records' indexes, up to the last record with values: empty
    // until the first is set.
    std::vector<std::unique_ptr<CMessageHeaders>> m_headers;
    QByteArrayList m_keptFields;
    quint64 m_nGeneration = 0;
};

// Appends one record per message of a LIST exchange's transcript.
void ParseList(const QByteArray& text, CMessageList& messages);
