#pragma once

#include "model/core/settings_files.h"
#include "model/layout/page_items.h"
#include "model/master/master_file.h"

#include <QFont>
#include <QList>
#include <QString>

#include <functional>

class CellTable;

// The pages of the printouts, built from page layout items: the page geometry of a printer setup
// (layout pixels, scale, margins, rows per page) and the table pages of the master and the pairing
// index, with their headers, horizontal parts, hidden rows and colours. The print window and
// korvena-cli print build their pages here, so both give the same sheets.
namespace print_pages {

// Layout pixels per millimetre (96 pixels per inch).
constexpr double kPixelsPerMm = 3.78;
// A preview scale of 10000 is 100 %.
constexpr int kFullScale = 10000;

struct Geometry
{
    QSize page;         // layout pixels
    int marginLeft = 0; // Lm; the right and bottom margins are Lm too
    int marginTop = 0;  // Tm
};
// The page of a printer setup at scale (10000 = 100 %) on a screen of screenDpi pixels per inch.
Geometry geometry(const PrintSetup& setup, double screenDpi = 96, int scale = kFullScale);

// A printer that writes PDF files: its name holds "PDF", "Acrobat" or "ACROBAT".
bool isPdfPrinter(const QString& printerName);
// The paper named in a paper name: the first of "A3", "B4", "A4", "B5", "A5" found in it.
layout::PaperSize paperFromName(const QString& paperName);

// Millimetres per table row for a print font size, and the rows per page R of a setup (header row
// included): 10 % fewer with the print font "メイリオ".
double millimetresPerRow(int fontSize);
int rowsPerPage(const PrintSetup& setup, int fontSize, const QString& fontName);

// A table to print: the master, the search results, the reservation table or the pairing index.
struct Table
{
    const CellTable* cells = nullptr;
    ColumnDefs columns;           // widths (grid pixels), print switches and colours
    QList<int> hiddenRows;        // rows the window hides: not printed, not counted
    QString title;                // at the top left
    bool framedTitle = true;      // the titles of the master and the search results are framed
    // The fill of a data row (invalid: none), the row colours of the settings.
    std::function<QColor(int row)> rowColour;
};

// The pages of a table: the first data row of each page (hidden rows left out), and its horizontal
// parts (the printed columns of each part, left to right).
struct TablePlan
{
    QList<int> firstRows;      // per page
    QList<QList<int>> parts;   // per horizontal part
    int rowsPerPage = 0;       // R, the header row included

    int pages() const { return int(firstRows.size()); }
};
// pageWidth and marginLeft in layout pixels at scale (1.0 = 100 %); a part ends before a column that
// would reach into the right margin (as wide as the left one).
TablePlan planTable(const Table& table, int rowsPerPage, int pageWidth, int marginLeft, double scale);

// The text style of the printouts: print font, size, colour and style of the global settings.
struct TextStyle
{
    QFont font;
    QColor color = Qt::black;
};
TextStyle textStyle(const PetComSettings& pet, int fontSize);

// The colour a data row of the master is filled with on paper (optionFlags position 8): the first rule
// with a colour set of sold, dead, child, grandchild, great-grandchild; invalid when none.
QColor masterRowColour(const CellTable& master, const ColumnPositions& pos, const PetComSettings& pet, int row);

// Builds page (1-based) and horizontal part (1-based) of a table onto layer (its origin at the top-left
// margin), the page label included. pageWidth and the layer's height are layout pixels at scale.
void buildTablePage(layout::Layer& layer, const Table& table, const TablePlan& plan, int page, int part,
                    const Geometry& geometry, const TextStyle& style, double scale);

// Sets page up for the geometry (a size set by the program, margins Lm, Tm, Lm, Lm) with one layer filling
// it inside the margins, and returns that layer.
layout::Layer& preparePage(layout::Page& page, const Geometry& geometry);

// "Page: 3", or "Page: 3-2" for the second and later horizontal parts.
QString pageLabel(int page, int part);

} // namespace print_pages
