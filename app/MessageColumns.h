#pragma once

#include "app/MessageRows.h"

#include <QByteArray>
#include <array>

class CListCtrl;

// The main window's list columns, in the order of CMessageRows::Column:
// their headings, their widths before the first listing, and widths that
// fit what the records show.

// The width the user gave each column by dragging its divider; -1: none,
// the column is fitted to its texts.
using UserColumnWidths = std::array<int, CMessageRows::kColumnCount>;
inline constexpr UserColumnWidths kNoUserWidths = {-1, -1, -1, -1, -1, -1, -1, -1};
// As the settings keep them: the numbers separated by commas. A text that
// is not such a list, or a number out of reason, reads as none; a list
// written before the paperclip's column came keeps its widths, and one
// without a width for that column is written as before.
UserColumnWidths ReadUserWidths(const QByteArray& stored);
QByteArray WriteUserWidths(const UserColumnWidths& widths);

void InsertMessageColumns(CListCtrl& list);
// Each column as wide as its widest text plus a margin, or as the user set
// it; a header column with no text at all stays closed.
void FitMessageColumns(CListCtrl& list, CMessageRows& rows,
                       const UserColumnWidths& user = kNoUserWidths);
// Closes the header columns (From to Sent), as before the first listing.
void HideHeaderColumns(CListCtrl& list);
