#pragma once

#include <QByteArray>
#include <QString>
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
    // The header says the message carries files: it is multipart/mixed,
    // or its Content-Disposition is attachment.
    bool m_bAttachment = false;
};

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

// A unit's name in the user's language ("Bytes" in German is "Byte").
QString SizeUnitName(int index);
// A size as a person reads it: the number in the user's locale and the
// unit in the user's language ("1.023 KB", "946 Bytes").
QString SizeText(int64_t size);

template <typename Int> Int ScaleToUnit(Int size, QByteArray& unit)
{
    int index = 0;
    size = ScaleToUnit(size, index);
    unit = SizeUnit(index);
    return size;
}

// One message of the mailbox as the server lists it. A mailbox can hold a
// million messages, so a record is small (16 bytes): its number and its
// deleted mark in one word, its size, and its header values only once they
// have been read (until then they read as empty). What is shown of the
// size is worked out from it when asked.
class CMessageInfo
{
public:
    CMessageInfo() = default;
    CMessageInfo(int32_t number, int32_t size) : m_nNumber(uint32_t(number)), m_nSize(size) {}
    CMessageInfo(const CMessageInfo& other);
    CMessageInfo& operator=(const CMessageInfo& other);
    CMessageInfo(CMessageInfo&&) noexcept = default;
    CMessageInfo& operator=(CMessageInfo&& other) noexcept;

    // text: the transcript of one "top n 1" exchange. Fills From, To,
    // Subject and Date from its header block, bytes as sent (undecoded),
    // and the junk mark and verdicts from the headers that carry them.
    void ParseHeaders(const QByteArray& text);
    void MarkDeleted() { m_bDeleted = true; }
    void ClearDeleted() { m_bDeleted = false; }

    // The size as shown: in the largest of "Bytes", "KB", "MB" and "GB" in
    // which it is more than 1024 (ScaleToUnit); its unit, and that unit's
    // index for SizeUnit.
    int32_t DisplaySize() const
    {
        int unit = 0;
        return ScaleToUnit(m_nSize, unit);
    }
    const QByteArray& Unit() const { return SizeUnit(UnitIndex()); }
    int UnitIndex() const
    {
        int unit = 0;
        ScaleToUnit(m_nSize, unit);
        return unit;
    }
    // The header values; all empty until some are set. Every EditHeaders
    // counts as a change (HeaderEditCount).
    const CMessageHeaders& Headers() const { return m_pHeaders ? *m_pHeaders : NoHeaders(); }
    CMessageHeaders& EditHeaders();
    bool HasHeaders() const { return m_pHeaders != nullptr; }

    // Every positive 32-bit number fits: 31 bits.
    uint32_t m_nNumber : 31 = 0;
    bool m_bDeleted : 1 = false;
    int32_t m_nSize = 0;

private:
    static const CMessageHeaders& NoHeaders();

    std::unique_ptr<CMessageHeaders> m_pHeaders;
};

// How often any record's header values have been open for change in this
// process: what is made from header values stays good while it is the same.
quint64 HeaderEditCount();
