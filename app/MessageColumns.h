#pragma once

class CListCtrl;
class CMessageRows;

// The main window's list columns, in the order of CMessageRows::Column:
// their headings, their widths before the first listing, and widths that
// fit what the records show.

void InsertMessageColumns(CListCtrl& list);
// Each column as wide as its widest text plus a margin; a header column
// with no text at all stays closed.
void FitMessageColumns(CListCtrl& list, CMessageRows& rows);
// Closes the header columns (From to Sent), as before the first listing.
void HideHeaderColumns(CListCtrl& list);
