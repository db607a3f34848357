#pragma once

class TExtGrid;

// A grid of master rows (another window's copy of the master, row 0 its captions) shown with the main
// window's columns: its font, column widths, number formats and row height, so that captions and cells
// read as they do in the master. A grid puts new columns at the default width whenever its table changes
// its column count (an empty table being filled): the widths are taken again each time.
void showMasterColumns(TExtGrid& grid, const TExtGrid& master);
