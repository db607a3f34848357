#pragma once

#include "ui/widgets/ext_grid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStringList>

// How a grid that shows master rows differs from the main window's master grid: its fonts (cells,
// captions, row numbers), the width and caption of each column, and captions that read whole in the
// master but not in the grid. Empty when the
// grid shows the columns as the master does.
inline QStringList columnsUnlikeTheMaster(const TExtGrid& grid, const TExtGrid& master)
{
    QStringList out;
    auto compareFonts = [&out](const char* what, const QFont& shown, const QFont& expected) {
        if (shown != expected)
            out.append(QString::fromLatin1(what) + u' ' + shown.toString() + QStringLiteral(" / ") +
                       expected.toString());
    };
    compareFonts("font", grid.font(), master.font());
    compareFonts("caption font", grid.horizontalHeader()->font(), master.horizontalHeader()->font());
    compareFonts("row number font", grid.verticalHeader()->font(), master.verticalHeader()->font());
    if (grid.colCount() != master.colCount())
        out.append(QStringLiteral("columns %1 / %2").arg(grid.colCount()).arg(master.colCount()));
    const QFontMetrics gridFont(grid.horizontalHeader()->font());
    const QFontMetrics masterFont(master.horizontalHeader()->font());
    for (int c = 1; c < grid.colCount() && c < master.colCount(); ++c) {
        const QString caption = master.cellText(c, 0).trimmed();
        if (grid.colWidth(c) != master.colWidth(c))
            out.append(caption + QStringLiteral(" width %1 / %2").arg(grid.colWidth(c)).arg(master.colWidth(c)));
        if (grid.cellText(c, 0).trimmed() != caption)
            out.append(caption + QStringLiteral(" caption ") + grid.cellText(c, 0));
        const bool wholeInMaster = masterFont.horizontalAdvance(master.cellText(c, 0)) <= master.colWidth(c);
        if (wholeInMaster && gridFont.horizontalAdvance(grid.cellText(c, 0)) > grid.colWidth(c))
            out.append(caption + QStringLiteral(" cut"));
    }
    return out;
}
