#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>

// The header values of a message, as received, undecoded.
struct CMessageHeaders
{
    QByteArray m_strFrom;
    QByteArray m_strTo;
    QByteArray m_strSubject;
    QByteArray m_strDate;
    // What the receiving server's checks and filters said (JunkSignals.h):
    // the short mark, and the verdicts as written, one a line.
    QByteArray m_strJunk;
    QByteArray m_strVerdicts;
};

// One message of the mailbox as the server lists it. A mailbox can hold a
// million messages, so a record is small: its number, size and marks, and
// its header values only once they have been read (until then they read as
// empty).
class CMessageInfo
{
public:
    CMessageInfo() = default;
    CMessageInfo(int32_t number, int32_t size);
    CMessageInfo(const CMessageInfo& other);
    CMessageInfo& operator=(const CMessageInfo& other);
    CMessageInfo(CMessageInfo&&) noexcept = default;
    CMessageInfo& operator=(CMessageInfo&& other) noexcept;

    void ScaleSize();
    // text: the transcript of one "top n 1" exchange. Fills From, To,
    // Subject and Date from its header block, bytes as sent (undecoded),
    // and the junk mark and verdicts from the headers that carry them.
    void ParseHeaders(const QByteArray& text);
    void MarkDeleted() { m_bDeleted = true; }
    void ClearDeleted() { m_bDeleted = false; }

    // The unit of m_nDisplaySize: "Bytes", "KB", "MB" or "GB".
    const QByteArray& Unit() const;
    int UnitIndex() const { return m_nUnit; }
    // The header values; all empty until some are set. Every EditHeaders
    // counts as a change (HeaderEditCount).
    const CMessageHeaders& Headers() const { return m_pHeaders ? *m_pHeaders : NoHeaders(); }
    CMessageHeaders& EditHeaders();
    bool HasHeaders() const { return m_pHeaders != nullptr; }

    int32_t m_nNumber = 0;
    int32_t m_nSize = 0;
    int32_t m_nDisplaySize = 0;
    bool m_bDeleted = false;

private:
    static const CMessageHeaders& NoHeaders();

    uint8_t m_nUnit = 0;
    std::unique_ptr<CMessageHeaders> m_pHeaders;
};

// How often any record's header values have been open for change in this
// process: what is made from header values stays good while it is the same.
quint64 HeaderEditCount();

// The units a size is shown in, from the smallest.
inline constexpr int kSizeUnitCount = 4;
const QByteArray& SizeUnit(int index);

// Scales a byte count to the largest of "Bytes", "KB", "MB" and "GB" in which
// it is more than 1024; used for single messages and for mailbox totals.
// unitIndex: the unit's index for SizeUnit.
template <typename Int> Int ScaleToUnit(Int size, int& unitIndex)
{
    constexpr Int kStep = 1024;
    unitIndex = 0;
    while (unitIndex + 1 < kSizeUnitCount && size > kStep)
    {
        size /= kStep;
        ++unitIndex;
    }
    return size;
}

template <typename Int> Int ScaleToUnit(Int size, QByteArray& unit)
{
    int index = 0;
    size = ScaleToUnit(size, index);
    unit = SizeUnit(index);
    return size;
}
