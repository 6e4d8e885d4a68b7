#include "app/MessageColumns.h"

#include "app/MessageRows.h"
#include "platform/ui/ListCtrl.h"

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
    {"ID", 50}, {"Size", 60}, {"From", 0}, {"To", 0}, {"Subject", 0}, {"Sent", 0}, {"Junk", 0}};
constexpr int kFirstHeaderColumn = CMessageRows::kFrom;
} // namespace

void InsertMessageColumns(CListCtrl& list)
{
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        list.InsertColumn(i, kColumns[i].heading, kColumns[i].width);
}

void FitMessageColumns(CListCtrl& list, CMessageRows& rows)
{
    const auto& widths = rows.TextWidths(list);
    list.SetColumnWidth(CMessageRows::kNumber, widths[CMessageRows::kNumber] + kNumberMargin);
    list.SetColumnWidth(CMessageRows::kSize, widths[CMessageRows::kSize] + kTextMargin);
    for (int column = kFirstHeaderColumn; column < int(std::size(kColumns)); ++column)
        list.SetColumnWidth(column, widths[column] > 0 ? widths[column] + kTextMargin : 0);
}

void HideHeaderColumns(CListCtrl& list)
{
    for (int column = kFirstHeaderColumn; column < int(std::size(kColumns)); ++column)
        list.SetColumnWidth(column, 0);
}
