#include "app/MessageColumns.h"

#include "app/MessageRows.h"
#include "platform/ui/ListCtrl.h"

#include <QCoreApplication>
#include <QList>
#include <algorithm>
#include <iterator>

namespace
{
// Pixels added to the widest text of a column.
constexpr int kNumberMargin = 35;
constexpr int kTextMargin = 20;

struct Column
{
    const char* heading;
    int width; // before the first listing
};
constexpr Column kColumns[CMessageRows::kColumnCount] = {
    {QT_TRANSLATE_NOOP("MessageColumns", "ID"), 50},
    {QT_TRANSLATE_NOOP("MessageColumns", "Size"), 60},
    {QT_TRANSLATE_NOOP("MessageColumns", "From"), 0},
    {QT_TRANSLATE_NOOP("MessageColumns", "To"), 0},
    {QT_TRANSLATE_NOOP("MessageColumns", "Subject"), 0},
    {QT_TRANSLATE_NOOP("MessageColumns", "Sent"), 0},
    {QT_TRANSLATE_NOOP("MessageColumns", "Junk"), 0},
    {"", 0}};
// How many columns the settings kept before the paperclip's came.
constexpr int kEarlierColumnCount = CMessageRows::kAttachment;
constexpr int kFirstHeaderColumn = CMessageRows::kFrom;
// Wider than any screen: a stored width beyond it is no width a user set.
constexpr int kMostUserWidth = 20000;
} // namespace

void InsertMessageColumns(CListCtrl& list)
{
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        list.InsertColumn(i,
                          *kColumns[i].heading
                              ? QCoreApplication::translate("MessageColumns", kColumns[i].heading)
                              : QString(),
                          kColumns[i].width);
    list.SetColumnImage(CMessageRows::kAttachment, CMessageRows::kImageAttachment,
                        QCoreApplication::translate("MessageColumns", "Attachment"));
}

void FitMessageColumns(CListCtrl& list, CMessageRows& rows, const UserColumnWidths& user)
{
    const auto& widths = rows.TextWidths(list);
    const auto set = [&](int column, int fitted)
    {
        // A header column without texts stays closed whatever its width was.
        const bool closed = column >= kFirstHeaderColumn && fitted == 0;
        list.SetColumnWidth(column,
                            user[size_t(column)] >= 0 && !closed ? user[size_t(column)] : fitted);
    };
    set(CMessageRows::kNumber, widths[CMessageRows::kNumber] + kNumberMargin);
    set(CMessageRows::kSize, widths[CMessageRows::kSize] + kTextMargin);
    for (int column = kFirstHeaderColumn; column < int(std::size(kColumns)); ++column)
        set(column, widths[column] > 0 ? widths[column] + kTextMargin : 0);
}

UserColumnWidths ReadUserWidths(const QByteArray& stored)
{
    const QList<QByteArray> numbers = stored.split(',');
    if (numbers.size() != int(std::size(kColumns)) && numbers.size() != kEarlierColumnCount)
        return kNoUserWidths;
    UserColumnWidths widths = kNoUserWidths;
    for (size_t i = 0; i < size_t(numbers.size()); ++i)
    {
        bool ok = false;
        const int width = numbers[qsizetype(i)].trimmed().toInt(&ok);
        if (!ok || width < -1 || width > kMostUserWidth)
            return kNoUserWidths;
        widths[i] = width;
    }
    return widths;
}

QByteArray WriteUserWidths(const UserColumnWidths& widths)
{
    if (widths == kNoUserWidths)
        return {};
    QByteArrayList numbers;
    for (const int width : widths)
        numbers.append(QByteArray::number(width));
    // Without a width of the paperclip's column, the list is one that an
    // earlier version reads too.
    if (widths[CMessageRows::kAttachment] == -1)
        numbers.removeLast();
    return numbers.join(',');
}

void HideHeaderColumns(CListCtrl& list)
{
    for (int column = kFirstHeaderColumn; column < int(std::size(kColumns)); ++column)
        list.SetColumnWidth(column, 0);
}
