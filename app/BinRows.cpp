// What the Bin window's rows show of each copy, and their order by a
// column.
#include "app/BinDlg.h"

#include "mailbox/HeaderText.h"
#include "mailbox/MailDate.h"
#include "mailbox/MessageInfo.h"

#include <QDateTime>
#include <QLocale>

QString CBinDlg::CBinRows::Text(int row, int column) const
{
    // The row is not checked: it must be below RowCount, and so come from the list as ShowCopies
    // last filled it.
    const CBinCopy& copy = m_copies[size_t(row)];
    switch (column)
    {
    case kFrom:
        return DecodeHeaderText(copy.from);
    case kSubject:
        return DecodeHeaderText(copy.subject);
    case kSent:
    {
        // As the main list shows it.
        const int64_t ms = MailDateTime(copy.date);
        // INT64_MIN stands for a date that could not be read; the header's own text is shown then.
        return ms == INT64_MIN
                   ? DecodeHeaderText(copy.date)
                   : QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms).toLocalTime(),
                                        QLocale::ShortFormat);
    }
    case kSize:
        return SizeText(copy.size) +
               (copy.partial ? ' ' + CBinDlg::tr("(its beginning kept)") : QString());
    case kDeleted:
        // The order of the tests matters: a copy not committed gets the first note even when
        // OnServer holds for it too.
        return QLocale().toString(QDateTime::fromMSecsSinceEpoch(copy.deletedMs),
                                  QLocale::ShortFormat) +
               (!copy.committed   ? ' ' + CBinDlg::tr("(not deleted on the server)")
                : copy.OnServer() ? ' ' + CBinDlg::tr("(in the server's folder %1)").arg(copy.trash)
                                  : QString());
    case kBy:
        return copy.by;
    default:
        return {};
    }
}

// Equal values give false both ways round, as std::stable_sort requires.
bool CBinDlg::CBinRows::Before(const CBinCopy& a, const CBinCopy& b, int column)
{
    switch (column)
    {
    case kSent:
        // Dates that cannot be read count as INT64_MIN and so come first in ascending order.
        return MailDateTime(a.date) < MailDateTime(b.date);
    case kSize:
        return a.size < b.size;
    case kDeleted:
        return a.deletedMs < b.deletedMs;
    case kFrom:
    case kSubject:
    case kBy:
        // Compares the decoded text by the rules of the user's locale, so the order fits what the
        // column shows.
        return QString::localeAwareCompare(
                   column == kBy ? a.by : DecodeHeaderText(column == kFrom ? a.from : a.subject),
                   column == kBy ? b.by : DecodeHeaderText(column == kFrom ? b.from : b.subject)) <
               0;
    default:
        // The other way round from kDeleted: a copy deleted at 2000 comes before one deleted at
        // 1000.
        return a.deletedMs > b.deletedMs; // newest first
    }
}
