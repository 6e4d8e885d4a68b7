#pragma once

// What a screen reader is told of our own widgets, beyond what the toolkit
// says of its own: the text of the log box (and of the viewer's text page)
// to read line by line, with its caret; the list view as a table of cells
// with its headings; and a window of its own (the main
// window, the help) as a window, not as a part of one. Installing twice
// does nothing more.
void InstallAccessibility();
