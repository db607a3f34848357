// Times sorting a full master (9,999 rows, 26 columns) by each column, ascending and descending, next to
// the time it takes to load it. Run: build-release/bin/bench_sort [rows]
#include "master_generator.h"
#include "model/master/master_file.h"
#include "model/master/sorting.h"
#include "model/core/text_file.h"
#include "model/grid/cell_table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>


// Runs five loads into one table and then times every sort on that same table, so each sort starts
// from the order the one before it left. The load time is printed next to the sorts as a scale.
// The exit status follows the one-second bound, so a script can fail the run on the slowest sort
// alone.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // A count below 1 or a non-number (atoi gives 0) is raised to 1 row, because makeRow takes its
    // numbers modulo rows and needs at least one.
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : kMaxMasterRows;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("master.csv"));
    const ColumnDefs columns = buildDefaultColumns(96);
    const ColumnPositions positions = findColumnPositions(columns);
    const QStringList lines = bench::makeMaster(rows);
    if (!text_file::writeLines(path, lines)) {
        std::fprintf(stderr, "cannot write the test master\n");
        return 1;
    }

    QElapsedTimer t;
    std::vector<double> loads;
    CellTable table;
    for (int i = 0; i < 5; ++i) {
        t.start();
        const MasterLoad l = loadMaster(path, columns, 0, table);
        loads.push_back(t.nsecsElapsed() / 1e6);
        // maxMline has to equal the generated row count; a load that dropped or merged rows would
        // make every later timing meaningless, so the bench stops with status 1.
        if (l.maxMline != rows) {
            std::fprintf(stderr, "load lost rows\n");
            return 1;
        }
    }
    std::printf("master: %d rows, %d columns; load %.2f ms\n", rows, table.columns(), bench::median(loads));

    // Handed to every sort; after each one its size must equal rows, or the run stops.
    QStringList initial;
    std::vector<double> all;
    double worst = 0;
    // Column 0 is skipped, and every other column is sorted up and then down: a table of 26
    // columns gives 25 columns times two directions, 50 timed sorts.
    for (int c = 1; c < table.columns(); ++c) {
        for (const bool descending : {false, true}) {
            sorting::SortOptions o;
            o.column = c;
            o.descending = descending;
            // The key kind comes from the default column positions, which match the table because
            // it was loaded with the same definitions.
            o.kind = sorting::keyKindFor(positions, c);
            // Even columns fold full-width letters and odd ones do not, so the run times sorts
            // both with and without folding.
            o.foldFullWidth = c % 2 == 0;
            t.start();
            sorting::sortTable(table, o, initial);
            const double ms = t.nsecsElapsed() / 1e6;
            all.push_back(ms);
            worst = std::max(worst, ms);
            std::printf("column %2d %-12s %s %8.2f ms\n", c, qPrintable(columns[c].caption),
                        descending ? "down" : "up  ", ms);
            if (int(initial.size()) != rows) {
                std::fprintf(stderr, "rows lost\n");
                return 1;
            }
        }
    }
    std::printf("per sort: median %.2f ms, slowest %.2f ms (load %.2f ms)\n", bench::median(all), worst, bench::median(loads));
    std::printf("bound (1 s per sort): %s\n", worst < 1000 ? "met" : "MISSED");
    return worst < 1000 ? 0 : 1;
}
