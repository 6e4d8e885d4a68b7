#pragma once

#include <QAccessibleInterface>

class CLogBox;

// The log box as a screen reader reads it: a text, line by line, with its
// caret on a whole line.
QAccessibleInterface* MakeLogBoxAccessible(CLogBox* box);
