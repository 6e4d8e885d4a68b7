#pragma once

#include <QByteArray>
#include <cstdint>

// One message of the mailbox as the server lists it. Texts are kept as
// received, undecoded.
class CMessageInfo
{
public:
    CMessageInfo() = default;
    CMessageInfo(int32_t number, int32_t size);

    void ScaleSize();
    // text: the transcript of one "top n 1" exchange. Fills From, To,
    // Subject and Date from its header block, bytes as sent (undecoded).
    void ParseHeaders(const QByteArray& text);
    void MarkDeleted() { m_bDeleted = true; }
    void ClearDeleted() { m_bDeleted = false; }

    int32_t m_nNumber = 0;
    int32_t m_nSize = 0;
    int32_t m_nDisplaySize = 0;
    QByteArray m_strUnit;
    QByteArray m_strFrom;
    QByteArray m_strTo;
    QByteArray m_strSubject;
    QByteArray m_strDate;
    bool m_bDeleted = false;
};

// Scales a byte count to the largest of "Bytes", "KB", "MB" and "GB" in which
// it is more than 1024; used for single messages and for mailbox totals.
template <typename Int> Int ScaleToUnit(Int size, QByteArray& unit)
{
    constexpr Int kStep = 1024;
    // Shared texts: assigning one costs no allocation, which matters when a
    // list of 100000 messages is built.
    static const QByteArray bytes = "Bytes";
    static const QByteArray units[] = {"KB", "MB", "GB"};
    unit = bytes;
    for (const QByteArray& next : units)
    {
        if (size <= kStep)
            break;
        size /= kStep;
        unit = next;
    }
    return size;
}
