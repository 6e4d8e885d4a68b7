// The main window's list rows over the records: each cell's text, icon and
// tooltip, the texts made once per change of the records, and the columns'
// widths. Sorting is in MessageRowsSort.cpp, the filter in
// MessageRowsFilter.cpp.
#include "app/MessageRows.h"

#include "app/FoldedText.h"
#include "mailbox/HeaderText.h"
#include "mailbox/MailDate.h"
#include "platform/ui/DisplayText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <iterator>

namespace
{

// The header values of the columns From to Junk, in column order.
constexpr QByteArray CMessageHeaders::*kHeaderColumns[] = {
    &CMessageHeaders::m_strFrom, &CMessageHeaders::m_strTo, &CMessageHeaders::m_strSubject,
    &CMessageHeaders::m_strDate, &CMessageHeaders::m_strJunk};
static_assert(std::size(kHeaderColumns) == CMessageRows::kJunk - CMessageRows::kFrom + 1);

// A time as the Sent column shows it: the user's local time, in the
// locale's short form.
QString SentText(int64_t ms)
{
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms).toLocalTime(),
                              QLocale::ShortFormat);
}

const QByteArray& ValueOf(const CMessageHeaders& headers, int column)
{
    return headers.*kHeaderColumns[column - CMessageRows::kFrom];
}

} // namespace

const QByteArray* CMessageRows::HeaderOf(const CMessageInfo& record, int column) const
{
    return column >= kFrom && column <= kJunk ? &ValueOf(m_messages.Headers(record), column)
                                              : nullptr;
}

QString CMessageRows::CellText(const CMessageInfo& record, int column) const
{
    switch (column)
    {
    case kNumber:
        return QString::number(record.m_nNumber);
    case kSize:
        return SizeText(record.m_nSize);
    default:
        break;
    }
    const QByteArray* raw = m_messages.HasHeaders(record) ? HeaderOf(record, column) : nullptr;
    if (!raw)
        return {};
    if (column == kSent)
    {
        if (const int64_t ms = MailDateTime(*raw); ms != INT64_MIN)
            return SentText(ms);
    }
    // Decoded values are good only for the records they were made from.
    if (m_decodedStamp == Now())
    {
        if (const auto decoded = m_decoded.constFind(raw); decoded != m_decoded.cend())
            return *decoded;
    }
    return DecodeHeaderText(*raw);
}

CMessageRows::Stamp CMessageRows::Now() const
{
    return {m_messages.Generation(), m_messages.GetCount(), HeaderEditCount()};
}

void CMessageRows::UpdateTexts()
{
    if (m_decodedStamp == Now())
        return;
    m_decoded.clear();
    for (POSITION pos = m_messages.GetHeadPosition(); pos;)
    {
        const CMessageInfo& record = m_messages.GetNext(pos);
        if (!m_messages.HasHeaders(record))
            continue;
        const CMessageHeaders& headers = m_messages.Headers(record);
        for (int column = kFrom; column <= kJunk; ++column)
        {
            const QByteArray& raw = ValueOf(headers, column);
            if (NeedsDecoding(raw))
                m_decoded.insert(&raw, DecodeHeaderText(raw));
        }
    }
    m_decodedStamp = Now();
}

const std::array<int, CMessageRows::kColumnCount>& CMessageRows::TextWidths(const CListCtrl& list)
{
    if (m_widthsStamp == Now() && m_widthsFont == list.font())
        return m_widths;
    UpdateTexts();
    // The width of a text is the sum of its characters' advances, so the
    // number columns are summed from the advances of their characters
    // without making their texts.
    const int* const advances = list.AsciiAdvances();
    const auto numberWidth = [advances](int64_t value)
    {
        int width = value < 0 ? advances['-'] : 0;
        uint64_t rest = value < 0 ? uint64_t(-(value + 1)) + 1 : uint64_t(value);
        do
        {
            width += advances['0' + rest % 10];
            rest /= 10;
        } while (rest);
        return width;
    };
    const QLocale locale;
    // Sizes are shown in units of 1024, so they have at most four digits:
    // at most one group separator.
    const int separator = locale.numberOptions() & QLocale::OmitGroupSeparator
                              ? 0
                              : list.GetStringWidth(locale.groupSeparator());
    const auto sizeWidth = [&](int64_t value)
    { return numberWidth(value) + (value >= 1000 ? separator : 0); };
    int units[kSizeUnitCount];
    for (int unit = 0; unit < kSizeUnitCount; ++unit)
        units[unit] = list.GetStringWidth(' ' + SizeUnitName(unit));
    // A time's text differs from another's only in its digits: the widest
    // digits of each place give the widest text.
    const int sentWidth = std::max(
        list.GetStringWidth(
            SentText(QDateTime(QDate(2000, 12, 28), QTime(22, 58, 58)).toMSecsSinceEpoch())),
        list.GetStringWidth(
            SentText(QDateTime(QDate(2000, 10, 10), QTime(10, 10, 10)).toMSecsSinceEpoch())));

    m_widths.fill(0);
    for (POSITION pos = m_messages.GetHeadPosition(); pos;)
    {
        const CMessageInfo& record = m_messages.GetNext(pos);
        m_widths[kNumber] = std::max(m_widths[kNumber], numberWidth(record.m_nNumber));
        m_widths[kSize] =
            std::max(m_widths[kSize], sizeWidth(record.DisplaySize()) + units[record.UnitIndex()]);
        if (!m_messages.HasHeaders(record))
            continue;
        if (m_messages.Headers(record).m_bAttachment)
            m_widths[kAttachment] = kMarkWidth;
        // A value that needed decoding has its text made; any other is
        // plain ASCII, measured as it stands.
        const CMessageHeaders& headers = m_messages.Headers(record);
        for (int column = kFrom; column <= kJunk; ++column)
        {
            const QByteArray& raw = ValueOf(headers, column);
            if (column == kSent && MailDateTime(raw) != INT64_MIN)
            {
                m_widths[column] = std::max(m_widths[column], sentWidth);
                continue;
            }
            const auto decoded = m_decoded.constFind(&raw);
            const int width = decoded != m_decoded.cend() ? list.GetStringWidth(*decoded)
                                                          : CListCtrl::AsciiWidth(advances, raw);
            m_widths[column] = std::max(m_widths[column], width);
        }
    }
    m_widthsStamp = Now();
    m_widthsFont = list.font();
    return m_widths;
}

