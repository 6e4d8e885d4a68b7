#pragma once

#include <QString>

// What the HTML page hands its renderer at most: a mail that is larger or
// nested deeper than any real one would otherwise keep the window from
// answering for minutes.
// The figures keep the layout of the worst page allowed under a second on
// a small machine; real mail stays far inside them.
inline constexpr qsizetype kMaxHtmlChars = 256 * 1024;
inline constexpr int kMaxListDepth = 32;
inline constexpr int kMaxBlockDepth = 64; // div, blockquote and the like
// Laying out a table lays out what it holds more than once, so the cost of
// nesting doubles with each level: a table at depth d counts 2^(d-1)
// against the budget. Cells cost more the more there are in a row.
inline constexpr int kMaxTableDepth = 12;
inline constexpr int kTableLayoutBudget = 4096;
inline constexpr int kMaxTableCells = 2000;
// A run of text without white space longer than this gets a place to break
// (a zero width space).
inline constexpr qsizetype kMaxWordChars = 1000;

// html cut before the first element past one of the limits, and at the
// size, with long words given places to break; shortened tells whether
// anything was cut.
QString BoundHtml(const QString& html, bool& shortened);
