#pragma once

class QLabel;

// Turns a static text into a link: its text drawn underlined in blue in an
// 8-point sans-serif font from its top left corner, the hand cursor anywhere
// over it, and a press of the left button opening the text with the
// desktop's URL handler. Every other event is the label's own.
void SubclassHyperlink(QLabel* label);