int CMessageRows::RowCount() const
{
    return m_filter.empty() ? static_cast<int>(m_messages.GetCount())
                            : static_cast<int>(m_shown.size());
}

POSITION CMessageRows::At(int row) const
{
    const size_t count = size_t(m_messages.GetCount());
    if (!m_filter.empty())
    {
        // Rows let through for other records than these show nothing.
        if (row < 0 || size_t(row) >= m_shown.size() || m_haystackEnds.size() != count)
            return nullptr;
        return m_messages.FindIndex(m_shown[size_t(row)]);
    }
    if (m_order.empty())
        return m_messages.FindIndex(row);
    // An order made for other records than these shows nothing.
    if (row < 0 || size_t(row) >= m_order.size() || m_order.size() != count)
        return nullptr;
    return m_messages.FindIndex(m_order[size_t(row)]);
}

QString CMessageRows::Text(int row, int column) const
{
    const POSITION pos = At(row);
    return pos ? CellText(m_messages.GetAt(pos), column) : QString();
}

QString CMessageRows::ToolTip(int row, int column) const
{
    const POSITION pos = At(row);
    if (pos && column == kNumber && markNote && m_messages.GetAt(pos).m_bDeleted)
        return markNote(m_messages.GetAt(pos));
    if (pos && column == kAttachment && HeadersAt(pos).m_bAttachment)
        return QCoreApplication::translate("CMessageRows", kAttachmentToolTip);
    // The time as the header wrote it, which the column shows in the
    // user's own.
    if (pos && column == kSent)
        return DecodeHeaderText(HeadersAt(pos).m_strDate);
    if (!pos || column != kJunk)
        return {};
    // The verdicts as sent, as much as a person reads in a tooltip.
    const QByteArray& verdicts = HeadersAt(pos).m_strVerdicts;
    if (verdicts.size() <= kMostToolTipBytes)
        return ToDisplay(verdicts);
    return ToDisplay(verdicts.left(kMostToolTipBytes)) + QChar(0x2026);
}

QString CMessageRows::Description(int row) const
{
    const POSITION pos = At(row);
    return pos && m_messages.GetAt(pos).m_bDeleted
               ? QCoreApplication::translate("CMessageRows", "Marked for deletion")
               : QString();
}

QByteArray CMessageRows::SenderOf(int row) const
{
    const POSITION pos = At(row);
    return pos ? SenderAddress(HeadersAt(pos).m_strFrom) : QByteArray();
}

std::vector<int> CMessageRows::RowsFromSameSender(int row) const
{
    std::vector<int> rows;
    const POSITION pos = At(row);
    if (!pos)
        return rows;
    // From the header as sent, never from what decoding made of it.
    const QByteArray sender = SenderAddress(HeadersAt(pos).m_strFrom);
    for (int other = 0; other < RowCount(); ++other)
    {
        if (const POSITION at = At(other); at && SenderAddress(HeadersAt(at).m_strFrom) == sender)
            rows.push_back(other);
    }
    return rows;
}

int CMessageRows::CellImage(int row, int column) const
{
    const POSITION pos = column == kAttachment ? At(row) : nullptr;
    return pos && HeadersAt(pos).m_bAttachment ? kImageAttachment : -1;
}

int CMessageRows::Image(int row) const
{
    const POSITION pos = At(row);
    return pos ? ImageOf(m_messages.GetAt(pos)) : kImageMessage;
}

quintptr CMessageRows::Data(int row) const
{
    return reinterpret_cast<quintptr>(At(row));
}
