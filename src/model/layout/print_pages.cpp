/*
 * Turns a printer setup and a table into laid-out printed pages. geometry converts paper
 * millimetres and margins into layout pixels for a screen resolution and preview scale.
 * rowsPerPage derives R from the paper height and font size. planTable splits the visible rows
 * into pages of R - 1 data rows, and the printed columns into horizontal parts that fit between
 * the margins. buildTablePage fills a layer made by preparePage with one page and part, using the
 * same column widths and 10-pixel left offset as planTable so its parts match the plan.
 */
#include "model/layout/print_pages.h"

#include "model/grid/cell_table.h"
#include "model/master/view_options.h"

#include <QSet>

#include <cmath>

namespace print_pages {

using namespace layout;

Geometry geometry(const PrintSetup& setup, double screenDpi, int scale)
{
    // A scale of 10000 gives s = 1.0 and 5000 gives 0.5.
    const double s = double(scale) / kFullScale;
    // Example: at 96 dpi and full scale perMm is 3.78, so a 210 × 297 mm sheet becomes 793 × 1122
    // pixels (793.8 and 1122.66, truncated by int).
    const double perMm = (screenDpi / 96.0) * kPixelsPerMm * s;
    Geometry g;
    g.page = QSize(int(setup.paperWidthMm * perMm), int(setup.paperHeightMm * perMm));
    // Margins use their own factor instead of perMm and ignore screenDpi: at full scale a 10 mm
    // margin gives 10 × 1.5556 × 2.5399 ≈ 39.5, rounded to 40.
    auto margin = [&](int mm) { return int(std::lround(mm * (1.0 + 10000.0 / 18000.0) * 2.5399 * s)); };
    g.marginLeft = margin(setup.leftMarginMm);
    g.marginTop = margin(setup.topMarginMm);
    return g;
}

bool isPdfPrinter(const QString& printerName)
{
    // Matching is case-sensitive, so a name with only a lower-case "pdf" does not count.
    return printerName.contains(QStringLiteral("PDF")) || printerName.contains(QStringLiteral("Acrobat")) ||
           printerName.contains(QStringLiteral("ACROBAT"));
}

PaperSize paperFromName(const QString& paperName)
{
    // The first entry found in the name wins, so a name containing both A3 and A4 gives A3; no
    // match gives None.
    const std::pair<const char*, PaperSize> papers[] = {
        {"A3", PaperSize::A3}, {"B4", PaperSize::B4}, {"A4", PaperSize::A4}, {"B5", PaperSize::B5}, {"A5", PaperSize::A5}};
    for (const auto& [name, paper] : papers)
        if (paperName.contains(QLatin1String(name)))
            return paper;
    return PaperSize::None;
}

double millimetresPerRow(int fontSize)
{
    // Rows are 4.7 mm up to size 9 and 7.2 mm from size 14, growing 0.5 mm per point in between:
    // size 11 gives 5.7 mm, and size 14 meets the cap exactly (4.7 + 2.5).
    if (fontSize >= 14)
        return 7.2;
    if (fontSize <= 9)
        return 4.7;
    return 4.7 + 0.5 * (fontSize - 9);
}

int rowsPerPage(const PrintSetup& setup, int fontSize, const QString& fontName)
{
    // The top margin is subtracted twice, standing for top and bottom. Example: 297 mm paper, 10
    // mm margins, size 11 gives 277 / 5.7 = 48.6, so 48 rows.
    int rows = int((setup.paperHeightMm - 2 * setup.topMarginMm) / millimetresPerRow(fontSize));
    // For this one font name a tenth is removed, rounded down: 48 becomes 48 - 4 = 44.
    if (fontName == QStringLiteral("メイリオ"))
        rows -= int(rows * 0.1);
    // At least two rows, so a page always holds the header and one data row.
    return qMax(2, rows);
}

TablePlan planTable(const Table& table, int rowsPerPage, int pageWidth, int marginLeft, double scale)
{
    TablePlan plan;
    // The same floor of 2 keeps perPage at least 1, so the modulo below never divides by zero.
    plan.rowsPerPage = qMax(2, rowsPerPage);
    const int perPage = plan.rowsPerPage - 1;
    const QSet<int> hidden(table.hiddenRows.cbegin(), table.hiddenRows.cend());
    int onPage = 0;
    // Row 0 is the header and is never counted, and a null cells pointer gives no data rows.
    // Hidden rows take no slot. Example: R = 4 with visible rows 1 to 7 gives perPage 3 and
    // firstRows 1, 4, 7.
    for (int r = 1; table.cells && r < table.cells->rows(); ++r) {
        if (hidden.contains(r))
            continue;
        if (onPage == 0)
            plan.firstRows.append(r);
        onPage = (onPage + 1) % perPage;
    }
    // A table without data rows still prints its header.
    if (plan.firstRows.isEmpty())
        plan.firstRows.append(table.cells ? table.cells->rows() : 1);

    // Horizontal parts: printed columns while they end inside the right margin (the table starts 10 pixels
    // left of the left margin; x counts from that margin).
    const int room = pageWidth - 2 * marginLeft;
    QList<int> part;
    int x = -10;
    for (int c = 0; c < table.columns.size(); ++c) {
        // Columns whose print switch is "0" appear in no part.
        if (table.columns[c].print == QStringLiteral("0"))
            continue;
        // Width plus one pixel, scaled; buildTablePage uses the same formula, so the part edges
        // line up.
        const int width = int(std::lround((table.columns[c].width + 1) * scale));
        // A part is closed only when it already holds a column, so a column wider than the room
        // gets a part of its own. Example: with room 713 and x at 650, a 100-pixel column gives
        // 750 > 713 and opens a new part.
        if (!part.isEmpty() && x + width > room) {
            plan.parts.append(part);
            part.clear();
            x = -10;
        }
        part.append(c);
        x += width;
    }
    // A table with no printed columns ends with no parts, and buildTablePage then draws nothing.
    if (!part.isEmpty())
        plan.parts.append(part);
    return plan;
}

TextStyle textStyle(const PetComSettings& pet, int fontSize)
{
    TextStyle style;
    // An empty print font name falls back to a fixed default family.
    style.font = QFont(pet.printFontName.isEmpty() ? QStringLiteral("Noto Sans CJK JP") : pet.printFontName);
    style.font.setPointSize(fontSize > 0 ? fontSize : 10);
    // fontStyle is a bit set: 1 bold, 2 italic, 4 underline, 8 strike-out; 5 gives bold and
    // underline.
    style.font.setBold(pet.fontStyle & 1);
    style.font.setItalic(pet.fontStyle & 2);
    style.font.setUnderline(pet.fontStyle & 4);
    style.font.setStrikeOut(pet.fontStyle & 8);
    const QColor c = view_options::colorFromNumber(pet.textColor);
    // A colour number that maps to no valid colour prints black.
    style.color = c.isValid() ? c : QColor(Qt::black);
    return style;
}

QColor masterRowColour(const CellTable& master, const ColumnPositions& pos, const PetComSettings& pet, int row)
{
    // Position 8 of optionFlags: row colours used on paper (7 is the screen's).
    if (flagAt(pet.optionFlags, 8) != u'1')
        return {};
    // Without a sex column, the three sex rules below never match.
    const QString sex = pos.wsex() > 0 ? master.cell(row, pos.wsex()) : QString();
    const bool rules[] = {view_options::isSold(master, pos, row), view_options::isDead(master, pos, row),
                          sex.startsWith(u'1'), sex.startsWith(u'2'), sex.startsWith(u'3')};
    // Rules are tried in the order sold, dead, then sex codes 1, 2, 3. A rule that matches but has
    // a negative colour number is passed over, so a sold row with rowColors[0] = -1 and sex 1
    // takes rowColors[2].
    for (int i = 0; i < 5; ++i)
        if (rules[i] && pet.rowColors[size_t(i)] >= 0)
            return view_options::colorFromNumber(pet.rowColors[size_t(i)]);
    return {};
}

Layer& preparePage(Page& page, const Geometry& geometry)
{
    // The page is emptied first, so reusing it for the next sheet leaves nothing from the previous
    // one.
    page.clear();
    page.paperSize = PaperSize::None;
    page.customSize = geometry.page;
    // Right and bottom margins reuse the left one, because geometry derives only left and top.
    page.marginLeft = page.marginRight = page.marginBottom = geometry.marginLeft;
    page.marginTop = geometry.marginTop;
    Layer& layer = page.addLayer();
    layer.align = Align::Client;
    return layer;
}

QString pageLabel(int page, int part)
{
    return QStringLiteral("Page: ") + QString::number(page) + (part > 1 ? u'-' + QString::number(part) : QString());
}

namespace {

Text& addText(Layer& layer, const QRect& pageRect, const Geometry& g, const QString& text, const TextStyle& style,
              bool framed)
{
    Text& t = layer.add<Text>();
    // Callers pass page coordinates, and subtracting the margins moves the item into the layer,
    // whose origin is the top-left margin.
    t.rect = pageRect.translated(-g.marginLeft, -g.marginTop);
    t.text = text;
    t.font = style.font;
    t.color = style.color;
    t.transparent = true;
    t.lineWidth = framed ? 1 : 0;
    return t;
}

void addLine(Layer& layer, const Geometry& g, QPoint from, QPoint to)
{
    Line& l = layer.add<Line>();
    // Normalising lets the ends come in either order, and the points are kept relative to the
    // rectangle corner: from (50,20) to (10,20) gives a rectangle at x 10 with points (40,0) and
    // (0,0).
    const QRect r = QRect(from, to).normalized();
    l.rect = r.translated(-g.marginLeft, -g.marginTop);
    l.points = {from - r.topLeft(), to - r.topLeft()};
    l.lineWidth = 1;
}

void addFill(Layer& layer, const Geometry& g, const QRect& pageRect, const QColor& colour)
{
    Box& b = layer.add<Box>();
    b.rect = pageRect.translated(-g.marginLeft, -g.marginTop);
    b.brushColor = colour;
    b.lineWidth = 0;
}

bool printedAsNumber(const ColumnDef& column, int c)
{
    // Column 0 always prints as a number, whatever its definition says.
    return c == 0 || column.isNumeric(c);
}

} // namespace

void buildTablePage(Layer& layer, const Table& table, const TablePlan& plan, int page, int part, const Geometry& g,
                    const TextStyle& style, double scale)
{
    // The layer is cleared before the range check, so a page or part outside the plan leaves it
    // empty.
    layer.clear();
    if (!table.cells || page < 1 || page > plan.pages() || part < 1 || part > plan.parts.size())
        return;
    // Headers: the framed title at the top-left margin, the page label at the right.
    const int titleHeight = int(std::ceil(lineHeight(style.font))) + 6;
    // The title box is its text width plus 10, room for the 5-pixel inner margin on both sides;
    // titleHeight, one font line plus 6, is shared with the page label.
    if (!table.title.isEmpty()) {
        Text& title = addText(layer,
                              QRect(g.marginLeft, g.marginTop, int(std::ceil(textWidth(style.font, table.title))) + 10,
                                    titleHeight),
                              g, table.title, style, table.framedTitle);
        title.marginLeft = 5;
        title.marginTop = 3;
    }
    // The label box is 100 pixels wide, placed 150 pixels left of the page's right edge, and
    // appears even without a title.
    addText(layer, QRect(g.page.width() - 150, g.marginTop, 100, titleHeight), g, pageLabel(page, part), style, false);

    // The rows of this page: the header, then up to R - 1 data rows that are not hidden.
    const QSet<int> hidden(table.hiddenRows.cbegin(), table.hiddenRows.cend());
    // Rows are taken from this page's first row until R are held, header included, the same count
    // planTable used to place the page starts.
    QList<int> rows{0};
    for (int r = plan.firstRows[page - 1]; r < table.cells->rows() && rows.size() < plan.rowsPerPage; ++r)
        if (!hidden.contains(r))
            rows.append(r);

    const QList<int>& columns = plan.parts[part - 1];
    const int top = g.marginTop + titleHeight + 3;
    // The bottom margin is taken as marginLeft, matching preparePage.
    const int tableHeight = g.page.height() - g.marginLeft - top;
    const int R = plan.rowsPerPage;
    QList<int> rowTops;
    int y = top;
    // R + 1 edges are made even when fewer rows print, so rows keep their height on a short last
    // page. The remainder goes one pixel to each of the first rows: height 1000 with R = 48 gives
    // rows of 20 pixels, the first 40 at 21.
    for (int i = 0; i <= R; ++i) {
        rowTops.append(y);
        y += tableHeight / R + (i < tableHeight % R ? 1 : 0);
    }
    // The table ends under its last printed row, not at the page bottom.
    const int bottom = rowTops[rows.size()];
    QList<int> columnLefts;
    // Columns start 10 pixels left of the margin, the offset planTable counts from.
    int x = g.marginLeft - 10;
    for (const int c : columns) {
        columnLefts.append(x);
        x += int(std::lround((table.columns[c].width + 1) * scale));
    }
    // The final entry is the right edge, so column k spans columnLefts[k] to columnLefts[k + 1].
    columnLefts.append(x);

    // Fills: the colours of the rows, then those of the columns over the whole table height.
    if (table.rowColour)
        for (qsizetype i = 1; i < rows.size(); ++i)
            if (const QColor c = table.rowColour(rows[i]); c.isValid())
                addFill(layer, g, QRect(columnLefts.first(), rowTops[i], x - columnLefts.first(), rowTops[i + 1] - rowTops[i]), c);
    // Column colours also cover the header row, while the row fills above start at index 1 and
    // skip it.
    for (qsizetype k = 0; k < columns.size(); ++k)
        if (const QColor c = view_options::columnColor(table.columns[columns[k]].colour); c.isValid())
            addFill(layer, g, QRect(columnLefts[k], top, columnLefts[k + 1] - columnLefts[k], bottom - top), c);

    // Cells: one text frame each, line breaks removed; numbers without leading blanks, right-aligned.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (qsizetype k = 0; k < columns.size(); ++k) {
            const int c = columns[k];
            QString text = table.cells->cell(rows[i], c);
            text.remove(u'\r').remove(u'\n');
            // The header row is never treated as a number, so its blanks stay.
            const bool number = rows[i] > 0 && printedAsNumber(table.columns[c], c);
            if (number)
                text = text.trimmed();
            if (text.isEmpty())
                continue;
            Text& t = addText(layer,
                              QRect(columnLefts[k], rowTops[i], columnLefts[k + 1] - columnLefts[k],
                                    rowTops[i + 1] - rowTops[i]),
                              g, text, style, false);
            // Text is centred vertically, with a 2-pixel inset on the left.
            t.textY = TextY::Center;
            t.marginLeft = 2;
            t.proportionalNumbers = number;
        }
    }
    // The grid: a line at every column edge, one under every row, and the outer frame.
    for (const int left : std::as_const(columnLefts))
        addLine(layer, g, QPoint(left, top), QPoint(left, bottom));
    // A line goes under every printed row, the header included; the top edge comes from the frame.
    for (qsizetype i = 1; i <= rows.size(); ++i)
        addLine(layer, g, QPoint(columnLefts.first(), rowTops[i]), QPoint(x, rowTops[i]));
    Box& frame = layer.add<Box>();
    // One extra pixel in width and height makes the frame's right and bottom edges meet the last
    // grid lines.
    frame.rect = QRect(columnLefts.first(), top, x - columnLefts.first() + 1, bottom - top + 1)
                     .translated(-g.marginLeft, -g.marginTop);
    frame.transparent = true;
    frame.lineWidth = 1;
}

} // namespace print_pages
