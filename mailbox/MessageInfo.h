#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <cstdint>
#include <utility>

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
    // How it can be unsubscribed from (Unsubscribe.h): its List-Unsubscribe
    // value, and whether the one-click request held for its header.
    QByteArray m_strListUnsubscribe;
    bool m_bOneClick = false;
    // The fields rules look at by name (CMessageList::KeepFields), each
    // field as sent (unfolded), by its name in lower case.
    QList<std::pair<QByteArray, QByteArray>> m_ruleFields;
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
// million messages, so a record is small (8 bytes): its number and its
// deleted mark in one word, and its size. Its header values, once read, are
// kept by the list (CMessageList::Headers). What is shown of the size is
// worked out from it when asked.
class CMessageInfo
{
public:
    CMessageInfo() = default;
    CMessageInfo(int32_t number, int32_t size) : m_nNumber(uint32_t(number)), m_nSize(size) {}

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

    // Every positive 32-bit number fits: 31 bits.
    uint32_t m_nNumber : 31 = 0;
    bool m_bDeleted : 1 = false;
    int32_t m_nSize = 0;
};

// text: the transcript of one "top n 1" exchange. Fills From, To, Subject
// and Date from its header block, bytes as sent (undecoded), the junk mark
// and verdicts from the headers that carry them, and whether files are
// attached. A value the block does not name stays as it was; false when it
// names none of them, and then nothing is changed.
bool ParseHeaders(const QByteArray& text, CMessageHeaders& headers);
// The same of a header block alone (its lines from the first header on).
bool ParseHeaderBlock(QByteArrayView header, CMessageHeaders& headers);
// The names of the header fields those read, for a server that sends only
// the fields asked for.
QByteArrayList DetailsFieldNames();

// How often any record's header values have been open for change, or let
// go of, in this process: what is made from header values stays good while
// it is the same. CountHeaderEdit counts one more.
quint64 HeaderEditCount();
void CountHeaderEdit();
