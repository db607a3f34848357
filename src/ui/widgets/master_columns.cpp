#include "ui/widgets/master_columns.h"

#include "model/grid/cell_table.h"
#include "ui/widgets/ext_grid.h"

#include <QHeaderView>
#include <QPointer>

namespace {

// A font that stays as it is on the widget it is given to (one that came from the parent or the
// application would give way to the new parent's).
QFont fixed(QFont font)
{
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

void takeWidths(TExtGrid& grid, const TExtGrid& master)
{
    for (int c = 0; c < master.colCount() && c < grid.colCount(); ++c)
        grid.setColWidth(c, master.colWidth(c));
}

} // namespace

void showMasterColumns(TExtGrid& grid, const TExtGrid& master)
{
    // The master's font given to the grid itself must not change how its cells limit typing.
    const bool fontMode = grid.fontMode();
    grid.setFont(fixed(master.font()));
    grid.setFontMode(fontMode);
    // The captions and row numbers too: a header need not take the font of its grid.
    grid.horizontalHeader()->setFont(fixed(master.horizontalHeader()->font()));
    grid.verticalHeader()->setFont(fixed(master.verticalHeader()->font()));
    grid.setDefaultRowHeight(master.defaultRowHeight());
    grid.mColNumList = master.mColNumList;
    grid.mColCommaList = master.mColCommaList;
    grid.mColDotList = master.mColDotList;
    grid.mColMinusList = master.mColMinusList;
    grid.mColShowZero = master.mColShowZero;
    takeWidths(grid, master);
    QPointer<const TExtGrid> source(&master);
    QObject::connect(grid.horizontalHeader(), &QHeaderView::sectionCountChanged, &grid, [&grid, source] {
        if (source)
            takeWidths(grid, *source);
    });
}
